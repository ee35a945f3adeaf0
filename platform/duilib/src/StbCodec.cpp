#include "ImageCodecs.h"

#include "duilib/ImageFiles.h"
#include "quennet/PictureDecoder.h"
#include "quennet/PictureHeader.h"
#include "quennet/WinHandles.h"

namespace DuiLib::detail {

namespace {

// RGBA rows into a 32-bit DIB of premultiplied BGRA, as AlphaBlend wants it.
HBITMAP ToPremultipliedDib(const unsigned char* rgba, int width, int height, bool* alpha) {
  void* bits = nullptr;
  HBITMAP dib = quennet::CreateDib32(nullptr, width, height, &bits);
  if (!dib) return nullptr;
  auto* out = static_cast<DWORD*>(bits);
  const size_t count = static_cast<size_t>(width) * height;
  bool translucent = false;
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const DWORD a = rgba[3];
    if (a == 255) {
      out[i] = 0xFF000000u | (DWORD{rgba[0]} << 16) | (DWORD{rgba[1]} << 8) | rgba[2];
      continue;
    }
    translucent = true;
    const auto scale = [a](unsigned char c) { return (DWORD{c} * a + 127) / 255; };
    out[i] = (a << 24) | (scale(rgba[0]) << 16) | (scale(rgba[1]) << 8) | scale(rgba[2]);
  }
  *alpha = translucent;
  return dib;
}

}  // namespace

std::shared_ptr<DecodedImage> DecodeWithStb(const std::string& bytes) {
  // Anything but PNG and JPEG, or a picture above the budget, comes back
  // undecoded; GDI+ then tries the first and refuses the second likewise.
  // Only the program's own art comes here (ImageDecoder.cpp).
  quennet::RgbaPicture picture;
  if (!quennet::DecodePngOrJpeg(bytes, &picture)) return nullptr;
  auto image = std::make_shared<DecodedImage>();
  image->width = picture.width;
  image->height = picture.height;
  image->hBitmap = ToPremultipliedDib(picture.pixels.get(), picture.width, picture.height, &image->alpha);
  return image->hBitmap ? image : nullptr;
}

bool ReadHeaderSize(const std::string& bytes, SIZE* out) {
  int width = 0, height = 0;
  if (!quennet::ReadPictureSize(bytes, &width, &height)) return false;
  *out = SIZE{width, height};
  return true;
}

}  // namespace DuiLib::detail
