// The module-details window for real: opened by the window manager over a
// stand-in main window, with the laid-out skin, the running browser layer and a
// signed-in session of the demo team.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frame/SessionWebToken.h"
#include "app/frame/WindowManager.h"
#include "app/ui/WndShadow.h"
#include "browser/BrowserWindows.h"
#include "browser/CefAppEx.h"
#include "browser/ModuleDetailsWnd.h"
#include "cef/cef_test.h"
#include "duilib/testing.h"
#include "HostWindow.h"
#include "mireloom/Director.h"
#include "mireloom/testing.h"
#include "support/LaidOutProgram.h"

namespace {

using namespace mireloomwnd;
using namespace DuiLib;
namespace mt = mireloom::testing;

// Tests the module-details window as WindowManager opens it over a MainStandIn window. The main
// window's InitWindow posts a script that opens the details dialog modally, and each test's body
// runs inside the dialog's own loop through a second posted call. SetUp prepares the skin, CEF
// with a multi-threaded message loop, the session web token and the browser window openers.
// TearDown closes everything, then checks that every window slot is empty, that no global browser
// client remains and that the CEF test layer saw no violations. kToken is the value the team
// cookie must carry.
constexpr char kToken[] = "web-token-zhou";
constexpr wchar_t kDetailsClass[] = L"ModuleDetailsWnd";
constexpr wchar_t kDetailsTitle[] = L"消息详情";

// The main window's place: owner of the dialog, found by class and title.
// Its script runs inside its modal loop.
class MainStandIn final : public WindowImplBase {
 public:
  // The script is only stored here and runs once the window's message loop is pumping.
  explicit MainStandIn(std::function<void(HWND)> script) : m_script(std::move(script)) {}
  LPCTSTR GetWindowClassName() const override { return L"MainWindow"; }
  CDuiString GetSkinFolder() override { return L""; }
  CDuiString GetSkinFile() override {
    return L"<Window size=\"1000,720\"><VerticalLayout bkcolor=\"#FFE9EDF1\"/></Window>";
  }
  // InitWindow runs before the modal loop starts, so the script is posted rather than called; that
  // lets it open its own modal dialog. Afterwards the window closes itself through the manager,
  // unless the script already destroyed it, as the OwnerDestroyed road does.
  void InitWindow() override {
    Testing::PostToLoop([this, window = GetHWND()] {
      m_script(window);
      if (IsWindow(window)) WindowManager::GetInstance()->Close(WindowSlot::MainWnd);
    });
  }
  // Empties the MainWnd slot however the window ended, which TearDown's slot check relies on.
  void OnFinalMessage(HWND) override { WindowManager::GetInstance()->Set(WindowSlot::MainWnd, nullptr, this); }

 private:
  std::function<void(HWND)> m_script;
};

// Gives the laid-out position of BrowserClientLayout in the dialog's client coordinates, or an
// all-zero RECT when that control is missing.
RECT BrowserLayoutArea(HWND details) {
  CControlUI* layout = Testing::ManagerOf(details)->FindControl(L"BrowserClientLayout");
  return layout ? layout->GetPos() : RECT{};
}

// The browser window's rectangle in its parent's client area.
RECT ChildRect(HWND child) {
  // GetWindowRect yields screen coordinates, and the RECT is mapped as two POINTs. For example, a
  // child at screen (110,150)-(1010,750) whose parent's client origin is at screen (100,100)
  // becomes (10,50)-(910,650).
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// EqualRect returns a BOOL, so comparing it with FALSE turns the result into a bool.
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The browser of the window exists and sits on the layout area.
bool BrowserPlaced(HWND details) {
  // The global client is null before a session creates it and after the window closes, and
  // GetBrowser is null until the browser is created asynchronously; both cases keep PumpUntil
  // waiting.
  if (!ModuleDetailsBrowserClient || !ModuleDetailsBrowserClient->GetBrowser()) return false;
  const HWND browser = ModuleDetailsBrowserClient->GetBrowser()->GetHost()->GetWindowHandle();
  return browser && SameRect(ChildRect(browser), BrowserLayoutArea(details));
}

class ModuleDetailsWndTest : public testing::Test {
 protected:
  // The paint manager instance and the shadow must be set before any window exists. The 10000 ms
  // watchdog reports a modal loop that never ends, which TearDown collects. The token and the
  // openers must be in place before ShowModuleDetailsWnd runs.
  void SetUp() override {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CWndShadow::Initialize(GetModuleHandleW(nullptr));
    Testing::SetModalWatchdog(10000);
    cef_test::AllowReinitialize();
    CefSettings settings;
    settings.multi_threaded_message_loop = true;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new CCefAppEx));
    SessionWebToken = kToken;
    mireloomwnd::RegisterBrowserWindows(mireloomwnd::WindowManager::GetInstance()->Openers());
  }

