/*
 * A dialog that shows a file chosen for upload: its name in an editable field and a preview, which
 * is the picture itself for picture types and the file-type icon otherwise. Upload reads the head
 * of the file to sniff its MIME type, builds an UploadRequest with the edited name and the chat,
 * hands it to CBackgroundUploads and closes the window, so the upload goes on without it. When the
 * file cannot be read nothing is sent, and the failure is told over the main window after this one
 * is closed. Cancel and the close button only close the window.
 */
#include "files/UploadFileWnd.h"

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/PlatformSeam.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "duilib/ImageFiles.h"
#include "files/BackgroundUploads.h"
#include "files/FileTexts.h"
#include "files/list/ThumbnailBoxes.h"
#include "files/UploadLogic.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

// A chatKind equal to this sends to a channel; any other value sends with toChannel false.
constexpr int kChannelKind = 1;

}  // namespace

UploadFileWnd::UploadFileWnd(const std::string& chatId, const std::string& filePathCp936, int chatKind)
    : m_chatId(chatId), m_filePath(filePathCp936), m_chatKind(chatKind) {}

CDuiString UploadFileWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT UploadFileWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void UploadFileWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"upload_window_title", "UploadWndTitle"},
                              {L"close_btn", "CloseTips", TextTarget::ToolTip},
                              {L"public_description", "UploadPublicDescription"},
                              {L"private_description", "UploadPrivateDescription"},
                              {L"file_name", "UploadFileNameLabel"},
                              {L"upload_btn", "UploadButtonLabel"},
                              {L"cancel_btn", "CancelUploadButtonLabel"}});
  // Any of these may be null when the skin lacks the control; each use checks it or compares it by
  // pointer.
  m_nameEdit = FindSkinControl<CEditUI>(m_PaintManager, L"file_name_edit", L"Edit");
  m_uploadButton = FindSkinControl<CButtonUI>(m_PaintManager, L"upload_btn", L"Button");
  m_cancelButton = FindSkinControl<CButtonUI>(m_PaintManager, L"cancel_btn", L"Button");
  m_previewButton = FindSkinControl<CButtonUI>(m_PaintManager, L"preview_file", L"Button");
  m_closeButton = FindSkinControl<CButtonUI>(m_PaintManager, L"close_btn", L"Button");
  ShowPreview();
}

void UploadFileWnd::ShowPreview() {
  const std::string name = files::FileNameOfPath(m_filePath);
  if (m_nameEdit) m_nameEdit->SetText(AnsiToWide(name).c_str());
  if (!m_previewButton) return;
  // Files whose extension has no picture preview show their type's icon instead.
  if (!files::HasPicturePreview(files::ExtensionOfName(name))) {
    m_previewButton->SetNormalImage(AnsiToWide(files::FileTypeIconPath(name)).c_str());
    return;
  }
  const std::wstring path = AnsiToWide(m_filePath);
  SIZE size = {0, 0};
  // One that cannot be decoded, or is too large to be, is shown as an empty area.
  if (!GetImageFileSize(path.c_str(), &size) || !FitsPictureBudget(size.cx, size.cy)) size = {0, 0};
  // The box's width, height and padding come from the picture's size, or from 0 by 0 when it was
  // not usable.
  const files::FittedBox box = files::UploadPreviewBox(size.cx, size.cy);
  m_previewButton->SetFixedWidth(box.width);
  m_previewButton->SetFixedHeight(box.height);
  m_previewButton->SetPadding(box.padding);
  // The preview image is the file itself, at its wide path.
  m_previewButton->SetNormalImage(path.c_str());
}

bool UploadFileWnd::SendFile() {
  // The head's bytes are used only to sniff the MIME type.
  const std::optional<std::string> head = files::ReadFileHead(AnsiToWide(m_filePath));
  if (!head) {
    // Nothing is sent for a file that is gone or locked; the core would fail later with no one to see it.
    quennet::log_error("Upload of %s cancelled: the file cannot be read", m_filePath.c_str());
    return false;
  }
  files::UploadRequest request;
  request.pathCp936 = m_filePath;
  // The edited name is sent as UTF-8; without the edit control, the file's own name, converted
  // from the ANSI code page, is sent instead.
  request.sharedName = m_nameEdit ? WideToUtf8(m_nameEdit->GetText().GetData())
                                  : WideToUtf8(AnsiToWide(files::FileNameOfPath(m_filePath)));
  request.mime = files::MimeTypeToSend(Platform().SniffMimeType(head->data(), static_cast<DWORD>(head->size())));
  request.chatId = m_chatId;
  request.toChannel = m_chatKind == kChannelKind;
  // Once started, the upload no longer needs this window.
  files::CBackgroundUploads::Instance().Start(request);
  return true;
}

void UploadFileWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" && msg.pSender) {
    if (msg.pSender == m_uploadButton) {
      const bool sent = SendFile();
      // The name is copied to a local before the window is closed; the message after the close
      // uses only that copy.
      const std::wstring name = AnsiToWide(files::FileNameOfPath(m_filePath));
      WindowManager::GetInstance()->CloseUploadFileWnd();
      // Said once this window is gone, over the main window.
      if (!sent) files::TellUploadFailed(name);
      // Returning here skips the base Notify for the handled click.
      return;
    }
    if (msg.pSender == m_cancelButton || msg.pSender == m_closeButton) {
      WindowManager::GetInstance()->CloseUploadFileWnd();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

// Clears the window manager's slot for this dialog, passing this with nullptr.
void UploadFileWnd::OnFinalMessage(HWND hWnd) { WindowManager::GetInstance()->SetUploadFileWnd(nullptr, this); }

}  // namespace mireloomwnd
