// The sign-in roads: version, team look-up, log-in codes, the initial
// password, log-out, and a second team in the same run.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "mireloom/Auth.h"
#include "mireloom/ChannelManager.h"
#include "mireloom/ChatManager.h"
#include "mireloom/Director.h"
#include "mireloom/SessionFolder.h"
#include "mireloom/UserManager.h"
#include "mireloom/WebApi.h"
#include "quennet/HttpClient.h"
#include "support/TempFolder.h"

using namespace mireloom;
using core_test::Completion;
using core_test::Done;
namespace mt = mireloom::testing;

namespace {

using Login = Completion<bool, int64_t, std::unique_ptr<Token>, std::unique_ptr<User>>;

// Each test has its own mt::ScopedCore in m_core; the tests that set up a Director by hand take
// their data folder from it.
class SignIn : public ::testing::Test {
 protected:
  // Posts one login and returns its code, the callback's second value; when ok is given, it
  // receives the success flag. It also checks that a successful login gives both a token and a
  // user, and a failed one gives neither.
  static int64_t LoginCode(const std::string& user, const std::string& password, const std::string& team = "team-demo",
                           bool* ok = nullptr) {
    Login login;
    Auth::SharedAuth()->PostLoginRequest(user, password, team, "demo", login.Callback());
    // The callback's values are read only after Wait reports that it completed.
    EXPECT_TRUE(login.Wait());
    if (ok) *ok = login.Get<0>();
    if (login.Get<0>()) {
      EXPECT_NE(login.Get<2>(), nullptr);
      EXPECT_NE(login.Get<3>(), nullptr);
    } else {
      EXPECT_EQ(login.Get<2>(), nullptr);
      EXPECT_EQ(login.Get<3>(), nullptr);
    }
    return login.Get<1>();
  }

  mt::ScopedCore m_core;
};

}  // namespace

// GetClientVersion delivers nine values; this test reads index 2 as the version number, 3 as its
// name, 4 as the release notes and 7 as the download address.
TEST_F(SignIn, TheClientVersionRecord) {
  Completion<bool, int64_t, int64_t, std::string, std::string, bool, int64_t, std::string, std::string> version;
  WebApi::Api()->GetClientVersion(false, version.Callback());
  ASSERT_TRUE(version.Wait());
  EXPECT_TRUE(version.Get<0>());
  EXPECT_EQ(version.Get<2>(), 15);
  EXPECT_EQ(version.Get<3>(), "2.1.5");
  EXPECT_NE(version.Get<4>().find('\n'), std::string::npos) << "multi-line notes";
  EXPECT_EQ(version.Get<7>(), "https://www.corvanel.test/download/windows");

  // The test raises the fake service's version during the run, and the second request must report
  // 16 rather than repeat the first answer.
  mt::SetClientVersion(16, "2.2.0");
  Completion<bool, int64_t, int64_t, std::string, std::string, bool, int64_t, std::string, std::string> newer;
  WebApi::Api()->GetClientVersion(false, newer.Callback());
  ASSERT_TRUE(newer.Wait());
  EXPECT_EQ(newer.Get<2>(), 16);
}