  // Teardown runs in a fixed order: windows are closed first, then pending messages are pumped so
  // final messages run, and only then are the slots and the client checked. CEF is shut down last.
  void TearDown() override {
    SessionWebToken.clear();
    Testing::CloseAllWindows();
    Testing::PumpPending();
    Testing::SetModalWatchdog(0);
    EXPECT_TRUE(Testing::TakeWatchdogFailures().empty()) << "a modal loop hung";
    // Slots are checked from 1 up to and including kSlotCount.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      EXPECT_EQ(WindowManager::GetInstance()->Get(static_cast<WindowSlot>(slot)), nullptr) << "slot " << slot;
    }
    EXPECT_EQ(ModuleDetailsBrowserClient, nullptr) << "a closed window leaves no client behind";
    // The global is reset even when the expectation failed, so a failing test leaves nothing
    // behind for the next one.
    ModuleDetailsBrowserClient = nullptr;
    ModuleDetailsBrowserRect.Empty();
    cef_shutdown();
    EXPECT_THAT(cef_test::Violations(), testing::IsEmpty());
  }

  // Installs a session for the team "team-demo" in the core's data folder; the first test shows
  // the cookie name s-team-demo and the page host derived from it.
  void SignIn() { mt::InstallSession("usr-zhou", "team-demo", {}, m_core.DataFolder()); }

  // Opens the main window's stand-in and, from it, the module-details window
  // for the page; `inside` runs in the details window's loop. Returns when
  // both windows have ended.
  void OpenDetails(const std::string& page, const std::function<void(HWND details, HWND mainWindow)>& inside) {
    WindowManager* manager = WindowManager::GetInstance();
    // Show returns only after the MainStandIn window has ended, so capturing by reference is sound
    // here. The script inside it blocks in ShowModuleDetailsWnd until the dialog closes.
    manager->Show<MainStandIn>(WindowSlot::MainWnd, {}, [&](HWND mainWindow) {
      // This is posted before the dialog opens because ShowModuleDetailsWnd does not return until
      // the dialog ends; the dialog's own loop is what runs it. The dialog is found by its class
      // and title.
      Testing::PostToLoop([&, mainWindow] { inside(FindWindowW(kDetailsClass, kDetailsTitle), mainWindow); });
      manager->ShowModuleDetailsWnd(page);
    });
  }

  // Opens the page and waits until its browser is placed; `then` runs with
  // the browser's id, in the details window's loop.
  void OpenPlaced(const std::string& page, const std::function<void(HWND details, HWND mainWindow, int id)>& then) {
    OpenDetails(page, [&](HWND details, HWND mainWindow) {
      ASSERT_NE(details, nullptr);
      // Pumps messages for up to 5000 ms until the browser exists and covers the layout area.
      ASSERT_TRUE(Testing::PumpUntil([&] { return BrowserPlaced(details); }, 5000)) << "browser placed";
      // The id is the key under which the CEF test layer records this browser.
      then(details, mainWindow, ModuleDetailsBrowserClient->GetMainBrowserId());
    });
  }

  test_support::LaidOutProgram m_program;
  mt::ScopedCore m_core;
};

