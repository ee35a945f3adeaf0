// Outside bytes through the picture header check and the PNG and JPEG
// decoder, as the client decodes avatars, pictures and cached downloads.

#include <cstddef>
#include <cstdint>
#include <string>

#include "quennet/PictureDecoder.h"
#include "quennet/PictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  int width = 0, height = 0;
  if (quennet::ReadPictureSize(bytes, &width, &height)) {
    quennet::RgbaPicture picture;
    if (quennet::DecodePngOrJpeg(bytes, &picture)) {
      // Touch the last pixel: the rows are as long as the size says.
      volatile unsigned char last = picture.pixels[static_cast<size_t>(picture.width) * picture.height * 4 - 1];
      (void)last;
    }
  }
  return 0;
}
