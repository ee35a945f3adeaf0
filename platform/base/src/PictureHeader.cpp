#include "quennet/PictureHeader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "StbPictures.h"

namespace quennet {

namespace {

// Reads a GIF's blocks in one pass, without decoding: the logical screen
// first, then the descriptor of every frame. Bounds are checked on every
// read; a truncated file ends the walk, as it ends any decoder's.
class GifBlocks {
 public:
  explicit GifBlocks(const std::string& bytes) : m_bytes(bytes) {}

  static bool Matches(const std::string& bytes) {
    return bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0;
  }

  // The logical screen, grown to hold the largest frame: decoders fill a
  // frame at its own size, which a hostile file sets far above the screen's.
  bool ReadLargestCanvas(int* width, int* height) {
    m_at = 6;
    int screenWidth = 0, screenHeight = 0, flags = 0;
    if (!Read16(&screenWidth) || !Read16(&screenHeight) || !Read8(&flags) || !Skip(2)) return false;
    *width = screenWidth;
    *height = screenHeight;
    if ((flags & 0x80) && !SkipColorTable(flags)) return true;
    for (int kind = 0; Read8(&kind) && kind != kTrailer;) {
      if (kind == kExtension) {
        if (!Skip(1) || !SkipSubBlocks()) break;
      } else if (kind == kFrame) {
        int frameWidth = 0, frameHeight = 0, frameFlags = 0;
        if (!Skip(4) || !Read16(&frameWidth) || !Read16(&frameHeight) || !Read8(&frameFlags)) break;
        *width = std::max(*width, frameWidth);
        *height = std::max(*height, frameHeight);
        if ((frameFlags & 0x80) && !SkipColorTable(frameFlags)) break;
        if (!Skip(1) || !SkipSubBlocks()) break;  // the code size, then the pixels
      } else {
        break;
      }
    }
    return true;
  }

 private:
  static constexpr int kExtension = 0x21;
  static constexpr int kFrame = 0x2C;
  static constexpr int kTrailer = 0x3B;

  bool Read8(int* value) {
    if (m_at >= m_bytes.size()) return false;
    *value = static_cast<uint8_t>(m_bytes[m_at++]);
    return true;
  }
  bool Read16(int* value) {
    int low = 0, high = 0;
    if (!Read8(&low) || !Read8(&high)) return false;
    *value = low | (high << 8);
    return true;
  }
  bool Skip(size_t count) {
    if (m_bytes.size() - m_at < count) return false;
    m_at += count;
    return true;
  }
  bool SkipColorTable(int flags) { return Skip(size_t{3} << ((flags & 7) + 1)); }
  bool SkipSubBlocks() {
    for (int length = 0; Read8(&length) && length != 0;) {
      if (!Skip(static_cast<size_t>(length))) return false;
    }
    return true;
  }

  const std::string& m_bytes;
  size_t m_at = 0;
};

}  // namespace

bool FitsPictureBudget(long long width, long long height) {
  return width > 0 && height > 0 && width <= kLongestPictureSide && height <= kLongestPictureSide &&
         width * height <= kLargestPicturePixels;
}

bool ReadPictureSize(const std::string& bytes, int* width, int* height) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  const bool read = GifBlocks::Matches(bytes) ? GifBlocks(bytes).ReadLargestCanvas(width, height)
                                              : detail::ReadStbHeaderSize(bytes, width, height);
  return read && *width > 0 && *height > 0;
}

}  // namespace quennet
