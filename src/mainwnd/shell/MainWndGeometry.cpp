#include "mainwnd/shell/MainWndGeometry.h"

namespace mireloomwnd {

namespace {

constexpr int kSideCardTopMargin = 30;
constexpr int kEmojiPickerWidth = 432;
constexpr int kEmojiPickerHeight = 236;

}  // namespace

Placement SideCardPlacement(const RECT& mainWindow, UINT dpi) {
  const int margin = MulDiv(kSideCardTopMargin, static_cast<int>(dpi), 96);
  Placement placement;
  placement.x = mainWindow.right - MulDiv(kSideCardWidth, static_cast<int>(dpi), 96);
  placement.y = mainWindow.top + margin;
  placement.height = (mainWindow.bottom - mainWindow.top) - margin;
  return placement;
}

POINT EmojiPickerPosition(const RECT& buttonOnScreen, UINT dpi) {
  return {buttonOnScreen.left - MulDiv(kEmojiPickerWidth / 2, static_cast<int>(dpi), 96),
          buttonOnScreen.top - MulDiv(kEmojiPickerHeight, static_cast<int>(dpi), 96)};
}

}  // namespace mireloomwnd
