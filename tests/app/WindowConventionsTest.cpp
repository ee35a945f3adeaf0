// A window written as the conventions say, and the shadow it carries.

#include <gtest/gtest.h>

#include "app/storage/SkinPaths.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/WindowConventions.h"
#include "app/ui/WndShadow.h"
#include "AppWindowFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace mireloomwnd;
using namespace DuiLib;

// ExampleWnd's HandleMessage counts this message and returns before the base class sees it.
constexpr UINT kRefreshMessage = kFirstWindowMessage;

// The shape every client window has.
class ExampleWnd : public WindowImplBase {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ExampleWnd"; }
  CDuiString GetSkinFolder() override { return SkinFolder(); }
  CDuiString GetSkinFile() override { return L"skin_example_wnd.xml"; }
  // Without a shadow, the base class creates the window as usual. With sidePanel set, the panel
  // path uses that rectangle; otherwise the shadow is attached during creation.
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    if (!withShadow) return WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    if (sidePanel) return CreateSidePanel(*this, m_shadow, *sidePanel, uMsg, wParam, lParam, bHandled);
    return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
  }
  void InitWindow() override {
    // Each entry names a control, a text key and where the text goes, the text itself by default.
    // The last entry names a control the skin lacks, and the window must still build.
    ApplyTexts(m_PaintManager, {{L"title", "ExampleTitle"},
                                {L"name_edit", "NameTip", TextTarget::TipValue},
                                {L"save_btn", "Save"},
                                {L"save_btn", "SaveTips", TextTarget::ToolTip},
                                {L"no_such_control", "Save"}});
  }
  // Clicks on save_btn are counted and swallowed; every other notification, closebtn included,
  // reaches the base class.
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"click") {
      if (msg.pSender->GetName() == L"save_btn") {
        ++saves;
        return;
      }
    }
    WindowImplBase::Notify(msg);
  }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == kRefreshMessage) {
      ++refreshes;
      return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  }
  CWndShadow& Shadow() { return m_shadow; }
  CPaintManagerUI& Manager() { return m_PaintManager; }
  int saves = 0;
  int refreshes = 0;
  bool withShadow = true;
  // When set, OnCreate takes the side-panel path with this rectangle, so the pointed-to RECT must
  // outlive Create.
  const RECT* sidePanel = nullptr;

 private:
  CWndShadow m_shadow;
};

