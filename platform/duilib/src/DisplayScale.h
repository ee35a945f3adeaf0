#pragma once

// The display scale a window starts at, read from the system once per window.

#include <windows.h>

namespace DuiLib::detail {

// The scale (dots per inch) of the monitor the window is on: 96 at 100%.
// A process that declared no awareness is told 96 by the system.
UINT WindowDpi(HWND hWnd);

// Tests build windows at a chosen scale: every window made while it is set
// starts at it, 0 clears it.
void SetDpiOverride(UINT dpi);

}  // namespace DuiLib::detail
