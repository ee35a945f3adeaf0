/*
 * Softens the stair edge of a rounded rectangle by keeping what lay under its four corner squares,
 * letting the control paint, then blending the kept pixels back in by coverage. The constructor
 * sizes the corner squares, gets a per-size coverage table from a thread-local cache, and reads
 * each square either in place from a registered 32-bit DIB or through a temporary bitmap copy. The
 * destructor reads the painted squares the same way, mixes each pixel with what lay beneath, and
 * writes it back. Bitmaps are registered and removed through TrustTopDownDib and ForgetTopDownDib
 * under one process-wide mutex.
 */
#include "RoundCorners.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <tuple>

#include "quennet/WinHandles.h"

namespace DuiLib::detail {

namespace {

// Below this radius the stair is a pixel or two and not worth the reading back.
constexpr double kLeastSmoothedRadius = 8.0;
// Samples per pixel side when measuring how much of a pixel the round covers.
constexpr int kSamples = 4;
// Rectangle sizes whose corner coverage is kept.
constexpr size_t kCachedCoverages = 64;

bool IsInside(const RECT& rc, double rx, double ry, double x, double y) {
  // A point exactly on an edge still counts as inside, so a corner sample that lands on the
  // boundary is kept.
  if (x < rc.left || x > rc.right || y < rc.top || y > rc.bottom) return false;
  // The centre of the corner's ellipse nearest to the point, if the point lies in that corner.
  const double cx = x < rc.left + rx ? rc.left + rx : (x > rc.right - rx ? rc.right - rx : x);
  // Outside the corners the centre is clamped to the point itself, so dx or dy is zero and only
  // the other axis is tested; in the middle of the rectangle both are zero.
  const double cy = y < rc.top + ry ? rc.top + ry : (y > rc.bottom - ry ? rc.bottom - ry : y);
  const double dx = (x - cx) / rx;
  const double dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Returns an empty vector when any GDI step fails, which callers take as "cannot read".
std::vector<uint32_t> ReadPixels(HDC source, const RECT& box) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  void* bits = nullptr;
  quennet::UniqueBitmap dib(quennet::CreateDib32(source, width, height, &bits));
  quennet::UniqueMemoryDc dc(CreateCompatibleDC(source));
  if (!dib || !bits || !dc) return {};
  quennet::SelectGuard select(dc.get(), dib.get());
  if (!BitBlt(dc.get(), 0, 0, width, height, source, box.left, box.top, SRCCOPY)) return {};
  // Makes sure the BitBlt has landed in the DIB's memory before its bits are copied out.
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height);
}

void WritePixels(HDC target, const RECT& box, const std::vector<uint32_t>& pixels) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  void* bits = nullptr;
  quennet::UniqueBitmap dib(quennet::CreateDib32(target, width, height, &bits));
  quennet::UniqueMemoryDc dc(CreateCompatibleDC(target));
  if (!dib || !bits || !dc) return;
  // The pixels go into the DIB before it is selected and blitted, so pixels must hold at least
  // width times height values.
  std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
  quennet::SelectGuard select(dc.get(), dib.get());
  BitBlt(target, box.left, box.top, width, height, dc.get(), 0, 0, SRCCOPY);
}

// Blends each of the four bytes, alpha included, on its own; with share 0.25, painted 200 over 100
// gives 200*0.25 + 100*0.75 = 125.
uint32_t Mix(uint32_t painted, uint32_t under, double share) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double value = ((painted >> shift) & 0xFF) * share + ((under >> shift) & 0xFF) * (1.0 - share);
    mixed |= static_cast<uint32_t>(std::lround(value)) << shift;
  }
  return mixed;
}

// Allocated and never freed, so the mutex and set outlive static destruction and stay usable
// during exit.
std::mutex& TrustedGuard() {
  static auto* guard = new std::mutex;
  return *guard;
}

std::unordered_set<HBITMAP>& TrustedDibs() {
  static auto* dibs = new std::unordered_set<HBITMAP>;
  return *dibs;
}

bool IsTrusted(HBITMAP bitmap) {
  const std::lock_guard<std::mutex> lock(TrustedGuard());
  return TrustedDibs().count(bitmap) != 0;
}

}  // namespace

