/*
 * Provides file helpers for tests. TempFolder makes a uniquely named folder under the system temp
 * path and deletes the whole tree when destroyed. BigFile writes a file of whole megabytes inside
 * one. The free functions write, patch, read and delete files, narrow text to code page 936, and
 * build paths in the source tree. The folder name holds non-ASCII characters, so code that needs a
 * narrow path uses NarrowPath.
 */
#include "support/TempFolder.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>

namespace test_support {

TempFolder::TempFolder() {
  // The process id together with a per-process counter keeps names apart both across parallel test
  // processes and across folders in one process.
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW returns the path with a trailing backslash, so the name is appended directly.
  m_path = std::wstring(temp) + L"测试_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { DeleteTree(m_path); }

std::string TempFolder::NarrowPath() const { return ToCp936(m_path); }

void DeleteTree(const std::wstring& folder) {
  // SHFileOperation wants a double-NUL-terminated list.
  std::wstring from = folder;
  // The string's own terminator supplies the second NUL after this one.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // FOF_NO_UI keeps the delete from showing dialogs or asking questions.
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
}

void MakeParentFolder(const std::wstring& path) {
  // Creates only the immediate parent. If a deeper folder is missing, the retry still fails.
  const size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring::npos) CreateDirectoryW(path.substr(0, separator).c_str(), nullptr);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Retries only once, and only when the parent folder was missing.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
    MakeParentFolder(path);
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // The write counts as done only if every byte went out.
  return ok && written == bytes.size();
}

bool OverwriteOpenFile(const std::wstring& path, const std::string& bytes, int64_t offset) {
  // The share flags let it open a file that other handles already hold open for reading or
  // writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  // The offset is measured from the start of the file, and writing past the end extends it.
  at.QuadPart = offset;
  DWORD written = 0;
  const BOOL ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

namespace {

bool WriteBigFile(const std::wstring& path, int megabytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string block(1 << 20, '\0');
  bool ok = true;
  for (int i = 0; ok && i < megabytes; ++i) {
    // Each megabyte is filled with one letter chosen by its index, A through Z, so megabyte 26
    // starts over at A.
    block.assign(block.size(), static_cast<char>('A' + i % 26));
    DWORD written = 0;
    ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written == block.size();
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

BigFile::BigFile(const std::wstring& name, int megabytes)
    : m_path(m_folder / name), m_written(WriteBigFile(m_path, megabytes)) {}

std::string ReadFileBytes(const std::wstring& path) {
  // All share flags are given so that files still open elsewhere can be read. A file that cannot
  // be opened reads as empty.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

std::string ToCp936(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call sizes the output and the second fills it. Passing the length means no
  // terminator is converted.
  const int needed = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

std::wstring SourcePath(const std::wstring& relative) {
  const std::string root = CORVANEL_SOURCE_DIR;
  std::wstring path(root.begin(), root.end());
  // Joins the parts with a slash, then turns every slash into a backslash, including any in the
  // root.
  path += L"/" + relative;
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

}  // namespace test_support
