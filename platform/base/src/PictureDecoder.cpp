#include "quennet/PictureDecoder.h"

#include <climits>
#include <cstdlib>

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

// The one copy of stb_image in the program, kept for the program's own art
// (skin and emoji), which is decoded by the hundred and several times faster
// here than by the platform. Pictures from outside never reach it: they go
// to the platform's decoder. The bytes are already in memory: no stdio.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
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
  return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 || bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

// What stb reads as a JPEG: a start marker after any number of fill bytes.
bool StbReadsAsJpeg(const std::string& bytes) {
  const size_t start = bytes.find_first_not_of('\xFF');
  return start != 0 && start != std::string::npos && bytes[start] == '\xD8';
}

// stb_image copies a Huffman table's symbols into a 256-entry array without
// checking that the table's counts stay within it, which no valid JPEG
// exceeds. stb reads tables only where a table marker (FF C4) stands, so
// every such place is read here as stb would read it. A file with more
// markers than any real JPEG has is refused outright: the check stays linear.
bool HuffmanTablesFitStb(const std::string& bytes) {
  constexpr int kMostTableMarkers = 64;
  constexpr long kMostSymbols = 256;
  const auto byte = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const std::string marker("\xFF\xC4", 2);
  int markers = 0;
  for (size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 2)) {
    if (++markers > kMostTableMarkers) return false;
    if (bytes.size() - at < 4) break;
    long remaining = ((long{byte(at + 2)} << 8) | byte(at + 3)) - 2;
    // Past the end stb reads zeros, as the missing counts are taken here.
    for (size_t table = at + 4; remaining > 0 && table < bytes.size();) {
      long symbols = 0;
      for (size_t i = table + 1; i < table + 17 && i < bytes.size(); ++i) symbols += byte(i);
      if (symbols > kMostSymbols) return false;
      table += static_cast<size_t>(17 + symbols);
      remaining -= 17 + symbols;
      if (table > bytes.size()) break;
    }
  }
  return true;
}

}  // namespace

namespace detail {

void* StbAllocate(size_t size) { return size <= t_largestBlock ? std::calloc(1, size) : nullptr; }

void* StbReallocate(void* block, size_t size) { return size <= t_largestBlock ? std::realloc(block, size) : nullptr; }

}  // namespace detail

bool DecodePngOrJpeg(const std::string& bytes, RgbaPicture* out) {
  int width = 0, height = 0;
  if (!IsPngOrJpeg(bytes) || !ReadPictureSize(bytes, &width, &height) || !FitsPictureBudget(width, height)) {
    return false;
  }
  if (StbReadsAsJpeg(bytes) && !HuffmanTablesFitStb(bytes)) return false;
  const DecodeAllowance allowance(width, height, bytes.size());
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int channels = 0;
  out->pixels.reset(stbi_load_from_memory(data, static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  out->width = width;
  out->height = height;
  return out->pixels && width > 0 && height > 0;
}

}  // namespace quennet