TEST_F(ModuleDetailsWndTest, OpensOverTheMainWindowWithTheSignedInPageAndItsCookies) {
  SignIn();
  // The team's host followed by the page path, with the query exactly as it was passed.
  const std::wstring address = L"https://demo.corvanel.test/tasks/7?from=chat&id=5";
  int id = 0;
  // The id is copied out so the browser's records can still be read after the window is gone.
  OpenPlaced("/tasks/7?from=chat&id=5", [&](HWND details, HWND mainWindow, int browserId) {
    id = browserId;
    EXPECT_EQ(GetWindow(details, GW_OWNER), mainWindow);
    // A modal dialog disables its owner while it runs.
    EXPECT_FALSE(IsWindowEnabled(mainWindow)) << "modal over the main window";
    EXPECT_EQ(Testing::ManagerOf(details)->FindControl(L"title_label")->GetText(), L"Details");
    EXPECT_EQ(Testing::ManagerOf(details)->FindControl(L"closeBtn")->GetToolTip(), L"Close");

    const std::vector<HWND> children = cef_testing::BrowserWindowsOf(details);
    ASSERT_EQ(children.size(), 1u);
    const RECT area = BrowserLayoutArea(details);
    // The global rectangle the window records must match the layout as well.
    EXPECT_TRUE(SameRect(ModuleDetailsBrowserRect, area));
    EXPECT_GT(area.bottom - area.top, 300);
    // Flush waits for pending browser work, so the painted lines reflect the finished load.
    ASSERT_TRUE(cef_test::Flush());
    // Read from the browser's own painting.
    EXPECT_EQ(cef_test::Browser(id).painted_lines.at(0), address);
    // Closing from inside ends the dialog's loop, which lets OpenPlaced return.
    WindowManager::GetInstance()->CloseModuleDetailsWnd();
  });

  const cef_test::BrowserInfo browser = cef_test::Browser(id);
  EXPECT_EQ(browser.url_history, std::vector<std::wstring>{address}) << "the query goes unchanged";
  // The browser is created at 900 by 600 and only afterwards moved onto the layout area.
  EXPECT_TRUE(SameRect(browser.initial_rect, {0, 0, 900, 600}));
  EXPECT_EQ(browser.default_encoding, L"UTF-8");
  EXPECT_EQ(browser.universal_access_from_file_urls, STATE_ENABLED);

  // The steps of a details page, in order, each on the IO thread.
  std::vector<std::wstring> ops;
  // CookieOps come in the order they ran: the team token, client, and the client-type=detail
  // marker for the team host, then the token for the files host.
  for (const cef_test::CookieOp& op : cef_test::CookieOps()) {
    EXPECT_EQ(op.thread_id, cef_test::IOThreadId());
    EXPECT_TRUE(op.accepted) << op.url;
    ops.push_back(op.url + L" " + op.name + L"=" + op.value);
  }
  EXPECT_THAT(ops, testing::ElementsAre(L"https://demo.corvanel.test s-team-demo=web-token-zhou",
                                        L"https://demo.corvanel.test client=windows",
                                        L"https://demo.corvanel.test client-type=detail",
                                        L"https://files.corvanel.test s-team-demo=web-token-zhou"));
  std::vector<std::wstring> sent;
  // CookiesForUrl lists what a request to the address would carry; the files host's cookie is not
  // among them.
  for (const auto& cookie : cef_test::CookiesForUrl(address)) sent.push_back(cookie.name);
  EXPECT_THAT(sent, testing::ElementsAre(L"s-team-demo", L"client", L"client-type"));
  // Every logged browser call must be made on the UI thread.
  for (const auto& call : cef_test::CallLog()) EXPECT_EQ(call.thread_id, cef_test::UIThreadId()) << call.op;
}

TEST_F(ModuleDetailsWndTest, TheBrowserFollowsTheLayoutAndALaterPageLoadsIntoIt) {
  SignIn();
  OpenPlaced("/calendar", [&](HWND details, HWND, int id) {
    const RECT before = BrowserLayoutArea(details);
    // Shrinks the dialog to 640 by 420 without moving it; the layout reflows and the browser must
    // follow it.
    SetWindowPos(details, nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Testing::PumpUntil([&] { return BrowserPlaced(details); }, 5000));
    const RECT after = BrowserLayoutArea(details);
    EXPECT_LT(after.right - after.left, before.right - before.left);
    EXPECT_LT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(SameRect(ModuleDetailsBrowserRect, after));
    EXPECT_TRUE(SameRect(ModuleDetailsBrowserClient->GetBrowserRect(), after));

    // Loads a new page into the same window and browser.
    static_cast<ModuleDetailsWnd*>(CWindowWnd::FromHandle(details))->LoadPage(L"/crm");
    ASSERT_TRUE(cef_test::Flush());
    EXPECT_THAT(cef_test::Browser(id).url_history,
                testing::ElementsAre(L"https://demo.corvanel.test/calendar", L"https://demo.corvanel.test/crm"));
    EXPECT_EQ(cef_test::Browsers().size(), 1u) << "the same browser";
    // That is 8 operations: the four cookie steps are written once per page, so 4 plus 4.
    EXPECT_EQ(cef_test::CookieOps().size(), 8u) << "the cookies are written again";
    WindowManager::GetInstance()->CloseModuleDetailsWnd();
  });
}

