#include "quennet/PictureHeader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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

// The size in a PNG's first chunk, which must be its header.
bool ReadPngSize(const std::string& bytes, int* width, int* height) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  const auto big32 = [&bytes](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  const uint32_t w = big32(16), h = big32(20);
  if (w > INT_MAX || h > INT_MAX) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// The size in a JPEG's frame header, found by stepping from segment to
// segment: every step moves forward, so the walk is linear.
bool ReadJpegSize(const std::string& bytes, int* width, int* height) {
  if (bytes.compare(0, 3, "\xFF\xD8\xFF") != 0) return false;
  const auto byte = [&bytes](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  for (size_t at = 2; at < bytes.size();) {
    if (byte(at) != 0xFF) return false;
    while (at < bytes.size() && byte(at) == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return false;
    const uint8_t marker = byte(at++);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA || bytes.size() - at < 2) return false;  // no frame before the pixels
    const size_t length = (size_t{byte(at)} << 8) | byte(at + 1);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || bytes.size() - at < 7) return false;
      *height = (byte(at + 3) << 8) | byte(at + 4);
      *width = (byte(at + 5) << 8) | byte(at + 6);
      return true;
    }
    at += length;
  }
  return false;
}

// The size in a BMP's info header, of any of the layouts Windows writes;
// rows stored top-down give a negative height.
bool ReadBmpSize(const std::string& bytes, int* width, int* height) {
  if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return false;
  const auto little = [&bytes](size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  const uint32_t infoSize = little(14, 4);
  if (infoSize == 12) {
    *width = static_cast<int>(little(18, 2));
    *height = static_cast<int>(little(20, 2));
    return true;
  }
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return false;
  const auto w = static_cast<int32_t>(little(18, 4)), h = static_cast<int32_t>(little(22, 4));
  if (w == INT32_MIN || h == INT32_MIN) return false;
  *width = w;
  *height = h < 0 ? -h : h;
  return true;
}

}  // namespace

bool FitsPictureBudget(long long width, long long height) {
  return width > 0 && height > 0 && width <= kLongestPictureSide && height <= kLongestPictureSide &&
         width * height <= kLargestPicturePixels;
}

bool ReadPictureSize(const std::string& bytes, int* width, int* height) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  const bool read = GifBlocks::Matches(bytes) ? GifBlocks(bytes).ReadLargestCanvas(width, height)
                                              : ReadPngSize(bytes, width, height) ||
                                                    ReadJpegSize(bytes, width, height) ||
                                                    ReadBmpSize(bytes, width, height);
  return read && *width > 0 && *height > 0;
}

}  // namespace quennet
