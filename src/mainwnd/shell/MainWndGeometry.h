#pragma once

// Where the main window puts what it opens.

#include <windows.h>

#include "app/frame/WindowManager.h"

namespace mireloomwnd {

inline constexpr int kSideCardWidth = 320;

// A side card (member card, channel members, file list) covers the right-hand
// 320 pixels (at 100%) of the main window below its header, whose tools and
// caption buttons stay usable: `headerBottom` is where the header ends, from
// the window's top, in the window's pixels (30 at 100% when it is not known);
// `dpi` is the main window's display scale.
[[nodiscard]] Placement SideCardPlacement(const RECT& mainWindow, int headerBottom, UINT dpi = 96);
// The emoji picker (432 x 236 at 100%) stands right above its button, centred
// on the button's left edge; the button's rectangle is in screen coordinates.
[[nodiscard]] POINT EmojiPickerPosition(const RECT& buttonOnScreen, UINT dpi = 96);
// A window rectangle that lies mostly (half its area or more) in the work
// area is kept; any other is moved, and shrunk when larger, to lie wholly in
// it: a placement stored on a monitor that is gone, or dragged off the
// screen, comes back where the user can reach it.
[[nodiscard]] RECT KeptOnWorkArea(const RECT& window, const RECT& workArea);
// The same for a window placement's normal rectangle (in workspace
// coordinates), against the work area of the monitor nearest to it.
[[nodiscard]] RECT NormalPositionOnNearestMonitor(const RECT& workspaceRect);

// The main window's normal rectangle is stored with its size at 100%, as it
// was before the program followed the display's scale: restored on a display
// of another scale it keeps its place and shows as large as it was left.
// The rectangle with its top left kept and its size taken from one scale to
// the other.
[[nodiscard]] RECT NormalRectAtScale(const RECT& normal, UINT fromDpi, UINT toDpi);

}  // namespace mireloomwnd
