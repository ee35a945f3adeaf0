/*
 * Picks which of a skin picture's scaled files to draw at a window's dpi. PictureForScale turns
 * the dpi into a percentage, names each drawn scale's file with ScaledPictureName, keeps the
 * nearest one that exists, and caches the answer per path and dpi under a mutex.
 */
#include "PictureScales.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace DuiLib::detail {

namespace {

constexpr int kScalesDrawn[] = {100, 150, 200};

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring ScaledPictureName(const std::wstring& path, int scalePercent) {
  if (scalePercent == 100) return path;
  const wchar_t* suffix = scalePercent == 150 ? L"@1.5x" : L"@2x";
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.find_last_of(L'.');
  // A dot inside a directory name is no extension: "skin.d/a" becomes "skin.d/a@2x".
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

ScaledPicture PictureForScale(const std::wstring& path, UINT dpi) {
  if (dpi == 96) return {path, 100};
  static std::mutex guard;
  // Skin pictures only: a few thousand at most.
  static auto* chosen = new std::map<std::pair<std::wstring, UINT>, ScaledPicture>;
  const std::lock_guard<std::mutex> lock(guard);
  const auto key = std::make_pair(path, dpi);
  if (auto it = chosen->find(key); it != chosen->end()) return it->second;
  const int wanted = MulDiv(static_cast<int>(dpi), 100, 96);
  ScaledPicture best{path, 100};
  int bestDistance = std::abs(wanted - 100);
  for (int scale : kScalesDrawn) {
    if (scale == 100) continue;
    const int distance = std::abs(wanted - scale);
    // Ties keep the larger scale: 120 dpi gives 125, which is 25 from both 100 and 150, so "@1.5x"
    // wins if it exists.
    if (distance > bestDistance) continue;
    std::wstring candidate = ScaledPictureName(path, scale);
    if (!FileExists(candidate)) continue;
    best = {std::move(candidate), scale};
    bestDistance = distance;
  }
  // A fall-back to the 100% file is cached too, so the disk is asked only once per path and dpi.
  chosen->emplace(key, best);
  return best;
}

}  // namespace DuiLib::detail