// The first value is the success flag and the second the status code; the team's strings arrive at
// indexes 2, 3 and 4.
TEST_F(SignIn, TeamLookUpGivesIdNameSubdomainInThatOrder) {
  Completion<bool, int64_t, std::string, std::string, std::string, bool> demo;
  WebApi::Api()->GetTeamLiteBySubdomain("demo", demo.Callback());
  ASSERT_TRUE(demo.Wait());
  EXPECT_TRUE(demo.Get<0>());
  EXPECT_EQ(demo.Get<2>(), "team-demo");
  EXPECT_EQ(demo.Get<3>(), "示例团队");
  EXPECT_EQ(demo.Get<4>(), "demo");
  // Host names do not depend on case, and blanks around the name are not part of it.
  for (const std::string spelling : {"DEMO", " demo ", "Demo\t"}) {
    Completion<bool, int64_t, std::string, std::string, std::string, bool> found;
    WebApi::Api()->GetTeamLiteBySubdomain(spelling, found.Callback());
    ASSERT_TRUE(found.Wait());
    EXPECT_EQ(found.Get<2>(), "team-demo") << spelling;
    EXPECT_EQ(found.Get<4>(), "demo") << spelling;
  }
  // Empty, blank and unknown names, and a name with a space inside it, all fail with 404.
  for (const std::string unknown : {"", " ", "nosuchteam", "de mo"}) {
    Completion<bool, int64_t, std::string, std::string, std::string, bool> missing;
    WebApi::Api()->GetTeamLiteBySubdomain(unknown, missing.Callback());
    ASSERT_TRUE(missing.Wait());
    EXPECT_FALSE(missing.Get<0>()) << unknown;
    EXPECT_EQ(missing.Get<1>(), 404) << unknown;
  }
  // While the service is unreachable there is no response status, and the code comes back as -1.
  mt::Outage(true);
  Completion<bool, int64_t, std::string, std::string, std::string, bool> unreachable;
  WebApi::Api()->GetTeamLiteBySubdomain("demo", unreachable.Callback());
  ASSERT_TRUE(unreachable.Wait());
  EXPECT_EQ(unreachable.Get<1>(), -1);
}

// The expected codes: 200 for a normal login and 201 when the initial password is still set. Both
// a wrong password and an unknown user get 8000, as do empty credentials, so the code does not
// tell those cases apart. An unknown team gets 404, and the same user also signs in to the second
// team.
TEST_F(SignIn, LogInCodes) {
  bool ok = false;
  EXPECT_EQ(LoginCode("zhou", "demo1234", "team-demo", &ok), 200);
  EXPECT_TRUE(ok);
  EXPECT_EQ(LoginCode("newbie", "init1234", "team-demo", &ok), 201);
  EXPECT_TRUE(ok);
  EXPECT_EQ(LoginCode("zhou", "wrong"), 8000);
  EXPECT_EQ(LoginCode("nobody", "demo1234"), 8000);
  EXPECT_EQ(LoginCode("", ""), 8000);
  EXPECT_EQ(LoginCode("he", "demo1234"), 8001);
  EXPECT_EQ(LoginCode("zhou", "demo1234", "team-none"), 404);
  EXPECT_EQ(LoginCode("zhou", "demo1234", "team-lab"), 200) << "the second team";
  mt::Outage(true);
  EXPECT_EQ(LoginCode("zhou", "demo1234", "team-demo", &ok), -1);
  EXPECT_FALSE(ok);
  // Eight logins came before the outage, so the unreachable one is not recorded; attempts[3] is
  // the fourth call, the unknown user, recorded with 8000.
  const auto attempts = mt::ServiceLoginAttempts();
  ASSERT_EQ(attempts.size(), 8u) << "unreachable attempts never reach the service";
  EXPECT_EQ(attempts[3].code, 8000);
}

TEST_F(SignIn, TheSignedInUserAndItsToken) {
  Login login;
  Auth::SharedAuth()->PostLoginRequest("zhou", "demo1234", "team-demo", "demo", login.Callback());
  ASSERT_TRUE(login.Wait());
  const User& me = *login.Get<3>();
  EXPECT_EQ(me.uid(), "usr-zhou");
  EXPECT_EQ(me.display_name(), "周一鸣");
  EXPECT_EQ(me.role(), 4);
  EXPECT_FALSE(login.Get<2>()->web_token().empty());
  EXPECT_TRUE(mt::ServiceTokenValid(login.Get<2>()->api_token()));

  // Here the Director is set up by hand rather than through mt::SignIn. The default is cleared
  // first, Init then runs with the login's user and token and the cp936 data folder, and only
  // after that does the new Director become the default.
  auto* director = new Director();
  Director::ResetDefaultDirector(nullptr);
  director->Init(me, Team("team-demo", "demo", "示例团队"), *login.Get<2>(), m_core.DataFolderCp936(), "",
                 "windows_device_id", "1.2", "WebSite");
  Director::ResetDefaultDirector(director);
  EXPECT_EQ(Director::DefaultDirector()->me()->uid(), "usr-zhou");
  EXPECT_EQ(Director::DefaultDirector()->current_team()->team_subdomain(), "demo");
  // This role-4 user holds both permissions. In the next test another role-4 user holds neither,
  // so the role alone does not decide them.
  EXPECT_TRUE(Director::DefaultDirector()->HasPermission(Permission::kTeamConfigureServices));
  EXPECT_TRUE(Director::DefaultDirector()->HasPermission(Permission::kChatModuleSetVisibility));
  EXPECT_EQ(Director::DefaultDirector()->im_protocol(), kIMProtocolSocketIo);
}

