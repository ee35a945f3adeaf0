#pragma once

// The program's own PNG and JPEG art decoded into 8-bit RGBA rows. Pictures
// from outside go to the platform's decoder instead (duilib's ImageDecoder).

#include <cstdlib>
#include <memory>
#include <string>

namespace quennet {

struct RgbaPicture {
  struct FreePixels {
    void operator()(unsigned char* pixels) const { std::free(pixels); }
  };
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char[], FreePixels> pixels;  // width * height * 4 bytes, rows top-down
};

// False for anything but PNG and JPEG, for a size above the picture budget
// (PictureHeader.h) and for damaged bytes. No allocation on the way is larger
// than the size the header gives needs, whatever a length field claims.
[[nodiscard]] bool DecodePngOrJpeg(const std::string& bytes, RgbaPicture* out);

}  // namespace quennet
