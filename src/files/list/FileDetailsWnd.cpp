/*
 * Runs the side panel for one file's details. OnCreate places the panel at the given corner, 320
 * wide and as tall as asked, and takes the mouse capture. InitWindow sets texts, looks up the
 * controls and asks for the entity; its arrival fills the panel through ShowEntityDetails. A typed
 * comment goes through the director's comment manager, and the answer comes back to the UI thread
 * under the panel's lifetime token. It then either appends a row or puts the text back. Downloaded
 * images arrive as messages, and OnFinalMessage clears the window manager's record.
 */
#include "files/list/FileDetailsWnd.h"

#include <ctime>

#include "app/frame/WindowManager.h"
#include "app/storage/CacheNames.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/CachedImage.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "files/FileAddresses.h"
#include "files/FilesMessages.h"
#include "files/FileTexts.h"
#include "mireloom/Director.h"
#include "mireloom/Entity.h"
#include "mireloom/EntityManager.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

// Only the width is fixed here; the corner and height come from the constructor.
constexpr int kPanelWidth = 320;

}  // namespace

FileDetailsWnd::FileDetailsWnd(const std::string& entityId, int x, int y, int height)
    : m_entityId(entityId), m_x(x), m_y(y), m_height(height) {}

FileDetailsWnd::~FileDetailsWnd() = default;

std::string FileDetailsWnd::FormatFileSize(int64_t size) { return files::FormatFileSize(size); }

CDuiString FileDetailsWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT FileDetailsWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // For example, x 100, y 50 and height 600 give the rectangle from 100,50 to 420,650.
  const RECT placement = {m_x, m_y, m_x + kPanelWidth, m_y + m_height};
  const LRESULT result = CreateSidePanel(*this, m_shadow, placement, uMsg, wParam, lParam, bHandled);
  // Capture is taken only when creation returned 0 and a handle exists; mouse input then comes to
  // this panel even outside its area.
  if (result == 0 && GetHWND()) SetCapture(GetHWND());
  return result;
}

void FileDetailsWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"file_details_title", "FileDetailsWndTitle"},
                              {L"close_btn", "CloseTips", TextTarget::ToolTip}});
  m_copyMenu.Create(LocalizedText("CopyButton"));
  // The controls are looked up before the fetch, because the answer writes into them.
  LookUpControls();
  FetchEntity();
}

void FileDetailsWnd::LookUpControls() {
  m_authorLabel = FindSkinControl<CLabelUI>(m_PaintManager, L"author_label", L"Label");
  m_downloadButton = FindSkinControl<CButtonUI>(m_PaintManager, L"download_btn", L"Button");
  m_createTimeLabel = FindSkinControl<CLabelUI>(m_PaintManager, L"create_time_label", L"Label");
  m_fileTypeButton = FindSkinControl<CButtonUI>(m_PaintManager, L"file_type_btn", L"Button");
  m_fileNameLabel = FindSkinControl<CLabelUI>(m_PaintManager, L"file_name_label", L"Label");
  m_filePreviewButton = FindSkinControl<CButtonUI>(m_PaintManager, L"file_preview_btn", L"Button");
  m_fileSizeLabel = FindSkinControl<CLabelUI>(m_PaintManager, L"file_size_label", L"Label");
  m_commentCountLabel = FindSkinControl<CLabelUI>(m_PaintManager, L"comment_number_label", L"Label");
  m_commentList = FindSkinControl<CListUI>(m_PaintManager, L"comment_list", L"List");
  m_commentEdit = FindSkinControl<CEditUI>(m_PaintManager, L"comment_edit", L"Edit");
  m_sendButton = FindSkinControl<CButtonUI>(m_PaintManager, L"send_comment_btn", L"Button");
  m_previewLayout = FindSkinControl<CContainerUI>(m_PaintManager, L"entity_preview_layout", L"Container");
  m_previewText = FindSkinControl<CRichEditUI>(m_PaintManager, L"snippet_doc_richedit", L"RichEdit");
}

void FileDetailsWnd::FetchEntity() {
  const bool asked = FetchEntityForWindow(m_entityId, m_guard.Token(), [this](std::unique_ptr<mireloom::Entity> entity) {
    // The handle is checked here because ShowEntityDetails itself checks only for a null entity.
    if (GetHWND()) ShowEntityDetails(std::move(entity));
  });
  // No request went out, so the panel keeps the skin's content.
  if (!asked) quennet::log_error("File details %s: no signed-in session", m_entityId.c_str());
}