// Each mt::SignIn call replaces the default Director, so each block checks the user who just
// signed in: the first holds neither permission, and the second holds only the service one.
TEST_F(SignIn, PermissionsFollowTheUser) {
  ASSERT_TRUE(mt::SignIn("qian", m_core.DataFolder()));
  EXPECT_FALSE(Director::DefaultDirector()->HasPermission(Permission::kTeamConfigureServices));
  EXPECT_FALSE(Director::DefaultDirector()->HasPermission(Permission::kChatModuleSetVisibility));
  EXPECT_EQ(Director::DefaultDirector()->me()->role(), 4);
  ASSERT_TRUE(mt::SignIn("chen", m_core.DataFolder()));
  EXPECT_TRUE(Director::DefaultDirector()->HasPermission(Permission::kTeamConfigureServices));
  EXPECT_FALSE(Director::DefaultDirector()->HasPermission(Permission::kChatModuleSetVisibility));
}

TEST_F(SignIn, TheInitialPasswordMustBeReplaced) {
  Login login;
  Auth::SharedAuth()->PostLoginRequest("newbie", "init1234", "team-demo", "demo", login.Callback());
  ASSERT_TRUE(login.Wait());
  // A 201 login still gives a user and a token, and a session is set up with them the same way as
  // for 200.
  ASSERT_EQ(login.Get<1>(), 201);
  auto* director = new Director();
  director->Init(*login.Get<3>(), Team("team-demo", "demo", "示例团队"), *login.Get<2>(), m_core.DataFolderCp936(), "",
                 "windows_device_id", "1.2", "WebSite");
  Director::ResetDefaultDirector(director);

  // A password that is too short, the same as the initial one, or empty is refused with 8002, and
  // the service keeps the initial password flagged.
  for (const std::string refused : {"short", "init1234", ""}) {
    Completion<bool, int64_t> put;
    WebApi::Api()->PutInitPassword(refused, put.Callback());
    ASSERT_TRUE(put.Wait());
    EXPECT_FALSE(put.Get<0>()) << refused;
    EXPECT_EQ(put.Get<1>(), 8002) << refused;
  }
  EXPECT_TRUE(mt::ServiceHasInitialPassword("newbie"));
  Completion<bool, int64_t> accepted;
  WebApi::Api()->PutInitPassword("新的密码123", accepted.Callback());
  ASSERT_TRUE(accepted.Wait());
  EXPECT_TRUE(accepted.Get<0>());
  EXPECT_FALSE(mt::ServiceHasInitialPassword("newbie"));

  // The 201 token carries the session on: the fetch chain works with it.
  Done members;
  UserManager::DefaultManager()->GetUsersStatus(members.Callback());
  ASSERT_TRUE(members.Wait());
  EXPECT_TRUE(members.Get<0>());

  // After the change, the new password logs in with 200 and the old initial password gets 8000.
  EXPECT_EQ(LoginCode("newbie", "新的密码123"), 200);
  EXPECT_EQ(LoginCode("newbie", "init1234"), 8000);
}

