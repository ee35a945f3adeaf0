/*
 * Drives the initial-password window from start to finish. Each test first scripts the service
 * calls through core::Script. It then builds a StepRunner script that picks the team, signs in as
 * the new member and waits for RestPwdWnd, and hands that script to RunSession, which runs it
 * inside the team window's modal loop. Steps act on live windows found by class and title. Results
 * are read from recorded message boxes, the call log, captured log lines and stored credentials.
 * Each script ends by quitting or closing the main window, so the modal loop returns and the
 * checks after RunSession can run.
 */
#include "SigninFixture.h"

#include "app/frame/QuitSequence.h"
#include "app/storage/Credentials.h"
#include "app/storage/UserFolders.h"
#include "duilib/testing.h"
#include "quennet/testing.h"
#include "signin/SessionStart.h"

namespace signin_test {
namespace {

using namespace DuiLib;
namespace core = mireloom::testing;

// The window is looked up anew on each call, so a step that runs after the window has gone gets
// null rather than an old handle.
HWND ResetWindow() { return FindOwnWindow(L"RestPwdWnd", L"重置初始密码"); }

// Signs in as the new member, whose account still has its initial password.
StepRunner& OpenResetWindow(StepRunner& script) {
  // This chains onto the team step, so the returned runner already holds the team, sign-in and
  // wait steps, and callers append their own steps after these.
  return SigninWindowTest::OpenLoginWindow(script)
      .Do("sign in", [] {
        HWND login = FindOwnWindow(L"LoginWindow");
        SigninWindowTest::Retype(login, L"username_edit", L"newbie");
        SigninWindowTest::Retype(login, L"password_edit", L"init1234");
        Testing::Click(login, L"login_btn");
      })
      .WaitFor("the initial-password window", [] { return ResetWindow() != nullptr; });
}

// Retype empties each edit before typing, so calling this twice in one test replaces the earlier
// pair instead of adding to it.
void Submit(const wchar_t* password, const wchar_t* confirmation) {
  HWND window = ResetWindow();
  SigninWindowTest::Retype(window, L"new_pwd_edit", password);
  SigninWindowTest::Retype(window, L"confirm_pwd_edit", confirmation);
  Testing::Click(window, L"sure_btn");
}

class RestPasswordWndTest : public SigninWindowTest {
 protected:
  // Submits the pair and returns the message box it gave, or "".
  std::wstring CheckPair(const wchar_t* password, const wchar_t* confirmation) {
    // Counting the boxes first means a box left by an earlier pair is never taken for this one's.
    // The method relies on a local check's box being recorded before Submit returns.
    const size_t before = MessageBoxTexts().size();
    Submit(password, confirmation);
    const auto texts = MessageBoxTexts();
    return texts.size() > before ? texts.back() : L"";
  }
};

TEST_F(RestPasswordWndTest, ChecksTheEntriesBeforeAskingTheService) {
  // Hold keeps the put from answering, so an accepted pair leaves the window busy for the button
  // checks below.
  core::Script("WebApi::PutInitPassword").Hold();
  StepRunner script;
  OpenResetWindow(script).Do("check pairs", [this] {
    EXPECT_FALSE(IsOpen(L"LoginWindow")) << "the log-in window closed itself";
    EXPECT_EQ(CheckPair(L"ab", L"abc"), L"The two passwords are not the same") << "the mismatch comes first";
    // The pair "abc" matches but is three bytes long, under the six the length rule needs.
    EXPECT_EQ(CheckPair(L"abc", L"abc"), L"The password must be at least 6 characters long");
    // With a short wait, a result of 0 means no put was held, which shows that neither rejected
    // pair reached the service.
    EXPECT_EQ(core::WaitForHeld("WebApi::PutInitPassword", 50), 0) << "nothing was sent";
    // Three Chinese characters pass because the length is counted in UTF-8 bytes, not characters.
    // No box appears, and the held put keeps the window busy.
    EXPECT_EQ(CheckPair(L"新密码", L"新密码"), L"") << "six bytes of UTF-8 are enough";
    // While the put is held, the button shows the busy text and ignores the mouse, so it cannot be
    // pressed a second time.
    EXPECT_EQ(TextOf(L"RestPwdWnd", L"sure_btn"), L"Signing in...");
    EXPECT_FALSE(Control(L"RestPwdWnd", L"sure_btn")->IsMouseEnabled());
    // The held put is never released. Quitting ends the modal loop so that RunSession can return.
    RunQuitSequence();
  });
  RunSession(script);
}

TEST_F(RestPasswordWndTest, FailuresAreToldAndTheWindowStays) {
  // Only the first put fails, with -1, which gives the unreachable-server text. The second answer
  // is scripted inside the steps.
  core::Script("WebApi::PutInitPassword").Fail(-1).Times(1);
  StepRunner script;
  OpenResetWindow(script)
      .Do("submit", [] { Submit(L"newpass1", L"newpass1"); })
      .WaitFor("the failure", [this] { return !MessageBoxTexts().empty(); })
      .Do("again", [this] {
        EXPECT_EQ(MessageBoxTexts().back(), L"Cannot reach the server");
        // The button is back to its idle text, so the same window takes a second try.
        EXPECT_EQ(TextOf(L"RestPwdWnd", L"sure_btn"), L"Sign in");
        // Any code other than -1 gets the generic failure text with the code appended, as the
        // later check reads.
        core::Script("WebApi::PutInitPassword").Fail(8002);
        Submit(L"newpass1", L"newpass1");
      })
      .WaitFor("the second failure", [this] { return MessageBoxTexts().size() == 2; })
      .Do("leave", [this] {
        EXPECT_EQ(MessageBoxTexts().back(), L"The new password could not be set (code:8002)");
        // A failed put leaves RestPwdWnd open instead of going back to the log-in window.
        EXPECT_TRUE(IsOpen(L"RestPwdWnd"));
        RunQuitSequence();
      });
  RunSession(script);
  // This is checked after the session ends. Both puts failed, so the service still has the initial
  // password.
  EXPECT_TRUE(core::ServiceHasInitialPassword("newbie"));
}

// Submitting twice sends one new password; a failed fetch step after it is
// told, and the window is usable again.
TEST_F(RestPasswordWndTest, OneSubmissionAtATimeAndAFailedFetchStepIsTold) {
  // Only the first put is held. The status fetch answers 500 once, and it runs only after the new
  // password has been taken.
  core::Script("WebApi::PutInitPassword").Hold().Times(1);
  core::Script("UserManager::GetUsersStatus").Fail(500).Times(1);
  StepRunner script;
  OpenResetWindow(script)
      .Do("submit", [] { Submit(L"newpass1", L"newpass1"); })
      .Then("held", [] { return core::WaitForHeld("WebApi::PutInitPassword", 0) != 0; },
            [] {
              Testing::PressKey(ResetWindow(), VK_RETURN);
              Testing::Click(ResetWindow(), L"sure_btn");
            })
      .Do("answer", [] {
        // There is a single call despite three submissions, because the key press and the click
        // made while busy sent nothing.
        EXPECT_EQ(CallCount("WebApi::PutInitPassword"), 1);
        // Releasing the put lets it succeed, so the session start goes on to the status fetch,
        // which fails.
        core::Release(core::WaitForHeld("WebApi::PutInitPassword", 0));
      })
      .WaitFor("the failure", [this] { return MessageBoxTexts().size() == 1; })
      .Do("usable again", [] {
        EXPECT_EQ(TextOf(L"RestPwdWnd", L"sure_btn"), L"Sign in");
        EXPECT_TRUE(Control(L"RestPwdWnd", L"sure_btn")->IsMouseEnabled());
        RunQuitSequence();
      });
  RunSession(script);
  // The only box is the status-fetch failure. It is read after the session, once the modal loop
  // has returned.
  EXPECT_EQ(MessageBoxTexts().front(), L"Sign-in failed");
}

TEST_F(RestPasswordWndTest, ANewPasswordStartsTheSessionAndIsTheOneRemembered) {
  quennet::ScopedLogCapture log;
  StepRunner script;
  OpenResetWindow(script).Do("submit", [] { Submit(L"newpass1", L"newpass1"); });
  CloseMainWindow(script);
  RunSession(script);
  EXPECT_FALSE(core::ServiceHasInitialPassword("newbie"));
  // The stored credential is the new password, not the initial one used to sign in.
  EXPECT_EQ(LoadCredential("team-demo", "newbie"), L"newpass1");
  // Each line marks one stage the session passed through, from noticing the initial password to
  // preparing the main window's data.
  for (const char* line : {"Need to init password", "OnInitPasswordSuccess", "updating services",
                           "start to download all avatars", "MainWnd data prepared"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  EXPECT_FALSE(IsOpen(L"RestPwdWnd"));
}

// The road through a new password starts the session as the log-in road
// does: the log-in's web token, the database check, the IM connection.
TEST_F(RestPasswordWndTest, TheSessionKeepsTheTokenChecksTheDatabaseAndConnects) {
  const std::wstring folder = GetUserDataFolder();
  // These two calls lay down a schema file and session folders before sign-in. The team-old0 check
  // below depends on them.
  ASSERT_TRUE(core::WriteMetaSchema(folder, 30));
  ASSERT_TRUE(core::MakeSessionFolders(folder, 2));
  quennet::ScopedLogCapture log;
  StepRunner script;
  OpenResetWindow(script).Do("submit", [] { Submit(L"newpass1", L"newpass1"); });
  CloseMainWindow(script);
  RunSession(script);
  // Waits for background work to settle, so the call log is complete before it is read.
  ASSERT_TRUE(core::WaitIdle());

  std::string init;
  std::vector<std::string> calls;
  // Keeps only call records, in the order they were made, and saves the detail of Director::Init
  // for the prefix check.
  for (const auto& record : core::CallLog()) {
    if (record.kind != core::CallRecord::kCall) continue;
    calls.push_back(record.name);
    if (record.name == "Director::Init") init = record.detail;
  }
  ASSERT_FALSE(SessionWebToken.empty());
  // The detail must begin with the user id, the team id and the log-in's web token, each followed
  // by a bar.
  const std::string who = "usr-newbie|team-demo|" + SessionWebToken + "|";
  EXPECT_EQ(init.substr(0, who.size()), who) << "the director has the log-in's token";
  EXPECT_EQ(GetFileAttributesW((folder + L"\\team-old0").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the older schema was migrated and its caches went";
  EXPECT_TRUE(log.Contains("Database path is " + signin::CoreDataFolder()));
  // Searching for the connect only from the put onward shows that it came after the new password
  // was sent. If there is no put, the search starts at end and the check fails.
  const auto put = std::find(calls.begin(), calls.end(), "WebApi::PutInitPassword");
  EXPECT_NE(std::find(put, calls.end(), "Director::ConnectToIMServer"), calls.end())
      << "connected once the new password was taken";
  EXPECT_TRUE(log.Contains("Director connected to socket.io server"));
}

}  // namespace
}  // namespace signin_test
