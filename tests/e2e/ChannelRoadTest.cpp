// The real program: channels opened from "Browse channels". A channel joined
// there opens with the history the join brought, and a joined channel's row
// opens that channel in the main window.

#include <gtest/gtest.h>

#include <vector>

#include "ProgramRoad.h"

namespace e2e {
namespace {

// In the main window's client area: the "+" of the conversation list. In its
// menu: "Join a channel". In the dialog: its first row, at the row's name
// and at its join button.
constexpr POINT kAddButton = {287, 28};
constexpr POINT kJoinMenuItem = {85, 62};
constexpr POINT kFirstRowName = {190, 131};
constexpr POINT kFirstRowJoin = {409, 131};
// The start of the chat header's title.
constexpr RECT kTitle = {336, 20, 420, 36};

std::vector<COLORREF> TitlePixels(HWND main) {
  std::vector<COLORREF> pixels;
  for (LONG y = kTitle.top; y < kTitle.bottom; y += 2) {
    for (LONG x = kTitle.left; x < kTitle.right; x += 2) pixels.push_back(ScreenPixel(main, {x, y}));
  }
  return pixels;
}

class ChannelRoadTest : public ProgramRoadTest {
 protected:
  // Opens "Browse channels", narrows it with the search and clicks the only
  // row left at the point.
  static void ClickOnlyRow(ProgramDriver& program, HWND main, const wchar_t* search, POINT point) {
    ProgramDriver::ClickAt(main, kAddButton.x, kAddButton.y);
    HWND menu = program.WaitForWindow(L"ImOrChannelMenuWnd", nullptr);
    ASSERT_NE(menu, nullptr) << "no menu";
    ProgramDriver::ClickAt(menu, kJoinMenuItem.x, kJoinMenuItem.y);
    HWND dialog = program.WaitForWindow(L"JoinChannelWnd", nullptr);
    ASSERT_NE(dialog, nullptr) << "no channel dialog";
    ASSERT_TRUE(ProgramDriver::TypeIntoFocus(dialog, search)) << "the dialog opened without the caret in its search";
    Sleep(200);
    ProgramDriver::ClickAt(dialog, point.x, point.y);
    ASSERT_TRUE(program.WaitForWindowGone(L"JoinChannelWnd")) << "the dialog stayed";
  }

  // Waits until the main window shows another conversation than the title
  // says, with messages in its view.
  static bool WaitForOtherConversation(HWND main, const std::vector<COLORREF>& before) {
    return WaitUntil([&] { return TitlePixels(main) != before && ShowsOpenConversation(main); }, 15000);
  }
};

TEST_F(ChannelRoadTest, AJoinedChannelOpensWithItsHistoryAndAJoinedRowOpensItsChannel) {
  ProgramDriver program;
  HWND main = StartSignedInAsZhou(program, L"20-team.png");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([main] { return ShowsOpenConversation(main); }, 15000)) << "no conversation open";

  std::vector<COLORREF> title = TitlePixels(main);
  ASSERT_NO_FATAL_FAILURE(ClickOnlyRow(program, main, L"闲", kFirstRowJoin));
  EXPECT_TRUE(WaitForOtherConversation(main, title)) << "the joined channel did not open with its history";
  EXPECT_TRUE(SaveScreenshot(main, Shot(L"21-joined-channel.png")));

  // A channel zhou is a member of but had closed: its row opens it again.
  title = TitlePixels(main);
  ASSERT_NO_FATAL_FAILURE(ClickOnlyRow(program, main, L"设", kFirstRowName));
  EXPECT_TRUE(WaitForOtherConversation(main, title)) << "the joined channel's row opened nothing";
  EXPECT_TRUE(SaveScreenshot(main, Shot(L"22-reopened-channel.png")));

  CloseMainWindow(main);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