// ---- Comments ------------------------------------------------------------------------------

void FileDetailsWnd::PostTypedComment() {
  std::string text;
  if (m_commentEdit) {
    // The text is read as UTF-8, and the edit is cleared at once; a failed post puts the text back
    // through OnCommentPosted.
    text = WideToUtf8(m_commentEdit->GetText().GetData());
    m_commentEdit->SetText(L"");
  }
  // An empty edit posts an empty comment, as the service accepts one.
  SendComment(text);
}

void FileDetailsWnd::SendComment(const std::string& text) {
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  // With no director, the failure path runs at once, which refills the now-empty edit with the
  // text.
  if (!director) {
    OnCommentPosted(false, text);
    return;
  }
  director->comment_manager()->PostComment(
      text, {}, mireloom::kApplicationTypeFileComment, m_entityId,
      [this, text, token = m_guard.Token()](bool ok, const std::string&, std::unique_ptr<mireloom::Comment>) {
        CUiThread::Post(token, [this, ok, text] {
          if (GetHWND()) OnCommentPosted(ok, text);
        });
      });
}

void FileDetailsWnd::OnCommentPosted(bool ok, const std::string& text) {
  if (ok) {
    // On success the row is built locally from the typed text, without fetching the entity again.
    AppendPostedComment(text);
    return;
  }
  quennet::log_error("Comment on %s was not posted", m_entityId.c_str());
  // The text is not lost, unless the user has started another meanwhile.
  if (m_commentEdit && m_commentEdit->GetText().IsEmpty()) m_commentEdit->SetText(Utf8ToWide(text).c_str());
}

void FileDetailsWnd::AppendPostedComment(const std::string& text) {
  // Raises the count that ShowEntityDetails set from the entity's comments.
  ++m_commentCount;
  ShowCommentCount();
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  const mireloom::User* me = director ? director->me() : nullptr;
  std::wstring heading;
  // Without a signed-in user, the heading and avatar key stay empty. The time shown is the local
  // time now, not the service's time.
  if (me) heading = Utf8ToWide(me->display_name()) + L"  " + files::FileTimeText(time(nullptr));
  // A plain label shows the typed text as it is, without the markup handling that fetched comments
  // get.
  auto* label = new CLabelUI;
  label->SetText(Utf8ToWide(text).c_str());
  AppendRow(me ? files::AvatarKey(me->header_uri()) : std::string(), heading, label, false);
}

// ---- Events --------------------------------------------------------------------------------

void FileDetailsWnd::Notify(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (msg.sType == L"click") {
    if (name == L"close_btn") {
      WindowManager::GetInstance()->CloseFileDetailsWnd();
    } else if (name == L"send_comment_btn") {
      PostTypedComment();
    } else if (name == L"download_btn" && !m_downloadAddress.empty()) {
      OpenDownloadAddress(m_downloadAddress);
    } else if (name == kPreviewPictureName && !m_previewKey.empty()) {
      // Opens the preview's cached file in the viewer, together with the download address and the
      // file's name.
      WindowManager::GetInstance()->ShowImageViewerWnd(GetCachedFilePath(m_previewKey).c_str(),
                                                       Utf8ToWide(m_downloadAddress).c_str(), m_previewTitle.c_str());
    }
  } else if (msg.sType == L"richedit_click" && name == L"snippet_doc_richedit") {
    m_copyMenu.TrackAndCopy(GetHWND(), msg.ptMouse, static_cast<CRichEditUI*>(msg.pSender->GetInterface(L"RichEdit")));
  }
  WindowImplBase::Notify(msg);
}

LRESULT FileDetailsWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The record's sender frees it unless told that this handler took it.
  if ((uMsg == WM_FILE_IMAGE_DOWNLOADED || uMsg == WM_FILE_AVATAR_DOWNLOADED) && lParam) {
    return ReceiveDownloadedImage(lParam);
  }
  // The copy menu is destroyed with the window, before the base class handles WM_DESTROY.
  if (uMsg == WM_DESTROY) m_copyMenu.Destroy();
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Sets the window manager's record to null, passing this panel as the one that is going.
void FileDetailsWnd::OnFinalMessage(HWND hWnd) { WindowManager::GetInstance()->SetFileDetailsWnd(nullptr, this); }

}  // namespace mireloomwnd
