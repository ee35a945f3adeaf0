/*
 * Reads image files whole, within an adjustable size limit, and turns them into DecodedImage
 * bitmaps. Files under a registered own-art folder try the stb decoder first. Every other file,
 * and any own-art file stb cannot read, goes through GDI+. The own-art folder list is shared and
 * guarded by a mutex, and the size limit is an atomic that can be changed at any time.
 * DecodedImage owns its bitmaps, and FrameAt picks an animation frame by time within one loop.
 */
#include "ImageDecoder.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "ImageCodecs.h"
#include "quennet/WinHandles.h"

namespace DuiLib::detail {

namespace {

// The default limit is 256 << 20 = 268,435,456 bytes (256 MiB).
std::atomic<LONGLONG> g_largestFile{LONGLONG{256} << 20};

// An empty file is never readable, whatever the limit.
bool Readable(LONGLONG size) { return size > 0 && size <= g_largestFile.load(); }

// The skin folders the windows draw from, full paths ending in a backslash.
struct OwnArt {
  std::mutex lock;
  std::vector<std::wstring> folders;
};

OwnArt& TheOwnArt() {
  static auto* art = new OwnArt;
  return *art;
}

std::wstring FullPath(const std::wstring& path) {
  // The first call returns the buffer size including the terminator. The second returns the length
  // without it, and a result of at least size means the call failed.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return std::wstring();
  full.resize(written);
  return full;
}

bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
  // Folders end in a backslash, so "C:\skin\a.png" matches "C:\skin\" but "C:\skins\a.png" does
  // not. The comparison ignores case, and the path must be strictly longer than the folder.
  return path.size() > folder.size() &&
         CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// Whether the file is the program's own art. The full path has no ".." left,
// so a name cannot climb out of a skin folder.
bool IsOwnArt(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  if (full.empty()) return false;
  OwnArt& art = TheOwnArt();
  std::lock_guard<std::mutex> hold(art.lock);
  return std::any_of(art.folders.begin(), art.folders.end(),
                     [&full](const std::wstring& folder) { return StartsWithFolder(full, folder); });
}

}  // namespace

DecodedImage::~DecodedImage() {
  // The first entry of frames is hBitmap itself, so it is skipped here and deleted only once
  // below.
  for (HBITMAP frame : frames) {
    if (frame != hBitmap) DeleteObject(frame);
  }
  if (hBitmap) DeleteObject(hBitmap);
}

HBITMAP DecodedImage::FrameAt(ULONGLONG now, UINT* remaining) const {
  if (!IsAnimated()) return hBitmap;
  // Worked example: delays 100, 50, 200 give a duration of 350. At now = 1000, at = 300, which
  // passes frame 0 (200 left) and frame 1 (150 left), then lands in frame 2 with 50 ms remaining.
  // IsAnimated guarantees a nonzero duration.
  UINT at = static_cast<UINT>(now % duration);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (at < delays[i]) {
      if (remaining) *remaining = delays[i] - at;
      return frames[i];
    }
    at -= delays[i];
  }
  // Reached only when the delays add up to less than duration.
  if (remaining) *remaining = delays.back();
  return frames.back();
}

bool ReadImageBytes(const std::wstring& path, std::string* out) {
  // The sharing flags let other processes keep writing, renaming or deleting the file while it is
  // read.
  quennet::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Both INVALID_HANDLE_VALUE and null are rejected.
  if (file.get() == INVALID_HANDLE_VALUE || !file) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || !Readable(size.QuadPart)) return false;
  out->resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // A single read must return every byte; a short read is a failure.
  return ReadFile(file.get(), out->data(), static_cast<DWORD>(out->size()), &read, nullptr) && read == out->size();
}

void SetLargestImageFile(size_t bytes) { g_largestFile = static_cast<LONGLONG>(bytes); }

void AddOwnArtFolder(const std::wstring& folder) {
  std::wstring full = FullPath(folder);
  if (full.empty()) return;
  // The trailing backslash makes StartsWithFolder match whole folder names only.
  if (full.back() != L'\\') full += L'\\';
  OwnArt& art = TheOwnArt();
  std::lock_guard<std::mutex> hold(art.lock);
  // Duplicate folders are ignored, so registering a skin twice is harmless.
  if (std::find(art.folders.begin(), art.folders.end(), full) == art.folders.end()) art.folders.push_back(full);
}

bool IsReadableImageFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The size is rebuilt from its high and low halves and checked against the same limit that
  // ReadImageBytes uses.
  return Readable((LONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

std::shared_ptr<DecodedImage> DecodeImageBytes(const std::string& bytes) { return DecodeWithGdiplus(bytes); }

// The program's own PNG and JPEG art takes the faster decoder; GDI+ reads
// the rest of it (animated GIFs, BMP) and everything from outside.
std::shared_ptr<DecodedImage> DecodeImageFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadImageBytes(path, &bytes)) return nullptr;
  // If stb cannot read the bytes (for example a GIF or BMP), the same bytes fall through to GDI+.
  if (IsOwnArt(path)) {
    if (auto image = DecodeWithStb(bytes)) return image;
  }
  return DecodeImageBytes(bytes);
}

bool ReadImageFileSize(const std::wstring& path, SIZE* out) {
  std::string bytes;
  return ReadImageBytes(path, &bytes) && ReadHeaderSize(bytes, out);
}

}  // namespace DuiLib::detail
