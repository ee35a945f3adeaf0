#pragma once

// Uploads that go on after the upload window has closed: the window hands the
// file over and is gone, the user keeps working, and the file's message shows
// in its conversation once the file is stored. A failed upload is told with
// the file's name; quitting while one is still going asks first, since the
// upload would be dropped.

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace files {

struct UploadRequest {
  std::string pathCp936;
  std::string sharedName;  // UTF-8
  std::string mime;
  std::string chatId;
  bool toChannel = false;
};

// Started and asked on the user-interface thread; an upload counts as going
// until the core library's completion, on whatever thread that runs, and a
// failure is told on the user-interface thread.
class CBackgroundUploads final {
 public:
  static CBackgroundUploads& Instance();

  void Start(const UploadRequest& request);
  // The shared names of the uploads still going, oldest first.
  [[nodiscard]] std::vector<std::wstring> Running() const;
  // True when nothing is going, or when the user chose to quit and drop what is.
  [[nodiscard]] bool ConfirmDropping(HWND owner) const;

 private:
  CBackgroundUploads() = default;
  void Finish(unsigned id, bool ok, const std::string& error);

  struct Upload {
    unsigned id;
    std::wstring name;
  };
  mutable std::mutex m_mutex;
  std::vector<Upload> m_running;
  unsigned m_nextId = 1;
};

// A message box over the main window: the file of that name was not sent.
void TellUploadFailed(const std::wstring& name);

}  // namespace files
