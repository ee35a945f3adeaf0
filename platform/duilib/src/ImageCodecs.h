#pragma once

// The decoders behind DecodeImageBytes. Each returns NULL (or false) for
// bytes it cannot read. Both read the size from the header first and decode nothing above the picture budget
// (duilib/ImageFiles.h).

#include <windows.h>

#include <memory>
#include <string>

#include "ImageDecoder.h"

namespace DuiLib::detail {

// PNG and JPEG of the program's own art, several times faster than GDI+
// (which costs over a millisecond per file under Wine whatever the
// picture's size). Never given bytes from outside.
std::shared_ptr<DecodedImage> DecodeWithStb(const std::string& bytes);
// The size from the header alone (the largest frame's, for a GIF), for PNG,
// JPEG, GIF and BMP; false for anything else.
bool ReadHeaderSize(const std::string& bytes, SIZE* out);

// PNG, JPEG, GIF and BMP through the platform's decoder, with every frame of
// an animated GIF: the decoder for every picture from outside.
std::shared_ptr<DecodedImage> DecodeWithGdiplus(const std::string& bytes);

}  // namespace DuiLib::detail
