#pragma once

// Saving a picture downloads it to the chosen file on a thread of its own,
// so that neither the window nor the HTTP client's thread waits for it. The
// download goes beside the file and replaces it only once it is whole. It
// outlives the viewer; a failure is handed to `failed`, on the download's thread.

#include <windows.h>

#include <functional>
#include <string>

namespace files {

using SaveFailed = std::function<void(const std::wstring& path)>;
void StartSavedImageDownload(const std::wstring& address, const std::wstring& path, SaveFailed failed = nullptr);
// Until every download started so far has ended; false on timeout.
bool WaitForSavedImageDownloads(DWORD timeoutMs);

}  // namespace files
