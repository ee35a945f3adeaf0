/*
 * Keeps a list of the file uploads still running after the upload window closes. Start records an
 * id and the name shown to the user under the mutex, then hands the file to the chat manager with
 * Finish as the completion. Finish removes the entry by id, and only for a failure logs it and
 * posts TellUploadFailed to the user-interface thread. Running copies the names under the mutex,
 * and ConfirmDropping builds its Yes/No question from that copy.
 */
#include "files/BackgroundUploads.h"

#include <algorithm>

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/PlatformSeam.h"
#include "app/ui/UiThread.h"
#include "files/UploadLogic.h"
#include "mireloom/ChatManager.h"
#include "quennet/EventLog.h"

namespace files {

namespace {

HWND MainWindow() {
  return mireloomwnd::WindowManager::GetInstance()->FindParent(mireloomwnd::ParentKind::MainWindow);
}

std::wstring NamesOnLines(const std::vector<std::wstring>& names) {
  std::wstring lines;
  for (const std::wstring& name : names) lines += L"\n" + name;
  return lines;
}

}  // namespace

CBackgroundUploads& CBackgroundUploads::Instance() {
  // The instance is never deleted, so a Finish that runs at exit still finds its mutex and list.
  static auto* uploads = new CBackgroundUploads;  // completions may still arrive at exit
  return *uploads;
}

void CBackgroundUploads::Start(const UploadRequest& request) {
  // An emptied name fails in the core library: the user is told the file's own.
  const std::wstring shown = request.sharedName.empty() ? AnsiToWide(FileNameOfPath(request.pathCp936))
                                                        : Utf8ToWide(request.sharedName);
  unsigned id = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids count up from 1, so two uploads with the same name still each remove their own entry.
    id = m_nextId++;
    m_running.push_back({id, shown});
  }
  quennet::log_event("Background upload started: %s", request.pathCp936.c_str());
  // Called outside the lock: a completion that ran at once on this thread could then take the
  // mutex in Finish without deadlocking.
  mireloom::ChatManager::DefaultManager()->SendFileMessage(
      request.pathCp936, request.sharedName, request.mime, request.chatId, request.toChannel,
      [this, id](bool ok, const std::string& error) { Finish(id, ok, error); });
}

void CBackgroundUploads::Finish(unsigned id, bool ok, const std::string& error) {
  std::wstring name;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found =
        std::find_if(m_running.begin(), m_running.end(), [id](const Upload& upload) { return upload.id == id; });
    // An id that is no longer listed is ignored.
    if (found == m_running.end()) return;
    name = found->name;
    m_running.erase(found);
  }
  // Success needs no message; the entry is removed whatever the outcome.
  if (ok) return;
  quennet::log_error("Upload of %s failed: %s", WideToUtf8(name).c_str(), error.c_str());
  // The name is captured by value, and the message box is shown on the user-interface thread, not
  // on the completion's thread.
  CUiThread::Post([name] { TellUploadFailed(name); });
}

std::vector<std::wstring> CBackgroundUploads::Running() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::wstring> names;
  names.reserve(m_running.size());
  for (const Upload& upload : m_running) names.push_back(upload.name);
  return names;
}

bool CBackgroundUploads::ConfirmDropping(HWND owner) const {
  const std::vector<std::wstring> running = Running();
  // With nothing running, quitting goes on without a question.
  if (running.empty()) return true;
  const int answer = Platform().ShowMessageBox(owner, LocalizedText("QuitDropsUploads") + NamesOnLines(running),
                                               L"Corvanel", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  return answer == IDYES;
}

void TellUploadFailed(const std::wstring& name) {
  Platform().ShowMessageBox(MainWindow(), LocalizedText("UploadFailed") + L"\n" + name, LocalizedText("UploadWndTitle"),
                            MB_OK | MB_ICONWARNING);
}

}  // namespace files
