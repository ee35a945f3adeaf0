#pragma once

// What PictureHeader.cpp asks of the one file that holds the decoder.

#include <string>

namespace quennet::detail {

// The size a PNG, JPEG or BMP header gives; false for anything else.
bool ReadStbHeaderSize(const std::string& bytes, int* width, int* height);

}  // namespace quennet::detail
