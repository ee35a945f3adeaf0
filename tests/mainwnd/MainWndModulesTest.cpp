// The team's module pages in the main window, with the browser layer's
// stand-in running: one browser created by the first module chosen, later
// modules switched by script, the browser kept on its area.

#include "BrowserLayerFixture.h"
#include "duilib/testing.h"
#include "mainwnd/shell/ModuleBrowser.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;
using mireloomwnd::MainBrowserClient;

using MainWndModulesTest = MainWindowWithBrowserTest;

RECT LayoutArea() { return MainWindowTest::Control(L"BrowserClientLayout")->GetPos(); }

HWND BrowserWindow() {
  // Null until the client exists and has created its browser.
  const CefRefPtr<CefBrowser> browser = MainBrowserClient ? MainBrowserClient->GetBrowser() : nullptr;
  return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
}

RECT ChildRect(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // Two points cover the RECT, turning screen coordinates into the parent's client ones so they
  // compare with control positions.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

bool BrowserOnItsArea() {
  const HWND window = BrowserWindow();
  // Visible and exactly on the layout area, both in the main window's client coordinates.
  return window && IsWindowVisible(window) && SameRect(ChildRect(window), LayoutArea());
}

// 0 when no client exists.
int BrowserId() { return MainBrowserClient ? MainBrowserClient->GetMainBrowserId() : 0; }

std::vector<std::wstring> Scripts() {
  std::vector<std::wstring> scripts;
  // The code of each script run in the current browser, in run order.
  for (const auto& script : cef_test::Browser(BrowserId()).scripts) scripts.push_back(script.code);
  return scripts;
}

// Chooses an item of the applications menu as a user does.
void ChooseApplication(const wchar_t* item) {
  // An ASSERT failing here returns only from this helper; the calling step goes on.
  ASSERT_TRUE(Testing::Click(MainWindowTest::MainWindow(), L"applications_btn"));
  HWND menu = FindOwnWindow(L"ApplicationsMenuWnd");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Testing::Click(menu, item)) << item;
}