TEST_F(SignIn, LogOutRevokesTheTokenAndClosesTheCache) {
  ASSERT_TRUE(core_test::SignInWithData(m_core));
  auto request = WebApi::Api()->GenBaseRequestForCurrentTeam(0);
  ASSERT_NE(request, nullptr);
  // The part of the Authorization header after its first seven characters is kept as the token,
  // which ServiceTokenValid checks after the log-out.
  const std::string token = request->headers().at("Authorization").substr(7);
  // The listener is added before the log-out, so any connection-state call made after it would be
  // recorded; the list must stay empty.
  core_test::RecordingListener listener;
  Director::DefaultDirector()->AddConnectionStateHandler(&listener);
  Done logout;
  Director::DefaultDirector()->Logout(logout.Callback());
  ASSERT_TRUE(logout.Wait());
  EXPECT_TRUE(logout.Get<0>());
  Completion<bool> disconnected;
  Director::DefaultDirector()->DisconnectFromIMServer(disconnected.Callback());
  ASSERT_TRUE(disconnected.Wait());
  EXPECT_TRUE(disconnected.Get<0>());

  EXPECT_FALSE(mt::ServiceTokenValid(token));
  EXPECT_TRUE(ChannelManager::DefaultManager()->FetchChannelsFromCache().empty());
  EXPECT_EQ(ChatManager::DefaultManager()->NumUnreadInCurrentTeam().num_unread, 0u);
  Done later;
  UserManager::DefaultManager()->GetUsersStatus(later.Callback());
  ASSERT_TRUE(later.Wait());
  EXPECT_EQ(later.Get<1>(), "401 not signed in");
  // WaitIdle runs first, so state calls that arrive late have been delivered before Events is
  // checked.
  ASSERT_TRUE(mt::WaitIdle());
  EXPECT_TRUE(listener.Events().empty()) << "no state calls after the log-out";
  Director::DefaultDirector()->RemoveConnectionStateHandler(&listener);

  // Nothing holds the session's files: the data folder can be emptied.
  const std::wstring cache = m_core.DataFolder() + L"\\team-demo\\usr-zhou\\Cache.db";
  // On failure the message shows GetLastError.
  EXPECT_TRUE(DeleteFileW(cache.c_str())) << GetLastError();
}

// Signs in to the demo team with data, then to the lab team in the same process. After the main
// window data is fetched, the cache holds only the lab team's one channel and that channel's three
// messages.
TEST_F(SignIn, ASecondTeamInTheSameRunReplacesTheSession) {
  ASSERT_TRUE(core_test::SignInWithData(m_core));
  ASSERT_TRUE(mt::SignIn("zhou", m_core.DataFolder(), "lab"));
  ASSERT_TRUE(mt::FetchMainWindowData());
  EXPECT_EQ(Director::DefaultDirector()->current_team()->team_name(), "Lab Team");
  auto channels = ChannelManager::DefaultManager()->FetchChannelsFromCache();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0]->channel_id(), "chn-lab");
  EXPECT_EQ(ChatManager::DefaultManager()->FetchMessagesFromCache("chn-lab", 0, 2147483647, 20, nullptr, nullptr, false).size(),
            3u);
}

// The ids from the server name the session's folders: one that could climb
// out of the data folder, or name anything but one folder, is refused and
// nothing is made; a plain one is made where it belongs.
TEST(SessionFolder, AnIdThatCannotNameAFolderIsRefusedAndNothingIsMade) {
  // The data folder sits inside a temporary root, so the path just outside it, where a climbing id
  // would point, can be checked for anything created.
  test_support::TempFolder root;
  ASSERT_TRUE(CreateDirectoryW((root / L"data").c_str(), nullptr));
  const std::string data = root.NarrowPath() + "\\data";
  User::Data me;
  me.uid = "usr-1";
  std::wstring folder;
  // The refused team ids: climbs to parent folders, "..", a forward slash, a drive name, an empty
  // id, and one with non-ASCII bytes.
  for (const char* bad : {"..\\..\\escaped", "..", "a/b", "C:", "", "t\xE5\x9B\xA2"}) {
    EXPECT_FALSE(MakeSessionFolder(User(me), Team(bad, "demo", "Demo"), data, &folder)) << bad;
  }
  EXPECT_EQ(GetFileAttributesW((root / L"escaped").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing made outside";
  // A uid of ".." is refused the same way a team id is.
  me.uid = "..";
  EXPECT_FALSE(MakeSessionFolder(User(me), Team("team-demo", "demo", "Demo"), data, &folder));
  me.uid = "usr-1";
  ASSERT_TRUE(MakeSessionFolder(User(me), Team("team-demo", "demo", "Demo"), data, &folder));
  // The accepted folder is the data folder, then the team id, then the uid.
  EXPECT_EQ(folder, root / L"data\\team-demo\\usr-1");
}
