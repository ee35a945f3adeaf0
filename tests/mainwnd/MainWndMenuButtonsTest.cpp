// The buttons that open the popup menus, each at the point of its click.

#include "duilib/testing.h"
#include "MainWndFixture.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;

// The click point of a control (its centre) on the screen.
POINT CentreOnScreen(const wchar_t* name) {
  // GetPos is in the main window's client coordinates; e.g. a rect from 10,20 to 31,41 gives 20,30
  // after integer halving, then is shifted to the screen.
  const RECT rect = MainWindowTest::Control(name)->GetPos();
  POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(MainWindowTest::MainWindow(), &point);
  return point;
}

class MainWndMenuButtonsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // The base closes every window first, so any menu window still counted here never deleted
    // itself.
    MainWindowTest::TearDown();
    EXPECT_EQ(DuiLib::Testing::LiveAutoDeleteWindowCount(), 0u) << "every menu freed itself";
  }
};

TEST_F(MainWndMenuButtonsTest, EachButtonOpensItsMenuWhereItWasClicked) {
  struct Opening {
    const wchar_t* button;
    const wchar_t* menu;
    // An upward menu hangs above the click, so its bottom edge, not its top, sits at the click's
    // y.
    bool upwards;
  };
  const Opening openings[] = {{L"team_menu_btn", L"TeamMenuWnd", false},
                              {L"personal_menu_btn", L"PersonalMenuWnd", true},
                              {L"im_or_channel_btn", L"ImOrChannelMenuWnd", false},
                              {L"applications_btn", L"ApplicationsMenuWnd", false}};
  StepRunner script;
  WaitForFilledList(script).Do("open and close each", [&] {
    for (const Opening& opening : openings) {
      const POINT click = CentreOnScreen(opening.button);
      ASSERT_TRUE(Testing::Click(MainWindow(), opening.button));
      HWND menu = FindOwnWindow(opening.menu);
      ASSERT_NE(menu, nullptr) << opening.menu;
      RECT rect = {};
      GetWindowRect(menu, &rect);
      EXPECT_EQ(rect.left, click.x) << opening.menu;
      EXPECT_EQ(opening.upwards ? rect.bottom : rect.top, click.y) << opening.menu;
      // Clicking back into the main window takes the menu's focus away.
      SetFocus(MainWindow());
      // Focus moved back to the main window makes the menu close itself; PumpUntil runs the queue
      // for up to 5000 until its window is gone.
      ASSERT_TRUE(Testing::PumpUntil([&] { return !IsWindow(menu); }, 5000)) << opening.menu;
    }
    ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
    // The same button opens a menu chosen by the open conversation: a channel here, an IM below.
    ASSERT_TRUE(Testing::Click(MainWindow(), L"drop_down_btn"));
    EXPECT_NE(FindOwnWindow(L"GroupDropDownMenuWnd"), nullptr);
    SetFocus(MainWindow());
    ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
    ASSERT_TRUE(Testing::Click(MainWindow(), L"drop_down_btn"));
    EXPECT_NE(FindOwnWindow(L"ImDropDownMenuWnd"), nullptr);
    // The last menu is still open; closing the main window must free it too, as TearDown checks.
    CloseMainWindow();
  });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
