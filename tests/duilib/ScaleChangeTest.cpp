// A window that is moved to a display of another scale while open takes the
// system's rectangle, and lays out, measures and draws at the new scale; moved
// back, it is as it was.

#include <gtest/gtest.h>

#include "TestWindow.h"
#include "WindowFixture.h"

namespace duilib_test {
namespace {

using namespace DuiLib;

using ScaleChangeTest = WindowTest;

constexpr UINT kDpiChanged = 0x02E0;

struct Look {
  RECT window;
  LONG fixedWidth;
  LONG fontHeight;
  LONG captionBottom;
};

Look LookOf(TestWindow& window) {
  CPaintManagerUI& manager = window.Manager();
  manager.UpdateLayout();
  Look look = {};
  GetWindowRect(window.GetHWND(), &look.window);
  const RECT fixed = window.Find(L"fixed")->GetPos();
  look.fixedWidth = fixed.right - fixed.left;
  look.fontHeight = manager.GetFontInfo(0)->tm.tmHeight;
  look.captionBottom = manager.GetCaptionRect().bottom;
  return look;
}

void MoveToScale(HWND hwnd, UINT dpi, RECT suggested) {
  SendMessageW(hwnd, kDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST_F(ScaleChangeTest, AWindowFollowsAChangeOfScaleAndComesBackAsItWas) {
  TestWindow window(Skin(LR"(<Font id="0" name="Tahoma" size="14" default="true"/>
      <HorizontalLayout bkcolor="#FFFFFFFF">
        <Control name="fixed" width="50" bkcolor="#FF204080"/>
        <Label name="text" text="Wg" bkimage="file='missing.png' dest='0,0,8,8'"/>
      </HorizontalLayout>)", L"size=\"200,100\" caption=\"0,0,0,30\""));
  HWND hwnd = window.CreatePopup();
  ASSERT_NE(hwnd, nullptr);
  const Look before = LookOf(window);
  ASSERT_EQ(before.fixedWidth, 50);

  // The system's rectangle for the new scale, elsewhere on the screen.
  MoveToScale(hwnd, 192, RECT{100, 60, 100 + 400, 60 + 200});
  const Look doubled = LookOf(window);
  EXPECT_EQ(window.Manager().GetDpi(), 192u);
  EXPECT_EQ(doubled.window.left, 100);
  EXPECT_EQ(doubled.window.right - doubled.window.left, 400);
  EXPECT_EQ(doubled.window.bottom - doubled.window.top, 200);
  EXPECT_EQ(doubled.fixedWidth, 100);
  EXPECT_EQ(doubled.captionBottom, 60);
  EXPECT_NEAR(doubled.fontHeight, 2 * before.fontHeight, 2) << "the fonts are made again at the new scale";
  HBITMAP shot = Testing::RenderWindow(hwnd);
  EXPECT_EQ(Testing::PixelAt(shot, 99, 50), 0x204080u) << "painted at the new layout";
  EXPECT_EQ(Testing::PixelAt(shot, 101, 50), 0xFFFFFFu);
  DeleteObject(shot);

  MoveToScale(hwnd, 96, before.window);
  const Look back = LookOf(window);
  EXPECT_TRUE(EqualRect(&back.window, &before.window));
  EXPECT_EQ(back.fixedWidth, before.fixedWidth);
  EXPECT_EQ(back.fontHeight, before.fontHeight);
  EXPECT_EQ(back.captionBottom, before.captionBottom);
}

}  // namespace
}  // namespace duilib_test
