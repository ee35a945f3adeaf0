#include "quennet/PictureDecoder.h"

#include <climits>
#include <cstdlib>

#include "StbPictures.h"
#include "quennet/PictureHeader.h"

namespace quennet::detail {

// stb_image takes lengths and tables from the file on trust: it asks for as
// much memory as a length field claims before it finds the data missing, and
// it fills its decoder state only from what the file defines. So every block
// it asks for comes zeroed (a table the file never defines decodes nothing
// rather than what the heap held), and none is larger than the picture being
// decoded can need.
void* StbAllocate(size_t size);
void* StbReallocate(void* block, size_t size);

}  // namespace quennet::detail

#define STBI_MALLOC(size) quennet::detail::StbAllocate(size)
#define STBI_REALLOC(block, size) quennet::detail::StbReallocate(block, size)
#define STBI_FREE(block) std::free(block)

// The one copy of stb_image in the program. It decodes PNG and JPEG and reads
// the size of those and BMP from their headers; GIF and BMP pixels are left
// to the platform's decoder. The bytes are already in memory: no stdio.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace quennet {

namespace {

// Reading a header needs no more than the decoder's own state.
constexpr size_t kHeaderAllowance = size_t{1} << 20;
thread_local size_t t_largestBlock = kHeaderAllowance;

// The most any one block may hold while a picture of this size decodes: its
// rows at 16 bits per channel twice over (the inflated PNG data grows by
// doubling), the padded planes of a JPEG, and the compressed bytes twice over.
class DecodeAllowance {
 public:
  DecodeAllowance(int width, int height, size_t fileBytes) {
    const size_t paddedPixels = (static_cast<size_t>(width) + 64) * (static_cast<size_t>(height) + 64);
    t_largestBlock = 16 * paddedPixels + 2 * fileBytes + kHeaderAllowance;
  }
  ~DecodeAllowance() { t_largestBlock = kHeaderAllowance; }
  DecodeAllowance(const DecodeAllowance&) = delete;
  DecodeAllowance& operator=(const DecodeAllowance&) = delete;
};

bool IsPngOrJpeg(const std::string& bytes) {
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  static constexpr char kJpeg[] = "\xFF\xD8\xFF";
  return bytes.compare(0, sizeof kPng - 1, kPng) == 0 || bytes.compare(0, sizeof kJpeg - 1, kJpeg) == 0;
}

}  // namespace

namespace detail {

void* StbAllocate(size_t size) { return size <= t_largestBlock ? std::calloc(1, size) : nullptr; }

void* StbReallocate(void* block, size_t size) { return size <= t_largestBlock ? std::realloc(block, size) : nullptr; }

bool ReadStbHeaderSize(const std::string& bytes, int* width, int* height) {
  int channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  return stbi_info_from_memory(data, static_cast<int>(bytes.size()), width, height, &channels) != 0;
}

}  // namespace detail

bool DecodePngOrJpeg(const std::string& bytes, RgbaPicture* out) {
  int width = 0, height = 0;
  if (!IsPngOrJpeg(bytes) || !ReadPictureSize(bytes, &width, &height) || !FitsPictureBudget(width, height)) {
    return false;
  }
  const DecodeAllowance allowance(width, height, bytes.size());
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int channels = 0;
  out->pixels.reset(stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  out->width = width;
  out->height = height;
  return out->pixels && width > 0 && height > 0;
}

}  // namespace quennet
