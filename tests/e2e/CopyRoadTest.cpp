// The real program's message texts under the mouse as a user works them:
// a word double-clicked and copied, with Ctrl+C and with the menu's Copy,
// lands on the clipboard and the program goes on.

#include <string>

#include "ProgramRoad.h"
#include "support/Clipboard.h"

namespace e2e {
namespace {

// The general channel, first in the list by the demo's times.
constexpr int kGeneralItem = 0;
// In the main window at its first size, once the general channel is open and
// scrolled to its end: a point on the first character of its last message's
// text, the last paragraph of the view, and of the message above it.
constexpr POINT kLastMessageText = {422, 534};
constexpr wchar_t kLastMessageWord[] = L"报销单请在本周内交给我";
constexpr POINT kMessageAboveText = {422, 484};
constexpr wchar_t kMessageAboveWord[] = L"收到";
constexpr POINT kChatInput = {700, 640};

// Mouse buttons as the mouse sends them, at a point of the window's client
// area: the program sees them as a user's, double clicks included.
void SendButtons(HWND window, POINT client, std::initializer_list<DWORD> buttons) {
  ClientToScreen(window, &client);
  // Each event carries the point: the pointer's own position is the
  // server's to update and may lag behind.
  const LONG x = MulDiv(client.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  const LONG y = MulDiv(client.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  const auto send = [x, y](DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
  };
  // The pointer rests before it presses, as a hand's does.
  send(0);
  Sleep(300);
  for (DWORD button : buttons) {
    send(button);
    Sleep(30);
  }
}

void DoubleClick(HWND window, POINT client) {
  SendButtons(window, client, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  Sleep(300);
}

void PressCtrlC() {
  INPUT input[4] = {};
  const WORD keys[4] = {VK_CONTROL, 'C', 'C', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    input[i].type = INPUT_KEYBOARD;
    input[i].ki.wVk = keys[i];
    input[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(4, input, sizeof(INPUT));
}

bool ClipboardHolds(const std::wstring& text) {
  return WaitUntil([&] { return test_support::ClipboardText() == text; }, 5000);
}

class CopyRoadTest : public ProgramRoadTest {};

TEST_F(CopyRoadTest, ADoubleClickedWordIsCopiedAndTheProgramGoesOn) {
  ProgramDriver program;
  HWND main = StartSignedInAsZhou(program, L"70-team.png");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(OpenChatInput(main, SessionItem(kGeneralItem)), nullptr);
  // A click of the mouse's own into the input: the click sent there to open
  // it pressed the button in the input's window without letting it go.
  SendButtons(main, kChatInput, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});

  // The last word of the view's last paragraph, then Ctrl+C.
  ASSERT_TRUE(test_support::PutOnClipboard(L"before"));
  DoubleClick(main, kLastMessageText);
  EXPECT_TRUE(SaveScreenshot(main, Shot(L"71-word-double-clicked.png")));
  PressCtrlC();
  EXPECT_TRUE(ClipboardHolds(kLastMessageWord)) << testing::PrintToString(test_support::ClipboardText());

  // A word of another message, then the menu's Copy, chosen by keys.
  DoubleClick(main, kMessageAboveText);
  SendButtons(main, kMessageAboveText, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
  Sleep(500);
  ProgramDriver::PressKeys({VK_DOWN, VK_RETURN});
  EXPECT_TRUE(ClipboardHolds(kMessageAboveWord)) << testing::PrintToString(test_support::ClipboardText());

  // The program still answers, and ends as it should.
  CloseMainWindow(main);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
