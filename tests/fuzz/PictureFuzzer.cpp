// Outside bytes through the picture header check, which stands in front of
// the platform's decoder for avatars, pictures and cached downloads: it must
// read any bytes in linear time, without reading past them, and give a size
// only when the header holds one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quennet/PictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  int width = 0, height = 0;
  if (quennet::ReadPictureSize(bytes, &width, &height) && (width <= 0 || height <= 0)) std::abort();
  (void)quennet::FitsPictureBudget(width, height);
  return 0;
}
