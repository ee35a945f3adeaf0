#pragma once

// Fonts are created once per (face, size, style) and shared by every window
// that uses them; the last user releases the GDI font.

#include <memory>

#include "duilib/Types.h"

namespace DuiLib::detail {

struct SharedFont {
  TFontInfo info;
  SharedFont() = default;
  SharedFont(const SharedFont&) = delete;
  SharedFont& operator=(const SharedFont&) = delete;
  ~SharedFont();
};

// NULL when the font cannot be created.
std::shared_ptr<SharedFont> AcquireFont(LPCTSTR face, int size, bool bold, bool underline, bool italic);
// The font of a skin's spec at a scale (dots per inch).
std::shared_ptr<SharedFont> AcquireFont(const TFontSpec& spec, UINT dpi);

// The process-wide default font, at 100%: for windows without their own
// default and for controls that are not attached to a window.
std::shared_ptr<const TFontSpec> ProcessDefaultSpec();
void SetProcessDefaultSpec(std::shared_ptr<const TFontSpec> spec);

// A memory DC for measuring text on the user-interface thread.
HDC MeasureDC();

}  // namespace DuiLib::detail
