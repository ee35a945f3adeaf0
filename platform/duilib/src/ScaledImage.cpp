/*
 * Makes and caches resized copies of a region of a decoded picture, so the picture can be drawn
 * without GDI stretching. ScaledCopy first decides whether a copy applies at all. It then looks in
 * the picture's scaledCopies list, which it keeps in least-recently-used order and at most
 * kCopiesPerImage long. On a miss it calls MakeCopy, which resamples the picture's DIB pixels into
 * a new 32-bit DIB with stb_image_resize. The returned handle belongs to its list entry, so it is
 * only good until that entry is evicted.
 */
#include "ScaledImage.h"

#include <algorithm>

#include "quennet/WinHandles.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace DuiLib::detail {

namespace {

// A picture is drawn at one or two sizes; more copies would only cost memory.
constexpr size_t kCopiesPerImage = 2;

// A cached copy matches only when both the source rectangle and the target size are equal; the
// same size taken from another region is a different copy.
bool SameCopy(const DecodedImage::ScaledCopy& copy, const RECT& source, SIZE size) {
  return EqualRect(&copy.source, &source) && copy.size.cx == size.cx && copy.size.cy == size.cy;
}

HBITMAP MakeCopy(const DecodedImage& image, const RECT& source, SIZE size) {
  DIBSECTION dib = {};
  // Only a DIB section exposes bmBits. Without them, or when GetObjectW fails, no copy is made and
  // the caller stretches instead.
  if (!GetObjectW(image.hBitmap, sizeof dib, &dib) || !dib.dsBm.bmBits) return nullptr;
  void* bits = nullptr;
  HBITMAP copy = quennet::CreateDib32(nullptr, size.cx, size.cy, &bits);
  if (!copy) return nullptr;
  // Pending GDI drawing into the DIB must finish before its bits are read directly.
  GdiFlush();
  const int stride = image.width * 4;
  // Rows are taken to be image.width * 4 bytes apart. For example, width 100 and a source top-left
  // of (10, 5) start at byte 5 * 400 + 10 * 4 = 2040.
  const auto* from = static_cast<const unsigned char*>(dib.dsBm.bmBits) + source.top * stride + source.left * 4;
  // Premultiplied BGRA: the filter mixes the colours by their coverage,
  // and the channel order does not matter to it.
  const int done = stbir_resize_uint8_generic(from, source.right - source.left, source.bottom - source.top, stride,
                                              static_cast<unsigned char*>(bits), size.cx, size.cy, size.cx * 4, 4, 3,
                                              STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                              STBIR_COLORSPACE_LINEAR, nullptr);
  if (!done) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

HBITMAP ScaledCopy(DecodedImage& image, const RECT& source, SIZE size, bool mayEnlarge) {
  const LONG sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
  // Both sizes must be positive and at least one dimension must differ. For example, 64x64 drawn
  // at 32x32 shrinks; drawn at 32x80 it is resized but does not shrink, so it is made only with
  // mayEnlarge.
  const bool resized = size.cx > 0 && size.cy > 0 && sourceWidth > 0 && sourceHeight > 0 &&
                       (size.cx != sourceWidth || size.cy != sourceHeight);
  const bool shrinks = resized && size.cx <= sourceWidth && size.cy <= sourceHeight;
  if (!(shrinks || (resized && mayEnlarge)) || image.IsAnimated() || !image.hBitmap) return nullptr;
  auto& copies = image.scaledCopies;
  const auto found = std::find_if(copies.begin(), copies.end(),
                                  [&](const DecodedImage::ScaledCopy& copy) { return SameCopy(copy, source, size); });
  if (found != copies.end()) {
    // Most recently drawn last, so the oldest goes first.
    std::rotate(found, found + 1, copies.end());
    return copies.back().bitmap.get();
  }
  HBITMAP made = MakeCopy(image, source, size);
  if (!made) return nullptr;
  // The front entry is the least recently drawn; with two slots, a third size evicts the older of
  // the other two.
  if (copies.size() >= kCopiesPerImage) copies.erase(copies.begin());
  copies.push_back(DecodedImage::ScaledCopy{source, size, quennet::UniqueBitmap(made)});
  return made;
}

}  // namespace DuiLib::detail
