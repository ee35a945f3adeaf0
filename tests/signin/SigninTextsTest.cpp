/*
 * Unit tests for the sign-in text helpers, run against a fixed string table that SetUp loads and
 * TearDown clears. Expected texts therefore do not depend on any language file. The tests cover
 * the busy-text cycle, the client-version threshold, how failure codes become texts, and the
 * new-password rules.
 */
#include <gtest/gtest.h>

#include "app/text/StringTable.h"
#include "signin/SigninTexts.h"

using namespace signin;
using mireloomwnd::NextBusyText;

namespace {

// The texts of the current language, as the windows see them.
class SigninTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Values mix English and Chinese, so each assertion shows which key a helper read.
    StringTable = {{"CheckDomainOne", "Checking."},
                   {"CheckDomainTwo", "Checking.."},
                   {"CheckDomainThree", "Checking..."},
                   {"LoggingOne", "登录中."},
                   {"LoggingTwo", "登录中.."},
                   {"LoggingThree", "登录中..."},
                   {"DomainError", "No such team"},
                   {"ConnectServerFailed", "Cannot reach the server"},
                   {"UsernameOrPasswordError", "Wrong user name or password"},
                   {"LogInFailed", "Sign-in failed"},
                   {"ServiceStoreInUse", "The store is in use"},
                   {"ServiceStoreNotWritable", "The store cannot be written"},
                   {"AccountLeftTeam", "This account has left the team"},
                   {"InitPasswordUnreachable", "链接到服务器失败"},
                   {"InitPasswordFailed", "初始化密码失败"},
                   {"PasswordsDiffer", "两次输入的密码不一致"},
                   {"PasswordTooShort", "密码长度至少为6位"}};
  }
  void TearDown() override { StringTable.clear(); }
};

TEST_F(SigninTextsTest, TheBusyTextsCycleFromThreeDotsToOne) {
  // Three dots wrap back to one, so the cycle goes one, two, three, then one again.
  EXPECT_EQ(NextBusyText(L"Checking...", kCheckingKeys), L"Checking.") << "the first tick after the busy look";
  EXPECT_EQ(NextBusyText(L"Checking.", kCheckingKeys), L"Checking..");
  EXPECT_EQ(NextBusyText(L"Checking..", kCheckingKeys), L"Checking...");
  EXPECT_EQ(NextBusyText(L"登录中...", kLoggingKeys), L"登录中.");
  EXPECT_EQ(NextBusyText(L"登录中.", kLoggingKeys), L"登录中..");
  EXPECT_EQ(NextBusyText(L"Continue", kCheckingKeys), L"") << "another text stays as it is";
  // A correct busy text paired with the other key set also gives empty, because only the given set
  // is matched.
  EXPECT_EQ(NextBusyText(L"Checking...", kLoggingKeys), L"");
}

TEST_F(SigninTextsTest, VersionsFromSixteenOnAreNewer) {
  // Sixteen is the lowest newer version. Fifteen, zero, negative values and INT64_MIN are all not
  // newer.
  EXPECT_TRUE(IsNewerClientVersion(16));
  EXPECT_TRUE(IsNewerClientVersion(1LL << 40));
  EXPECT_FALSE(IsNewerClientVersion(15));
  EXPECT_FALSE(IsNewerClientVersion(0));
  EXPECT_FALSE(IsNewerClientVersion(-16));
  EXPECT_FALSE(IsNewerClientVersion(INT64_MIN));
}

TEST_F(SigninTextsTest, TeamLookupFailuresShowTheirCode) {
  EXPECT_EQ(TeamLookupFailureText(404), L"No such team (code:404)");
  EXPECT_EQ(TeamLookupFailureText(-1), L"No such team (code:-1)");
  // The code is printed as signed decimal, even at INT32_MIN.
  EXPECT_EQ(TeamLookupFailureText(INT32_MIN), L"No such team (code:-2147483648)");
}

TEST_F(SigninTextsTest, LoginFailuresHaveOneTextPerKnownCode) {
  // Four codes get their own text with no code added. 8001 gets its own text with the code, and
  // any other code falls back to the generic text plus the code.
  EXPECT_EQ(LoginFailureText(-1), L"Cannot reach the server");
  EXPECT_EQ(LoginFailureText(8000), L"Wrong user name or password");
  EXPECT_EQ(LoginFailureText(8003), L"The store is in use");
  EXPECT_EQ(LoginFailureText(8004), L"The store cannot be written");
  EXPECT_EQ(LoginFailureText(8001), L"This account has left the team (code:8001)");
  EXPECT_EQ(LoginFailureText(202), L"Sign-in failed (code:202)");
  // Only the whole 64-bit value -1 means "unreachable".
  EXPECT_EQ(LoginFailureText(0xFFFFFFFFLL), L"Sign-in failed (code:4294967295)");
  // -2 is not the unreachable code, so it gets the generic text with its code.
  EXPECT_EQ(LoginFailureText(-2), L"Sign-in failed (code:-2)");
}

TEST_F(SigninTextsTest, InitialPasswordFailuresUseTheirOwnTexts) {
  // -1 gives the unreachable text alone, while 8002 gives the generic failure text plus the code.
  EXPECT_EQ(InitPasswordFailureText(-1), L"链接到服务器失败");
  EXPECT_EQ(InitPasswordFailureText(8002), L"初始化密码失败 (code:8002)");
  // 0xFFFFFFFF is not -1 as a 64-bit value, so it is not taken as unreachable.
  EXPECT_EQ(InitPasswordFailureText(0xFFFFFFFFLL), L"初始化密码失败 (code:4294967295)");
}

TEST_F(SigninTextsTest, ANewPasswordMustMatchFirstThenHaveSixBytes) {
  // Length counts UTF-8 bytes, and "abc" has three, under the six required.
  EXPECT_EQ(CheckNewPassword(L"abc", L"abc"), NewPasswordCheck::TooShort);
  EXPECT_EQ(CheckNewPassword(L"abcdef", L"abcdef"), NewPasswordCheck::Accepted);
  EXPECT_EQ(CheckNewPassword(L"密码", L"密码"), NewPasswordCheck::Accepted) << "two characters, six bytes of UTF-8";
  // One Chinese character is three bytes, which is too short.
  EXPECT_EQ(CheckNewPassword(L"密", L"密"), NewPasswordCheck::TooShort);
  EXPECT_EQ(CheckNewPassword(L"ab", L"abc"), NewPasswordCheck::Mismatch) << "the mismatch is told even when short";
  // The comparison is case-sensitive, so a final g and G differ.
  EXPECT_EQ(CheckNewPassword(L"abcdefg", L"abcdefG"), NewPasswordCheck::Mismatch);
  // An empty pair matches, so it fails on length instead.
  EXPECT_EQ(CheckNewPassword(L"", L""), NewPasswordCheck::TooShort);
  EXPECT_EQ(NewPasswordCheckText(NewPasswordCheck::Mismatch), L"两次输入的密码不一致");
  EXPECT_EQ(NewPasswordCheckText(NewPasswordCheck::TooShort), L"密码长度至少为6位");
}

}  // namespace