TEST_F(MainWndModulesTest, TheFirstModuleLoadsThePageAndLaterOnesSwitchItByScript) {
  StepRunner script;
  WaitForFilledList(script)
      .Do("the first module, while its browser is being created", [] {
        // While creation is held, choices made now find no browser yet.
        cef_test::HoldBrowserCreation(true);
        ChooseApplication(L"menu_CRM");
        EXPECT_TRUE(IsShown(L"cef_browser"));
        EXPECT_FALSE(IsShown(L"session_layout"));
        // A second choice while the browser is pending must neither create another browser nor
        // queue a switch, as the next step checks.
        ASSERT_TRUE(Testing::Click(MainWindow(), L"task_btn"));
        ASSERT_TRUE(cef_test::Flush());
        EXPECT_EQ(cef_test::CookieOps().size(), 8u) << "the second choice only writes the cookies again";
        cef_test::HoldBrowserCreation(false);
        // Creations held so far go ahead now.
        cef_test::ReleaseHeldCreations();
      })
      .WaitFor("the browser on its area", [] { return BrowserOnItsArea(); })
      .Do("switch modules", [] {
        const cef_test::BrowserInfo browser = cef_test::Browser(BrowserId());
        // Both choices share one browser.
        EXPECT_EQ(cef_test::Browsers().size(), 1u);
        // It loaded only the first choice's page; the task choice made while it was pending loaded
        // nothing.
        EXPECT_EQ(browser.url_history, std::vector<std::wstring>{L"https://demo.corvanel.test/crm"});
        // Created at a 1 x 1 rect, then moved onto its area, as the wait above required.
        EXPECT_TRUE(SameRect(browser.initial_rect, {0, 0, 1, 1}));
        EXPECT_EQ(browser.default_encoding, L"UTF-8");
        EXPECT_EQ(browser.universal_access_from_file_urls, STATE_ENABLED);
        EXPECT_TRUE(browser.scripts.empty()) << "no switch before the browser existed";
        std::vector<std::wstring> ops;
        for (const auto& op : cef_test::CookieOps()) ops.push_back(op.url + L" " + op.name + L"=" + op.value);
        // The first four cookie writes, in order, across both hosts.
        EXPECT_THAT(std::vector<std::wstring>(ops.begin(), ops.begin() + 4),
                    testing::ElementsAre(L"https://demo.corvanel.test client-type=", L"https://demo.corvanel.test s-team-demo=",
                                         L"https://demo.corvanel.test client=windows",
                                         L"https://files.corvanel.test s-team-demo="));

        ASSERT_TRUE(Testing::Click(MainWindow(), L"calendar_btn"));
        // Repeating a module adds no script: calendar twice, task, report twice and CRM again give
        // four switches, one per change of module.
        ASSERT_TRUE(Testing::Click(MainWindow(), L"calendar_btn"));
        ASSERT_TRUE(Testing::Click(MainWindow(), L"task_btn"));
        ChooseApplication(L"menu_report");
        ChooseApplication(L"menu_report");
        ChooseApplication(L"menu_CRM");
        ASSERT_TRUE(cef_test::Flush());
        EXPECT_THAT(Scripts(), testing::ElementsAre(L"window.appGlobal.toModule('calendar')",
                                                    L"window.appGlobal.toModule('task')",
                                                    L"window.appGlobal.toModule('report')",
                                                    L"window.appGlobal.toModule('crm')"));
        // Each switch runs against the page first loaded.
        EXPECT_EQ(cef_test::Browser(BrowserId()).scripts.front().script_url, L"https://demo.corvanel.test/crm");
        EXPECT_EQ(cef_test::Browser(BrowserId()).url_history.size(), 1u) << "never loaded again";

        ASSERT_TRUE(Testing::Click(MainWindow(), L"chat_btn"));
        // Chat hides the browser window without closing it.
        EXPECT_FALSE(IsWindowVisible(BrowserWindow())) << "hidden with its page kept";
        EXPECT_TRUE(IsShown(L"session_layout"));
        // The browser goes by itself: the next module needs a new one.
        ASSERT_TRUE(cef_test::CloseBrowser(BrowserId(), true));
      })
      .WaitFor("the browser closed", [] { return MainBrowserClient->IsClosed(); })
      .Do("a module after the close", [] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"calendar_btn"));
        ASSERT_TRUE(cef_test::Flush());
        // Once the old browser is closed, the next module creates a second browser that loads its
        // page directly instead of switching by script.
        ASSERT_EQ(cef_test::Browsers().size(), 2u);
        EXPECT_EQ(cef_test::Browser(cef_test::Browsers().back()).url, L"https://demo.corvanel.test/calendar");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndModulesTest, TheBrowserFollowsItsAreaStaysPutWhileItIsHiddenAndFillsAMaximisedWindow) {
  StepRunner script;
  WaitForFilledList(script)
      .Do("the task page", [] { ASSERT_TRUE(Testing::Click(MainWindow(), L"task_btn")); })
      .WaitFor("the browser on its area", [] { return BrowserOnItsArea(); })
      .Do("hide the area and resize", [] {
        const RECT placed = ChildRect(BrowserWindow());
        // The placement last given to the browser is the one it holds.
        EXPECT_TRUE(SameRect(mireloomwnd::MainBrowserRect, placed));
        // The area is hidden: it has no height until the page comes back.
        Control(L"BrowserClientLayout")->SetVisible(false);
        // Resized while the area is hidden, the browser must not follow the zero-height area.
        SetWindowPos(MainWindow(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Runs pending layout so the area's position reflects the new size.
        Testing::PumpPending();
        ASSERT_EQ(LayoutArea().bottom - LayoutArea().top, 0);
        EXPECT_TRUE(SameRect(ChildRect(BrowserWindow()), placed)) << "kept at the last placement";
        Control(L"BrowserClientLayout")->SetVisible(true);
        ShowWindow(MainWindow(), SW_MAXIMIZE);
      })
      .WaitFor("placed in the maximised window", [] {
        // All three hold only after the maximised layout has run.
        return IsZoomed(MainWindow()) && LayoutArea().bottom > LayoutArea().top &&
               SameRect(mireloomwnd::MainBrowserRect, ChildRect(BrowserWindow()));
      })
      .Do("the edges", [] {
        RECT window = {};
        GetWindowRect(MainWindow(), &window);
        const RECT area = LayoutArea();
        const RECT placed = ChildRect(BrowserWindow());
        EXPECT_EQ(placed.left, area.left);
        EXPECT_EQ(placed.top, area.top);
        // The right edge lies 65 past the window's width minus area.left: e.g. a 1936-wide window
        // with area.left 70 expects 1931.
        EXPECT_EQ(placed.right, (window.right - window.left) - area.left + 65);
        // The bottom is the window's height minus area.top: e.g. 1056 tall with the area at 60
        // expects 996.
        EXPECT_EQ(placed.bottom, (window.bottom - window.top) - area.top);
        CloseMainWindow();
      });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