void TrustTopDownDib(HBITMAP bitmap) {
  if (!bitmap) return;
  const std::lock_guard<std::mutex> lock(TrustedGuard());
  TrustedDibs().insert(bitmap);
}

void ForgetTopDownDib(HBITMAP bitmap) {
  const std::lock_guard<std::mutex> lock(TrustedGuard());
  TrustedDibs().erase(bitmap);
}

// An empty result, bits null, makes the guard fall back to copying corners out through ReadPixels
// and WritePixels.
SmoothRoundCorners::DibPixels SmoothRoundCorners::PixelsOf(HDC hDC, const RECT& rc) {
  // Only a trusted DIB whose pixels are the DC's own coordinates: any other
  // DC is read back through a copy.
  HGDIOBJ bitmap = GetCurrentObject(hDC, OBJ_BITMAP);
  if (!bitmap || !IsTrusted(static_cast<HBITMAP>(bitmap))) return {};
  DIBSECTION dib = {};
  if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 32 ||
      GetMapMode(hDC) != MM_TEXT || GetGraphicsMode(hDC) != GM_COMPATIBLE) {
    return {};
  }
  POINT windowOrigin = {}, viewportOrigin = {};
  GetWindowOrgEx(hDC, &windowOrigin);
  GetViewportOrgEx(hDC, &viewportOrigin);
  // A negative height marks a top-down DIB; its absolute value is the row count used for the
  // bounds check.
  const LONG height = std::abs(dib.dsBm.bmHeight);
  // Any nonzero origin would make DC coordinates differ from pixel offsets, so direct access is
  // refused.
  if (windowOrigin.x || windowOrigin.y || viewportOrigin.x || viewportOrigin.y || rc.left < 0 || rc.top < 0 ||
      rc.right > dib.dsBm.bmWidth || rc.bottom > height) {
    return {};
  }
  DibPixels pixels;
  pixels.bits = static_cast<uint32_t*>(dib.dsBm.bmBits);
  pixels.width = dib.dsBm.bmWidth;
  pixels.height = height;
  return pixels;
}

// Rows are exactly width pixels apart, which holds for 32 bits per pixel since each row is already
// DWORD-aligned.
uint32_t* SmoothRoundCorners::DibPixels::Row(LONG y) const {
  return bits + static_cast<size_t>(y) * width;
}

std::vector<uint32_t> SmoothRoundCorners::DibPixels::Read(const RECT& box) const {
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(box.right - box.left) * (box.bottom - box.top));
  for (LONG y = box.top; y < box.bottom; ++y) {
    const uint32_t* row = Row(y);
    pixels.insert(pixels.end(), row + box.left, row + box.right);
  }
  return pixels;
}

void SmoothRoundCorners::DibPixels::Write(const RECT& box, const std::vector<uint32_t>& pixels) const {
  const size_t width = static_cast<size_t>(box.right - box.left);
  for (LONG y = box.top; y < box.bottom; ++y) {
    // pixels must hold the box's area in row order, as Read produces.
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>((y - box.top) * width), width, Row(y) + box.left);
  }
}

std::shared_ptr<const SmoothRoundCorners::CornerShares> SmoothRoundCorners::CoverageFor(const RECT& rc, SIZE round,
                                                                           const RECT (&boxes)[4]) {
  // The coverage depends only on the rectangle's size and the round: every
  // row of a list, every avatar of a size shares it. Kept per thread, since
  // each window thread paints on its own; a handful of sizes in practice.
  struct Key {
    LONG width, height, roundX, roundY;
    bool operator<(const Key& other) const {
      return std::tie(width, height, roundX, roundY) < std::tie(other.width, other.height, other.roundX, other.roundY);
    }
  };
  // Shared pointers let a live guard keep its table after the cache is cleared.
  thread_local std::map<Key, std::shared_ptr<const CornerShares>> cache;
  const Key key{rc.right - rc.left, rc.bottom - rc.top, round.cx, round.cy};
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  // Once 64 sizes are held the whole cache is dropped rather than evicting one entry.
  if (cache.size() >= kCachedCoverages) cache.clear();
  auto shares = std::make_shared<CornerShares>();
  for (size_t i = 0; i < 4; ++i) {
    const RECT& box = boxes[i];
    for (LONG y = box.top; y < box.bottom; ++y) {
      for (LONG x = box.left; x < box.right; ++x) {
        (*shares)[i].push_back(static_cast<uint8_t>(std::lround(RoundCoverage(rc, round, x, y) * kFullShare)));
      }
    }
  }
  cache.emplace(key, shares);
  return shares;
}