// Every way the window can go must let its client go: a client left behind
// holds a closed browser, and every later window would show nothing.
enum class CloseRoad { CloseButton, AltF4, OwnerDestroyed };

// Runs the close-and-reopen test once for each CloseRoad value.
class ModuleDetailsCloseTest : public ModuleDetailsWndTest, public testing::WithParamInterface<CloseRoad> {};

std::string RoadName(const testing::TestParamInfo<CloseRoad>& road) {
  // The names are indexed by the enum's value, so their order must match the enum's.
  const char* const names[] = {"CloseButton", "AltF4", "OwnerDestroyed"};
  return names[static_cast<int>(road.param)];
}

void CloseBy(CloseRoad road, HWND details, HWND mainWindow) {
  switch (road) {
    case CloseRoad::CloseButton:
      ASSERT_TRUE(Testing::Click(details, L"closeBtn"));
      break;
    case CloseRoad::AltF4:
      ::PostMessageW(details, WM_SYSKEYDOWN, VK_F4, 1 << 29);  // bit 29: Alt is down
      break;
    case CloseRoad::OwnerDestroyed:
      // Windows destroys owned windows along with their owner, so the dialog goes too;
      // MainStandIn's IsWindow check then skips its own close.
      DestroyWindow(mainWindow);
      break;
  }
  // Waits up to 5000 ms for the dialog to be destroyed.
  EXPECT_TRUE(Testing::PumpUntil([&] { return !IsWindow(details); }, 5000));
}

TEST_P(ModuleDetailsCloseTest, ReleasesTheClientAndTheNextWindowShowsItsPage) {
  SignIn();
  CefRefPtr<CBrowserClient> first;
  int firstId = 0;
  OpenPlaced("/drive/root", [&](HWND details, HWND mainWindow, int id) {
    // Keeps a reference so the client can still be examined after the window lets go of it.
    first = ModuleDetailsBrowserClient;
    firstId = id;
    CloseBy(GetParam(), details, mainWindow);
    // The global must already be cleared while the test is still in the dialog's loop.
    EXPECT_EQ(ModuleDetailsBrowserClient, nullptr);
  });
  ASSERT_TRUE(cef_test::Flush());
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsClosed());
  // A count of 1 means only `first` holds the client.
  EXPECT_EQ(first->GetRefCt(), 1) << "neither the window nor the browser holds it";
  EXPECT_EQ(cef_test::Browser(firstId).parent_will_close_calls, 1) << "told before its parent went";
  // Drops the last reference before the next window opens.
  first = nullptr;

  OpenPlaced("/report", [&](HWND details, HWND, int id) {
    // The second window must get a new browser, and that browser must load its own page.
    EXPECT_NE(id, firstId);
    ASSERT_TRUE(cef_test::Flush());
    EXPECT_EQ(cef_test::Browser(id).url, L"https://demo.corvanel.test/report");
    WindowManager::GetInstance()->CloseModuleDetailsWnd();
  });
}

// RoadName turns each parameter into a readable test name.
INSTANTIATE_TEST_SUITE_P(EveryRoad, ModuleDetailsCloseTest,
                         testing::Values(CloseRoad::CloseButton, CloseRoad::AltF4, CloseRoad::OwnerDestroyed),
                         RoadName);

TEST_F(ModuleDetailsWndTest, WithoutASignedInTeamNothingIsLoaded) {
  // No director at all, then a director that has no team yet.
  for (const bool withDirector : {false, true}) {
    // A freshly made Director has no session and so no team.
    if (withDirector) mireloom::Director::ResetDefaultDirector(new mireloom::Director);
    OpenDetails("/tasks/my", [&](HWND details, HWND) {
      ASSERT_NE(details, nullptr);
      ASSERT_TRUE(cef_test::Flush());
      Testing::PumpPending();
      // Without a team no browser client is created, and the window keeps showing its loading
      // text.
      EXPECT_EQ(ModuleDetailsBrowserClient, nullptr);
      EXPECT_EQ(Testing::ManagerOf(details)->FindControl(L"loading_label")->GetText(), L"Loading the page…");
      EXPECT_TRUE(Testing::Click(details, L"closeBtn"));
      EXPECT_TRUE(Testing::PumpUntil([&] { return !IsWindow(details); }, 5000));
    });
  }
  // Across both rounds, no browser was made and no cookie was written.
  EXPECT_TRUE(cef_test::Browsers().empty());
  EXPECT_TRUE(cef_test::CookieOps().empty());
}

}  // namespace
