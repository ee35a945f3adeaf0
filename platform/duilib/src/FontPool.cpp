/*
 * Creates GDI fonts keyed by face, size, bold, underline and italic, and hands them out as shared
 * owners. The pool keeps only weak references, so a font lives while some caller holds it, and its
 * destructor deletes the handle. The spec overload scales a size given at 96 dpi before it reaches
 * the keyed overload. The process default spec is built on first use, and MeasureDC supplies the
 * DC used to read each new font's text metrics.
 */
#include "FontPool.h"

#include <map>
#include <string>
#include <tuple>

namespace DuiLib::detail {

namespace {

constexpr wchar_t kDefaultFace[] = L"微软雅黑";
constexpr int kDefaultSize = 13;

using FontKey = std::tuple<std::wstring, int, bool, bool, bool>;

std::map<FontKey, std::weak_ptr<SharedFont>>& Pool() {
  // Allocated and never freed, so the map stays valid during static destruction.
  static auto* pool = new std::map<FontKey, std::weak_ptr<SharedFont>>;
  return *pool;
}

std::shared_ptr<const TFontSpec>& DefaultSlot() {
  static auto* slot = new std::shared_ptr<const TFontSpec>;
  return *slot;
}

}  // namespace

SharedFont::~SharedFont() {
  if (info.hFont) DeleteObject(info.hFont);
}

std::shared_ptr<SharedFont> AcquireFont(LPCTSTR face, int size, bool bold, bool underline, bool italic) {
  // A null or empty face falls back to the default face, and a size of zero or less falls back to
  // the default size, so these requests share one key.
  const std::wstring name = face && *face ? face : kDefaultFace;
  if (size <= 0) size = kDefaultSize;
  const FontKey key{name, size, bold, underline, italic};
  auto& pool = Pool();
  // An expired entry fails to lock, so a new font is created and the assignment below overwrites
  // the stale entry; dead entries otherwise stay in the map.
  if (auto it = pool.find(key); it != pool.end()) {
    if (auto font = it->second.lock()) return font;
  }
  LOGFONTW lf = {};
  // A negative height asks GDI for the character height in pixels rather than the cell height.
  lf.lfHeight = -size;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, name.c_str(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&lf);
  // On failure nothing enters the pool, so the next request tries again.
  if (!handle) return nullptr;
  auto font = std::make_shared<SharedFont>();
  font->info.hFont = handle;
  font->info.sFontName = name.c_str();
  font->info.iSize = size;
  font->info.bBold = bold;
  font->info.bUnderline = underline;
  font->info.bItalic = italic;
  HDC dc = MeasureDC();
  // The font is selected only long enough to fill the metrics, and the old object is restored so
  // the shared DC never keeps it selected.
  HGDIOBJ old = SelectObject(dc, handle);
  GetTextMetricsW(dc, &font->info.tm);
  SelectObject(dc, old);
  pool[key] = font;
  return font;
}

// A size of zero or less becomes the default size first. For example, size 13 at 144 dpi gives
// MulDiv(13, 144, 96) = 20, because 19.5 rounds to 20.
std::shared_ptr<SharedFont> AcquireFont(const TFontSpec& spec, UINT dpi) {
  const int size = spec.iSize > 0 ? spec.iSize : kDefaultSize;
  return AcquireFont(spec.sFontName, MulDiv(size, static_cast<int>(dpi), 96), spec.bBold, spec.bUnderline,
                     spec.bItalic);
}

std::shared_ptr<const TFontSpec> ProcessDefaultSpec() {
  auto& slot = DefaultSlot();
  // Built lazily, so the first caller gets the default face at the default size.
  if (!slot) {
    auto spec = std::make_shared<TFontSpec>();
    spec->sFontName = kDefaultFace;
    spec->iSize = kDefaultSize;
    slot = std::move(spec);
  }
  return slot;
}

void SetProcessDefaultSpec(std::shared_ptr<const TFontSpec> spec) {
  // A null spec is ignored, so the slot never goes back to empty once it is set.
  if (spec) DefaultSlot() = std::move(spec);
}

HDC MeasureDC() {
  // Created once on first call and never deleted.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace DuiLib::detail
