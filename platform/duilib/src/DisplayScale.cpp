/*
 * Finds the dots per inch of a window. A set override comes first, then GetDpiForWindow when the
 * system has it, then the screen's vertical resolution, and 96 when nothing else is available.
 */
#include "DisplayScale.h"

namespace DuiLib::detail {

namespace {

// 0 means no override.
UINT g_dpiOverride = 0;

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up at run time: older systems have no per-window scale.
GetDpiForWindowFn DpiForWindowFunction() {
  // Looked up once per process; it is null when user32 lacks the function.
  static const auto function = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return function;
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

UINT WindowDpi(HWND hWnd) {
  if (g_dpiOverride) return g_dpiOverride;
  if (const GetDpiForWindowFn function = DpiForWindowFunction(); function && hWnd) {
    // A result of 0 falls through to the screen value.
    if (const UINT dpi = function(hWnd)) return dpi;
  }
  return ScreenDpi();
}

void SetDpiOverride(UINT dpi) { g_dpiOverride = dpi; }

}  // namespace DuiLib::detail
