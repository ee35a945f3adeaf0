/*
 * Works out where the main window places a side card and the emoji picker, and where a stored
 * window rectangle should be restored. Every size given at 100% is scaled to the window's display
 * with MulDiv(value, dpi, 96). NormalPositionOnNearestMonitor moves a workspace rectangle into
 * screen coordinates and checks it against the nearest monitor's work area with KeptOnWorkArea,
 * then moves it back. NormalRectAtScale keeps the top left corner and rescales only the size.
 */
#include "mainwnd/shell/MainWndGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mireloomwnd {

namespace {

constexpr int kSideCardTopMargin = 30;
constexpr int kEmojiPickerWidth = 432;
constexpr int kEmojiPickerHeight = 236;

}  // namespace

Placement SideCardPlacement(const RECT& mainWindow, int headerBottom, UINT dpi) {
  const int windowHeight = mainWindow.bottom - mainWindow.top;
  const bool known = headerBottom > 0 && headerBottom < windowHeight;
  // A header bottom of zero or below the window falls back to the margin: at 144 dpi, MulDiv(30,
  // 144, 96) gives 45.
  const int top = known ? headerBottom : MulDiv(kSideCardTopMargin, static_cast<int>(dpi), 96);
  Placement placement;
  // At 144 dpi the card is 480 pixels wide, so its left edge is the window's right edge minus 480.
  placement.x = mainWindow.right - MulDiv(kSideCardWidth, static_cast<int>(dpi), 96);
  placement.y = mainWindow.top + top;
  placement.height = windowHeight - top;
  return placement;
}

POINT EmojiPickerPosition(const RECT& buttonOnScreen, UINT dpi) {
  // At 96 dpi, a button whose top left is at (500, 800) puts the picker at (284, 564).
  return {buttonOnScreen.left - MulDiv(kEmojiPickerWidth / 2, static_cast<int>(dpi), 96),
          buttonOnScreen.top - MulDiv(kEmojiPickerHeight, static_cast<int>(dpi), 96)};
}

RECT KeptOnWorkArea(const RECT& window, const RECT& workArea) {
  // Read from a file: the corners may be anything, their distance too.
  const int64_t width = int64_t{window.right} - window.left;
  const int64_t height = int64_t{window.bottom} - window.top;
  if (width <= 0 || height <= 0 || workArea.right <= workArea.left || workArea.bottom <= workArea.top) return window;
  RECT visible = {};
  // Areas as doubles: the product of two such distances overflows 64 bits.
  const double shown = IntersectRect(&visible, &window, &workArea)
                           ? double(visible.right - visible.left) * double(visible.bottom - visible.top)
                           : 0.0;
  // For example, a 100 x 100 window with 60 x 100 of it on the work area shows 6000, and 2 * 6000
  // >= 10000, so it stays where it is.
  if (2 * shown >= double(width) * double(height)) return window;
  // Capping the size at the work area's size keeps each clamp's upper bound at or above its lower
  // bound.
  const LONG keptWidth = static_cast<LONG>(std::min<int64_t>(width, workArea.right - workArea.left));
  const LONG keptHeight = static_cast<LONG>(std::min<int64_t>(height, workArea.bottom - workArea.top));
  const LONG left = std::clamp(window.left, workArea.left, workArea.right - keptWidth);
  const LONG top = std::clamp(window.top, workArea.top, workArea.bottom - keptHeight);
  return {left, top, left + keptWidth, top + keptHeight};
}

RECT NormalPositionOnNearestMonitor(const RECT& workspaceRect) {
  // Workspace coordinates start at the primary monitor's work area.
  MONITORINFO primary = {sizeof primary};
  if (!GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) return workspaceRect;
  // With a 40-pixel taskbar on the primary monitor's left, dx is 40.
  const LONG dx = primary.rcWork.left - primary.rcMonitor.left;
  const LONG dy = primary.rcWork.top - primary.rcMonitor.top;
  RECT screen = workspaceRect;
  OffsetRect(&screen, dx, dy);
  MONITORINFO nearest = {sizeof nearest};
  if (!GetMonitorInfoW(MonitorFromRect(&screen, MONITOR_DEFAULTTONEAREST), &nearest)) return workspaceRect;
  RECT kept = KeptOnWorkArea(screen, nearest.rcWork);
  OffsetRect(&kept, -dx, -dy);
  return kept;
}

RECT NormalRectAtScale(const RECT& normal, UINT fromDpi, UINT toDpi) {
  if (fromDpi == 0 || toDpi == 0 || fromDpi == toDpi) return normal;
  // Read from a file: a rectangle no screen could hold is left as it is.
  constexpr int64_t kLargest = 1 << 20;
  const int64_t width = int64_t{normal.right} - normal.left;
  const int64_t height = int64_t{normal.bottom} - normal.top;
  if (width <= 0 || height <= 0 || width > kLargest || height > kLargest || std::abs(int64_t{normal.left}) > kLargest ||
      std::abs(int64_t{normal.top}) > kLargest) {
    return normal;
  }
  // Going from 96 to 144 dpi, a width of 800 becomes 1200.
  const LONG scaledWidth = MulDiv(static_cast<int>(width), static_cast<int>(toDpi), static_cast<int>(fromDpi));
  const LONG scaledHeight = MulDiv(static_cast<int>(height), static_cast<int>(toDpi), static_cast<int>(fromDpi));
  // A size scaled down to zero, or MulDiv's -1 on overflow, leaves the rectangle as it was.
  if (scaledWidth <= 0 || scaledHeight <= 0) return normal;
  return {normal.left, normal.top, normal.left + scaledWidth, normal.top + scaledHeight};
}

}  // namespace mireloomwnd