class ConventionsTest : public AppWindowTest {
 protected:
  // Lays out a bin folder with the skin two levels away, then moves the working directory into bin
  // and resolves the skin folder from it. The global StringTable is saved before the test's texts
  // are added.
  void SetUp() override {
    AppWindowTest::SetUp();
    // dist/bin is the working directory; the skin is at ../Mireloom/skin.
    CreateDirectoryW((m_root / L"bin").c_str(), nullptr);
    CreateDirectoryW((m_root / L"Mireloom").c_str(), nullptr);
    CreateDirectoryW((m_root / L"Mireloom\\skin").c_str(), nullptr);
    ASSERT_TRUE(test_support::WriteFileBytes(m_root / L"Mireloom\\skin\\skin_example_wnd.xml", u8R"(
      <Window size="360,200" caption="0,0,0,40" roundcorner="6,6">
        <Font id="0" name="微软雅黑" size="13" default="true"/>
        <VerticalLayout bkcolor="#FFFFFFFF" inset="16,0,16,16">
          <HorizontalLayout height="40"><Label name="title" font="0"/><Button name="closebtn" width="28"/></HorizontalLayout>
          <Edit name="name_edit" height="30" bordercolor="#FFDDDDDD"/>
          <Control/>
          <HorizontalLayout height="32"><Control/><Button name="save_btn" width="88" bkcolor="#FF2D8CF0" textcolor="#FFFFFFFF"/></HorizontalLayout>
        </VerticalLayout>
      </Window>)"));
    GetCurrentDirectoryW(MAX_PATH, m_previous);
    SetCurrentDirectoryW((m_root / L"bin").c_str());
    ResolveSkinFolder(m_root / L"bin");
    m_savedTable = StringTable;
    // SaveTips is not added, so the tooltip shows what a missing key gives.
    StringTable["ExampleTitle"] = u8"设置名称";
    StringTable["NameTip"] = u8"请输入名称";
    StringTable["Save"] = u8"保存";
  }
  // Puts back, in this order, the old working directory, a skin folder resolved without an
  // argument, and the saved table.
  void TearDown() override {
    SetCurrentDirectoryW(m_previous);
    ResolveSkinFolder();
    StringTable = m_savedTable;
    AppWindowTest::TearDown();
  }
  test_support::TempFolder m_root;
  wchar_t m_previous[MAX_PATH] = {};
  std::map<std::string, std::string> m_savedTable;
};

TEST_F(ConventionsTest, AWindowWrittenByTheConventionsIsBuiltTextedAndShadowed) {
  ExampleWnd window;
  HWND hwnd = window.Create(nullptr, L"示例", kDialogStyle, kWindowExStyle);
  ASSERT_NE(hwnd, nullptr);
  window.CenterWindow();
  // Finding the window by class and title confirms the class name from GetWindowClassName and the
  // title passed to Create.
  EXPECT_EQ(FindWindowW(L"ExampleWnd", L"示例"), hwnd);

  EXPECT_EQ(window.Manager().FindControl(L"title")->GetText(), L"设置名称");
  EXPECT_EQ(static_cast<CEditUI*>(window.Manager().FindControl(L"name_edit"))->GetTipValue(), L"请输入名称");
  EXPECT_EQ(window.Manager().FindControl(L"name_edit")->GetText(), L"") << "the tip is not text";
  EXPECT_EQ(window.Manager().FindControl(L"save_btn")->GetText(), L"保存");
  EXPECT_EQ(window.Manager().FindControl(L"save_btn")->GetToolTip(), L"") << "a missing key gives an empty text";

  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  HWND shadow = window.Shadow().GetShadowWindow();
  ASSERT_TRUE(IsWindow(shadow));
  // The shadow is a separate window owned by the main one, so Windows destroys it along with its
  // owner.
  EXPECT_EQ(GetWindow(shadow, GW_OWNER), hwnd);
  // Size 4 and no horizontal offset are what the shadow is given when created with its window.
  EXPECT_EQ(window.Shadow().GetParams().size, 4);
  EXPECT_EQ(window.Shadow().GetParams().xOffset, 0);
  EXPECT_TRUE(window.Shadow().GetStatus() & CWndShadow::kShown);

  SendMessageW(hwnd, kRefreshMessage, 0, 0);
  EXPECT_EQ(window.refreshes, 1);
  // The clicks are posted so they run inside ShowModal's loop, which does not return until the
  // window closes.
  Testing::PostToLoop([&] {
    Testing::Click(hwnd, L"save_btn");
    Testing::Click(hwnd, L"closebtn");
  });
  // Closing through closebtn ends the modal loop with IDOK, after exactly one counted save.
  EXPECT_EQ(window.ShowModal(), static_cast<UINT>(IDOK));
  EXPECT_EQ(window.saves, 1);
  EXPECT_FALSE(IsWindow(shadow)) << "the shadow goes with its window";
}

// A file dialog may leave the working directory anywhere while the program
// runs: the skin, the language files and the sound stay where start-up found them.
TEST_F(ConventionsTest, SkinTextsAndSoundStayWhereStartUpFoundThemWhenTheWorkingDirectoryMoves) {
  const std::wstring skin = m_root / L"Mireloom\\skin";
  // Leaving bin before the window exists shows that the skin folder was fixed in SetUp and is not
  // looked up again at creation.
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  ExampleWnd window;
  HWND hwnd = window.Create(nullptr, L"示例", kDialogStyle, kWindowExStyle);
  ASSERT_NE(hwnd, nullptr) << "the skin was looked for under the new working directory";
  EXPECT_EQ(window.Manager().FindControl(L"save_btn")->GetText(), L"保存");
  DestroyWindow(hwnd);
  // A stored 3 always picks English, and the path must lie inside the resolved skin folder, not
  // under the new working directory.
  EXPECT_EQ(AnsiToWide(LanguageFileFor(3, 0)), skin + L"\\i18n\\english.xml");
  EXPECT_EQ(MessageSoundPath(), skin + L"\\sound\\knock_brush.wav");
}

// Whoever starts the program chooses its working directory: a skin planted
// beside that one is never read; the program's own folder decides.
TEST_F(ConventionsTest, TheSkinIsFoundBesideTheProgramWhateverTheWorkingDirectory) {
  wchar_t program[MAX_PATH] = L"";
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  wchar_t expected[MAX_PATH] = L"";
  // Up from the program file to its folder, up once more, then into the skin folder there.
  ASSERT_GT(GetFullPathNameW((std::wstring(program) + L"\\..\\..\\Mireloom\\skin").c_str(), MAX_PATH, expected, nullptr), 0u);
  // With no argument the folder comes from the module path. The working directory still holds the
  // temp bin folder with its planted skin, which must be ignored.
  ResolveSkinFolder();  // the working directory is the planted program's bin folder
  EXPECT_EQ(SkinFolder(), expected);
  EXPECT_EQ(MessageSoundPath(), std::wstring(expected) + L"\\sound\\knock_brush.wav");
}

TEST_F(ConventionsTest, ASidePanelTakesItsOpenersRectangleAndKeepsItsStyle) {
  const RECT placement = {50, 60, 370, 460};
  ExampleWnd window;
  window.sidePanel = &placement;
  // Created at the placement's corner and size, which the window keeps over the 360 width given by
  // its skin.
  HWND hwnd = window.Create(nullptr, L"示例", kDialogStyle, kWindowExStyle, 50, 60, 320, 400);
  ASSERT_NE(hwnd, nullptr);
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 320) << "not the skin's 360";
  EXPECT_EQ(rect.bottom - rect.top, 400);
  // Unlike the plain shadow path, the side panel keeps WS_CAPTION from the style it was given.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_TRUE(IsWindow(window.Shadow().GetShadowWindow()));
  DestroyWindow(hwnd);
}

