// The page cookie set: its steps built on their own, then posted to the
// running stand-in and read back from its store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/PageCookieSet.h"
#include "LayerFixture.h"

namespace {

using Kind = PageCookieStep::Kind;

// Checks BuildPageCookieSet as a plain list of steps, then posts those steps through
// PostPageCookieSet on the LayerTest fixture and reads them back from the recorded operations and
// the cookie store. The main-window set starts by deleting the client-type marker. The
// module-details set adds client-type=detail instead. Both sets write the team token for the team
// host and for the files host, in a fixed order. kSession holds the team id, the subdomain and the
// token.
const PageCookieSession kSession = {"T042", "acme", "tok-1"};

// Turns each step into one line of the form "set url name=value @domain path"; delete steps have
// an empty domain and path, so their line ends in a bare "@".
std::wstring Describe(const PageCookieStep& step) {
  return std::wstring(step.kind == Kind::Delete ? L"delete " : L"set ") + step.url + L" " + step.name + L"=" +
         step.value + L" @" + step.domain + step.path;
}

std::vector<std::wstring> Describe(const std::vector<PageCookieStep>& steps) {
  std::vector<std::wstring> lines;
  for (const auto& step : steps) lines.push_back(Describe(step));
  return lines;
}

// Deleting the marker first removes any marker an earlier details page left behind before the main
// pages load.
TEST(PageCookieSetTest, TheMainWindowRemovesTheDetailMarkerFirst) {
  EXPECT_THAT(Describe(BuildPageCookieSet(kSession, PageCookieHost::MainWindow)),
              testing::ElementsAre(L"delete https://acme.corvanel.test client-type= @",
                                   L"set https://acme.corvanel.test s-T042=tok-1 @acme.corvanel.test/",
                                   L"set https://acme.corvanel.test client=windows @acme.corvanel.test/",
                                   L"set https://files.corvanel.test s-T042=tok-1 @files.corvanel.test/"));
}

TEST(PageCookieSetTest, TheModuleDetailsWindowMarksItsPagesAsDetail) {
  EXPECT_THAT(Describe(BuildPageCookieSet(kSession, PageCookieHost::ModuleDetails)),
              testing::ElementsAre(L"set https://acme.corvanel.test s-T042=tok-1 @acme.corvanel.test/",
                                   L"set https://acme.corvanel.test client=windows @acme.corvanel.test/",
                                   L"set https://acme.corvanel.test client-type=detail @acme.corvanel.test/",
                                   L"set https://files.corvanel.test s-T042=tok-1 @files.corvanel.test/"));
}

TEST(PageCookieSetTest, TokenAndTeamTextsAreConvertedFromUtf8AndAnEmptyTokenStillGoes) {
  // The team id and the token are given as UTF-8 and must come out as the same wide text.
  const auto steps = BuildPageCookieSet({u8"团队1", "acme", u8"令牌"}, PageCookieHost::ModuleDetails);
  EXPECT_EQ(steps[0].name, L"s-团队1");
  EXPECT_EQ(steps[0].value, L"令牌");
  EXPECT_EQ(SessionCookieName("T9"), L"s-T9");

  // An empty token still yields all four steps. In the main-window set, index 0 is the delete
  // step, so the two token cookies sit at indices 1 and 3, and both have empty values.
  const auto empty = BuildPageCookieSet({"T1", "acme", ""}, PageCookieHost::MainWindow);
  ASSERT_EQ(empty.size(), 4u);
  EXPECT_EQ(empty[1].name, L"s-T1");
  EXPECT_EQ(empty[1].value, L"");
  EXPECT_EQ(empty[3].value, L"");
}

class PageCookieSetLiveTest : public cef_testing::LayerTest {};

TEST_F(PageCookieSetLiveTest, PostedStepsRunInOrderOnTheIoThreadAndAreStoredExactly) {
  const auto steps = BuildPageCookieSet(kSession, PageCookieHost::ModuleDetails);
  // Returns true when the steps were queued, and Flush waits until they have run.
  ASSERT_TRUE(PostPageCookieSet(steps));
  ASSERT_TRUE(cef_test::Flush());

  const auto ops = cef_test::CookieOps();
  // Exactly one recorded operation per step, in the same order.
  ASSERT_EQ(ops.size(), steps.size());
  for (size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].name, steps[i].name);
    EXPECT_EQ(ops[i].url, steps[i].url);
    EXPECT_EQ(ops[i].thread_id, cef_test::IOThreadId());
    EXPECT_TRUE(ops[i].accepted);
  }
  const auto cookies = cef_test::Cookies();
  ASSERT_EQ(cookies.size(), 4u);
  for (const auto& cookie : cookies) {
    EXPECT_EQ(cookie.path, L"/");
    // Only the token cookie is marked secure.
    EXPECT_EQ(cookie.secure, cookie.name == L"s-T042") << "the token goes over https only";
    EXPECT_FALSE(cookie.httponly);
    EXPECT_FALSE(cookie.has_expires);
  }
  EXPECT_EQ(cookies[0].value, L"tok-1");

  // The pages load over https and get them all; a plain http request, to
  // either host, never carries the token.
  const auto sentTo = [](const wchar_t* url) {
    std::vector<std::wstring> sent;
    for (const auto& cookie : cef_test::CookiesForUrl(url)) sent.push_back(cookie.name);
    return sent;
  };
  EXPECT_THAT(sentTo(L"https://acme.corvanel.test/tasks/my"), testing::ElementsAre(L"s-T042", L"client", L"client-type"));
  // A plain http request leaves out the secure token but still gets client and client-type.
  EXPECT_THAT(sentTo(L"http://acme.corvanel.test/tasks/my"), testing::ElementsAre(L"client", L"client-type"));
  // The files host has only the secure token, so plain http gets nothing there.
  EXPECT_THAT(sentTo(L"http://files.corvanel.test/f/1"), testing::IsEmpty());
}

