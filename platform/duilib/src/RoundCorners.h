#pragma once

// A soft edge for a large round, such as a round avatar. GDI clips a rounded
// control to a region, whose edge is a stair of whole pixels. While this
// guard lives, the control paints as before; it keeps what lay under the
// round's corners beforehand, and when it goes it blends that back into each
// corner pixel by the share of the pixel that lies outside the round.

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace DuiLib::detail {

class SmoothRoundCorners final {
 public:
  // Does nothing for a small round, whose stair does not show.
  SmoothRoundCorners(HDC hDC, const RECT& rc, SIZE round);
  ~SmoothRoundCorners();
  SmoothRoundCorners(const SmoothRoundCorners&) = delete;
  SmoothRoundCorners& operator=(const SmoothRoundCorners&) = delete;

 private:
  struct Corner {
    RECT box;
    std::vector<uint32_t> under;  // the pixels before the control painted, row by row
    size_t index;                 // which of the four corners
  };
  // The share of each corner pixel inside the round, in sixteenths, row by row.
  using CornerShares = std::array<std::vector<uint8_t>, 4>;
  static constexpr uint8_t kFullShare = 16;
  // The pixels of a DC that draws into a trusted DIB, read and written in
  // place: copying each corner out through a bitmap of its own cost more
  // than the painting it softens.
  struct DibPixels {
    uint32_t* bits = nullptr;
    LONG width = 0, height = 0;
    [[nodiscard]] uint32_t* Row(LONG y) const;
    [[nodiscard]] std::vector<uint32_t> Read(const RECT& box) const;
    void Write(const RECT& box, const std::vector<uint32_t>& pixels) const;
  };

  static DibPixels PixelsOf(HDC hDC, const RECT& rc);
  static std::shared_ptr<const CornerShares> CoverageFor(const RECT& rc, SIZE round, const RECT (&boxes)[4]);

  HDC m_dc;
  RECT m_rc;
  SIZE m_round;
  DibPixels m_pixels;
  std::shared_ptr<const CornerShares> m_coverage;
  std::vector<Corner> m_corners;
};

// Bitmaps the framework made as 32-bit top-down DIBs (its back buffers), whose
// pixels the soft edge reads and writes in place. GDI does not tell a DIB's
// row order reliably, so only bitmaps made here are trusted.
void TrustTopDownDib(HBITMAP bitmap);
void ForgetTopDownDib(HBITMAP bitmap);

// The share of the pixel at (x, y) that lies inside the rectangle with its
// corners rounded by ellipses of the round's width and height, 0 to 1.
[[nodiscard]] double RoundCoverage(const RECT& rc, SIZE round, int x, int y);

}  // namespace DuiLib::detail