TEST_F(ConventionsTest, TheShadowHidesWhenMaximisedAndReturnsOnRestore) {
  ExampleWnd window;
  HWND hwnd = window.Create(nullptr, L"示例", kOverlappedStyle, kWindowExStyle);
  ASSERT_NE(hwnd, nullptr);
  HWND shadow = window.Shadow().GetShadowWindow();
  ASSERT_TRUE(IsWindowVisible(shadow));
  // Maximising hides the shadow window and clears its kShown bit; restoring sets both back.
  ShowWindow(hwnd, SW_MAXIMIZE);
  EXPECT_FALSE(IsWindowVisible(shadow));
  EXPECT_FALSE(window.Shadow().GetStatus() & CWndShadow::kShown);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(shadow));
  EXPECT_TRUE(window.Shadow().GetStatus() & CWndShadow::kShown);
  // Following the window.
  SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT rc;
  GetWindowRect(shadow, &rc);
  // The shadow sits four pixels out on the left and top: 100 - 4 and 120 - 4.
  EXPECT_EQ(rc.left, 96);
  EXPECT_EQ(rc.top, 116);
}

TEST_F(ConventionsTest, ShadowValuesOutsideTheirRangeChangeNothing) {
  // The shadow window class is registered once, so another call in the same process reports false.
  EXPECT_FALSE(CWndShadow::Initialize(GetModuleHandleW(nullptr))) << "once per process";
  CWndShadow shadow;
  // Rejected values leave a fresh object's defaults of size 0 and vertical offset 5, while -20 and
  // 20, the ends of the span, are accepted.
  EXPECT_FALSE(shadow.SetSize(21));
  EXPECT_FALSE(shadow.SetPosition(0, -21));
  EXPECT_EQ(shadow.GetParams().size, 0);
  EXPECT_EQ(shadow.GetParams().yOffset, 5);
  EXPECT_TRUE(shadow.SetSize(-20));
  EXPECT_TRUE(shadow.SetPosition(20, -20));

  // On a shown tiny window a size of -20 leaves nothing to draw, safely.
  ExampleWnd window;
  HWND hwnd = window.Create(nullptr, L"tiny", kDialogStyle, kWindowExStyle);
  ASSERT_NE(hwnd, nullptr);
  // A 12 by 9 window is smaller than the 20 pixels a size of -20 takes inward.
  SetWindowPos(hwnd, nullptr, 0, 0, 12, 9, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(window.Shadow().SetSize(-20));
  EXPECT_TRUE(window.Shadow().SetPosition(-20, 20));
  // Pumping lets any queued shadow repaint run against the tiny window before the test ends.
  Testing::PumpPending();
}

TEST_F(ConventionsTest, AShadowObjectDestroyedBeforeItsWindowDetachesFromIt) {
  ExampleWnd window;
  window.withShadow = false;
  HWND hwnd = window.Create(nullptr, L"示例", kDialogStyle, kWindowExStyle);
  auto shadow = std::make_unique<CWndShadow>();
  // withShadow is false, so this is the first shadow attached to the window.
  AttachShadow(*shadow, hwnd);
  HWND shadowWindow = shadow->GetShadowWindow();
  ASSERT_TRUE(IsWindow(shadowWindow));
  CWndShadow second;
  AttachShadow(second, hwnd);
  // A second attach to a window that already has a shadow is refused, and the second object's
  // shadow window reads as (HWND)-1.
  EXPECT_EQ(second.GetShadowWindow(), reinterpret_cast<HWND>(-1)) << "one shadow per window";
  // Destroying the CWndShadow destroys its shadow window while the main window is still alive.
  shadow.reset();
  EXPECT_FALSE(IsWindow(shadowWindow));
  // The window still works and is destroyed without reaching the dead shadow.
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
  Testing::PumpPending();
  DestroyWindow(hwnd);
  // The main window must be destroyed normally after its shadow object is gone.
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