TEST_F(PageCookieSetLiveTest, TheMainWindowsSetAfterADetailPageLeavesNoDetailMarker) {
  ASSERT_TRUE(PostPageCookieSet(BuildPageCookieSet(kSession, PageCookieHost::ModuleDetails)));
  ASSERT_TRUE(PostPageCookieSet(BuildPageCookieSet(kSession, PageCookieHost::MainWindow)));
  ASSERT_TRUE(cef_test::Flush());
  // A plain http request carries every non-secure cookie, so if the marker were still present it
  // would appear here.
  for (const auto& cookie : cef_test::CookiesForUrl(L"http://acme.corvanel.test/")) {
    EXPECT_NE(cookie.name, L"client-type");
  }
  // 4 operations from the details set plus 4 from the main-window set.
  EXPECT_EQ(cef_test::CookieOps().size(), 8u);

  ASSERT_TRUE(PostPageCookieSet(BuildPageCookieSet(kSession, PageCookieHost::ModuleDetails)));
  ASSERT_TRUE(cef_test::Flush());
  EXPECT_EQ(cef_test::CookieOps().size(), 12u);  // the same four again
  EXPECT_EQ(cef_test::Cookies().size(), 4u);    // replacing, not piling up
}

TEST_F(PageCookieSetLiveTest, WithoutACookieStoreNothingIsQueued) {
  // With no global cookie manager, posting must fail and queue nothing.
  cef_test::SetGlobalManagerAvailable(false);
  EXPECT_FALSE(PostPageCookieSet(BuildPageCookieSet(kSession, PageCookieHost::MainWindow)));
  cef_test::SetGlobalManagerAvailable(true);
  // Flushing after the manager is back shows that nothing was left waiting from the failed post.
  ASSERT_TRUE(cef_test::Flush());
  EXPECT_TRUE(cef_test::CookieOps().empty());
}

}  // namespace