double RoundCoverage(const RECT& rc, SIZE round, int x, int y) {
  const double rx = round.cx / 2.0;
  const double ry = round.cy / 2.0;
  // A zero round means a plain rectangle, so the pixel is fully in or fully out.
  if (rx <= 0 || ry <= 0) return (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) ? 1.0 : 0.0;
  int inside = 0;
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      if (IsInside(rc, rx, ry, x + (j + 0.5) / kSamples, y + (i + 0.5) / kSamples)) ++inside;
    }
  }
  return static_cast<double>(inside) / (kSamples * kSamples);
}

SmoothRoundCorners::SmoothRoundCorners(HDC hDC, const RECT& rc, SIZE round) : m_dc(hDC), m_rc(rc), m_round(round) {
  // A round larger than the rectangle is clamped to it, so a 300 round on a 100 wide box gives rx
  // 50.
  const double rx = std::min(round.cx, static_cast<LONG>(rc.right - rc.left)) / 2.0;
  const double ry = std::min(round.cy, static_cast<LONG>(rc.bottom - rc.top)) / 2.0;
  // Returning here leaves m_corners empty, so the destructor does nothing.
  if (std::min(rx, ry) < kLeastSmoothedRadius) return;
  m_round = {static_cast<LONG>(rx * 2), static_cast<LONG>(ry * 2)};
  // The four corners' squares, which meet but never overlap: a pixel is blended once.
  const LONG left = rc.left + static_cast<LONG>(std::ceil(rx));
  const LONG top = rc.top + static_cast<LONG>(std::ceil(ry));
  // With an odd width of 101 and rx 50.5, left is rc.left + 51 while rc.right - 51 would fall
  // below it, so right is raised to left and the squares meet without overlapping.
  const LONG right = std::max(left, rc.right - static_cast<LONG>(std::ceil(rx)));
  const LONG bottom = std::max(top, rc.bottom - static_cast<LONG>(std::ceil(ry)));
  const RECT boxes[4] = {{rc.left, rc.top, left, top},
                         {right, rc.top, rc.right, top},
                         {rc.left, bottom, left, rc.bottom},
                         {right, bottom, rc.right, rc.bottom}};
  m_coverage = CoverageFor(rc, m_round, boxes);
  m_pixels = PixelsOf(hDC, rc);
  for (const RECT& box : boxes) {
    if (box.right <= box.left || box.bottom <= box.top) continue;
    std::vector<uint32_t> under = m_pixels.bits ? m_pixels.Read(box) : ReadPixels(hDC, box);
    // One failed read drops every corner, so either all four corners are blended or none are.
    if (under.empty()) {
      m_corners.clear();
      return;
    }
    // The index is the square's position in boxes, matching the order of the coverage table.
    m_corners.push_back(Corner{box, std::move(under), static_cast<size_t>(&box - boxes)});
  }
}

SmoothRoundCorners::~SmoothRoundCorners() {
  // Flushes pending GDI drawing before the DIB memory is read directly.
  if (m_pixels.bits) GdiFlush();
  for (const Corner& corner : m_corners) {
    std::vector<uint32_t> painted = m_pixels.bits ? m_pixels.Read(corner.box) : ReadPixels(m_dc, corner.box);
    const std::vector<uint8_t>& shares = (*m_coverage)[corner.index];
    // A size mismatch, such as a failed read, leaves that corner as painted.
    if (painted.size() != corner.under.size() || shares.size() != painted.size()) continue;
    for (size_t i = 0; i < painted.size(); ++i) {
      if (shares[i] == kFullShare) continue;
      // Fully covered pixels keep the paint, uncovered ones get back exactly what lay beneath, and
      // only partly covered ones are mixed.
      painted[i] = shares[i] == 0 ? corner.under[i]
                                  : Mix(painted[i], corner.under[i], static_cast<double>(shares[i]) / kFullShare);
    }
    if (m_pixels.bits) {
      m_pixels.Write(corner.box, painted);
    } else {
      WritePixels(m_dc, corner.box, painted);
    }
  }
}

}  // namespace DuiLib::detail
