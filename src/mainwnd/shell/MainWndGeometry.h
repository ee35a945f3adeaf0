#pragma once

// Where the main window puts what it opens.

#include <windows.h>

#include "app/frame/WindowManager.h"

namespace mireloomwnd {

inline constexpr int kSideCardWidth = 320;

// A side card (member card, channel members, file list) covers the right-hand
// 320 pixels of the main window below its top 30, at 100%; `dpi` is the
// main window's display scale.
[[nodiscard]] Placement SideCardPlacement(const RECT& mainWindow, UINT dpi = 96);
// The emoji picker (432 x 236 at 100%) stands right above its button, centred
// on the button's left edge; the button's rectangle is in screen coordinates.
[[nodiscard]] POINT EmojiPickerPosition(const RECT& buttonOnScreen, UINT dpi = 96);

}  // namespace mireloomwnd
