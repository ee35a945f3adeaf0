/*
 * Pure helpers for the image viewer, with no window or file access. The zoom functions turn a step
 * count into a percent. FitClientSize turns a picture size into a client size. SafeSaveName runs a
 * title through the file-local filters (hidden characters, trimming, reserved device names) and
 * the picture-type tables to build a name. FitNameToBuffer and SaveFilter then shape that name and
 * its extension for the save dialog.
 */
#include "files/viewer/ViewerLogic.h"

#include <algorithm>
#include <cwctype>

namespace files {

namespace {

// These are tested with wcschr, which also matches the terminating NUL, so the loop below must
// exclude L'\0' itself.
constexpr wchar_t kUnsafeNameCharacters[] = L":\\/*?\"<>|";

// Characters that show nothing or turn the text around: a name holding them
// can read as another name, with another extension, than the one it has.
bool IsHiddenOrDirectionCharacter(wchar_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// Strips only leading spaces, but trailing dots and spaces. A name of nothing but spaces becomes
// empty.
void TrimNameEnds(std::wstring* name) {
  const size_t first = name->find_first_not_of(L' ');
  if (first == std::wstring::npos) return name->clear();
  name->erase(0, first);
  // Windows drops trailing dots and spaces, so they would hide the extension.
  while (!name->empty() && (name->back() == L'.' || name->back() == L' ')) name->pop_back();
}

// Names Windows keeps for devices, whatever extension follows them.
bool IsReservedDeviceName(const std::wstring& stem) {
  // Only the part before the first dot counts, upper-cased: "nul.tar.png" gives "NUL" and is
  // reserved.
  std::wstring base = stem.substr(0, stem.find(L'.'));
  for (wchar_t& c : base) c = static_cast<wchar_t>(towupper(c));
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
         base[3] >= L'1' && base[3] <= L'9';
}

}  // namespace

// Step 0 is exactly fit, not fit + offsets[0]. With offsets {3,5,7}, step -4 gives -4/3 = -1 and
// -4%3 = -1, so fit - 15 - offsets[1] = fit - 20. Step -3 gives fit - 15 - offsets[0] = fit - 18.
int ZoomPercentForStep(int fit, int step, const std::vector<int>& offsets) {
  if (step == 0 || offsets.size() < 3) return fit;
  // Division and remainder truncate toward zero, so both keep the sign of step.
  if (step > 0) return fit + (step / 3) * 15 + offsets[step % 3];
  return fit + (step / 3) * 15 - offsets[-(step % 3)];
}

int ClampZoomPercent(int percent) { return std::clamp(percent, kMinZoomPercent, kMaxZoomPercent); }

// The percent is compared unclamped. A step is added only while the current percent is still
// inside the limit, so In can leave the percent one step past the maximum.
int ZoomStepAfter(ZoomCommand command, int step, int fit, const std::vector<int>& offsets) {
  const int percent = ZoomPercentForStep(fit, step, offsets);
  switch (command) {
    case ZoomCommand::Fit:
      return 0;
    case ZoomCommand::In:
      return percent < kMaxZoomPercent ? step + 1 : step;
    case ZoomCommand::Out:
      return percent > kMinZoomPercent ? step - 1 : step;
  }
  // Reached only for a value outside the enum's three members.
  return step;
}

// With a maximum of 1000x700, a 2000x500 picture falls in the wide case: 500*1000/2000 = 250,
// raised to the minimum height 415, giving 1000x415. A 400x300 picture is below both minimums and
// gives nothing.
std::optional<SIZE> FitClientSize(int width, int height, SIZE maximum) {
  const LONG minW = kMinViewerClient.cx, minH = kMinViewerClient.cy;
  const LONG maxW = maximum.cx, maxH = maximum.cy;
  const LONG w = width, h = height;
  if (h < minH && w < minW) return std::nullopt;
  if (minW < w && w < maxW && minH < h && h < maxH) return SIZE{w, h};
  if (minW < w && w < maxW && h < minH) return SIZE{w, minH};
  if (w < minW && minH < h && h < maxH) return SIZE{minW, h};
  if (w > maxW && h < maxH) {
    const auto scaled = static_cast<LONG>(static_cast<double>(h) * maxW / w);
    return SIZE{maxW, scaled < minH ? minH : scaled};
  }
  if (w < maxW && h > maxH) {
    const auto scaled = static_cast<LONG>(static_cast<double>(w) * maxH / h);
    return SIZE{scaled < minW ? minW : scaled, maxH};
  }
  if (w > maxW && h > maxH) {
    const double sx = static_cast<double>(maxW) / w;
    const double sy = static_cast<double>(maxH) / h;
    // A 2000x1400 picture gives sx = sy = 0.5, so this branch is skipped and the result is 1000 x
    // 1400*0.5 = 1000x700.
    if (sx > sy) {
      const auto scaled = static_cast<LONG>(w * sy);
      return SIZE{scaled < minW ? minW : scaled, maxH};
    }
    const auto scaled = static_cast<LONG>(h * sx);
    return SIZE{maxW, scaled < minH ? minH : scaled};
  }
  return std::nullopt;  // a side exactly on a limit
}

std::wstring CleanNameForSaving(const std::wstring& title) {
  std::wstring cleaned = title;
  for (wchar_t& c : cleaned) {
    if (wcschr(kUnsafeNameCharacters, c) && c != L'\0') c = L'-';
  }
  return cleaned;
}

PictureType PictureTypeOfBytes(const std::string& head) {
  // Explicit lengths let signatures hold NUL bytes. A head shorter than the signature compares
  // unequal, so an empty head gives Unknown.
  const auto startsWith = [&head](const char* magic, size_t length) { return head.compare(0, length, magic, length) == 0; };
  if (startsWith("\x89PNG\r\n\x1a\n", 8)) return PictureType::Png;
  if (startsWith("\xFF\xD8\xFF", 3)) return PictureType::Jpeg;
  if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return PictureType::Gif;
  if (startsWith("BM", 2) && head.size() >= 14) return PictureType::Bmp;
  if (startsWith("II*\0", 4) || startsWith("MM\0*", 4)) return PictureType::Tiff;
  return PictureType::Unknown;
}

PictureType PictureTypeOfExtension(const std::wstring& extension) {
  std::wstring lower = extension;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  if (lower == L"png") return PictureType::Png;
  if (lower == L"jpg" || lower == L"jpeg" || lower == L"jpe") return PictureType::Jpeg;
  if (lower == L"gif") return PictureType::Gif;
  if (lower == L"bmp") return PictureType::Bmp;
  if (lower == L"tif" || lower == L"tiff") return PictureType::Tiff;
  return PictureType::Unknown;
}

std::wstring ExtensionOfPictureType(PictureType type) {
  switch (type) {
    case PictureType::Png:
      return L"png";
    case PictureType::Jpeg:
      return L"jpg";
    case PictureType::Gif:
      return L"gif";
    case PictureType::Bmp:
      return L"bmp";
    case PictureType::Tiff:
      return L"tif";
    case PictureType::Unknown:
      break;
  }
  return {};
}

std::wstring SafeSaveName(const std::wstring& title, PictureType type) {
  if (type == PictureType::Unknown) type = PictureType::Png;
  std::wstring name;
  name.reserve(title.size());
  // The title is cleaned first and trimmed after filtering, so a hidden character cannot shield
  // trailing dots from the trim.
  for (const wchar_t c : CleanNameForSaving(title)) {
    if (!IsHiddenOrDirectionCharacter(c)) name += c;
  }
  TrimNameEnds(&name);
  const size_t dot = name.rfind(L'.');
  // The sender's extension stays only when it names the picture's own type.
  const bool ownExtension = dot != std::wstring::npos && PictureTypeOfExtension(name.substr(dot + 1)) == type;
  if (!ownExtension) {
    // "report.jpeg" saved as Png becomes "report", then "report.png". A dot at index 0 is kept,
    // because erasing there would leave nothing.
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    TrimNameEnds(&name);
    if (name.empty()) name = L"picture";
    name += L"." + ExtensionOfPictureType(type);
  }
  // "CON.txt" as Png becomes "CON.png", then "_CON.png".
  if (IsReservedDeviceName(name)) name.insert(0, 1, L'_');
  return name;
}

std::wstring ExtensionOf(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// bufferLength 10 leaves room 9. "abcdefghij.png" has a 4-character suffix, so the result is
// "abcde" + ".png".
std::wstring FitNameToBuffer(const std::wstring& name, size_t bufferLength) {
  if (bufferLength == 0) return {};
  const size_t room = bufferLength - 1;
  if (name.size() <= room) return name;
  const size_t dot = name.rfind(L'.');
  const size_t suffix = dot == std::wstring::npos ? 0 : name.size() - dot;
  // An extension that leaves no room for a stem is cut like any other text.
  if (suffix == 0 || suffix >= room) return name.substr(0, room);
  return name.substr(0, room - suffix) + name.substr(dot);
}

std::wstring SaveFilter(const std::wstring& extension, const std::wstring& typeLabel,
                        const std::wstring& allTypesLabel) {
  std::wstring filter;
  if (extension.empty()) {
    // Each L'\0' is appended as a real character, so the string carries embedded NULs: label,
    // pattern, then the two closing NULs below. For example "PNG (*.png)", NUL, "*.png", NUL, NUL.
    filter = allTypesLabel + L'\0' + L"*.*";
  } else {
    filter = typeLabel + L"(*." + extension + L")" + L'\0' + L"*." + extension;
  }
  filter += L'\0';
  filter += L'\0';
  return filter;
}

}  // namespace files
