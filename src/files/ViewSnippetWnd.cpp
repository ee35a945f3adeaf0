/*
 * Shows one snippet's text. InitWindow sets the close tooltip, builds the copy menu, looks up the
 * title label and rich edit, and adds a fixed-width face under the code font's index when the
 * system has one. It then asks for the entity by id. The answer arrives through
 * FetchEntityForWindow's callback, which is tied to the window's lifetime token, and ShowSnippet
 * fills the title and text. A click in the rich edit opens the copy menu at that point. The menu
 * is destroyed on WM_DESTROY, and OnFinalMessage clears the window manager's record of this
 * window.
 */
#include "files/ViewSnippetWnd.h"

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "mireloom/Entity.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

// Index under which the fixed-width face is added to the paint manager; when no face is found,
// nothing is added under it.
constexpr int kCodeFont = 1;
constexpr int kCodeFontSize = 14;

// Enumeration callback. A face whose pitch bits are not FIXED_PITCH returns 1, so enumeration goes
// on. The first fixed-pitch face sets the bool that found points to and returns 0, which stops the
// enumeration.
int CALLBACK NoteFixedWidthFace(const LOGFONTW* face, const TEXTMETRICW*, DWORD, LPARAM found) {
  if ((face->lfPitchAndFamily & 0x3) != FIXED_PITCH) return 1;
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The first of the usual fixed-width faces that the system has: code keeps
// its columns and indentation only in one. "" when none is installed.
std::wstring FixedWidthFace() {
  static const wchar_t* const kFaces[] = {L"Consolas", L"Courier New", L"DejaVu Sans Mono", L"Liberation Mono",
                                          L"Lucida Console"};
  // The screen's device context is used only to enumerate fonts and is released before returning;
  // without one, no face is chosen.
  HDC screen = GetDC(nullptr);
  if (!screen) return {};
  std::wstring chosen;
  for (const wchar_t* face : kFaces) {
    LOGFONTW query = {};
    // DEFAULT_CHARSET with a face name asks for that face in every character set it has, so one
    // installed variant is enough.
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(screen, &query, NoteFixedWidthFace, reinterpret_cast<LPARAM>(&found), 0);
    // The list is in order of preference. For example, with both Consolas and Courier New
    // installed, Consolas is chosen and the loop stops there.
    if (found) {
      chosen = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return chosen;
}

}  // namespace

ViewSnippetWnd::ViewSnippetWnd(const std::string& entityId) : m_entityId(entityId) {}

CDuiString ViewSnippetWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT ViewSnippetWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void ViewSnippetWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"closeBtn", "CloseTips", TextTarget::ToolTip}});
  m_copyMenu.Create(LocalizedText("CopyButton"));
  m_richEdit = FindSkinControl<CRichEditUI>(m_PaintManager, L"snippet_richedit", L"RichEdit");
  m_title = FindSkinControl<CLabelUI>(m_PaintManager, L"snippet_title", L"Label");
  const std::wstring face = FixedWidthFace();
  // An empty face means none of the listed faces is installed, so nothing is registered under
  // kCodeFont.
  if (!face.empty()) m_PaintManager.AddFont(kCodeFont, face.c_str(), kCodeFontSize, false, false, false);
  // The fetch comes last, so m_title and m_richEdit are already looked up whenever the answer
  // arrives.
  FetchEntity();
}

void ViewSnippetWnd::FetchEntity() {
  const bool asked = FetchEntityForWindow(m_entityId, m_guard.Token(), [this](std::unique_ptr<mireloom::Entity> entity) {
    ShowSnippet(std::move(entity));
  });
  // A false return means no request went out; the window keeps the skin's content and only this
  // log line records it.
  if (!asked) quennet::log_error("Snippet %s: no signed-in session", m_entityId.c_str());
}

void ViewSnippetWnd::ShowSnippet(std::unique_ptr<mireloom::Entity> entity) {
  // The window may already be destroyed when the answer lands.
  if (!GetHWND() || !entity) return;
  const std::wstring name = Utf8ToWide(entity->title());
  if (m_title) {
    m_title->SetText(name.c_str());
    m_title->SetToolTip(name.c_str());
  }
  if (m_richEdit) m_richEdit->SetText(Utf8ToWide(entity->content()).c_str());
}

void ViewSnippetWnd::Notify(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (msg.sType == L"click" && name == L"closeBtn") {
    WindowManager::GetInstance()->CloseViewSnippetWnd();
  } else if (msg.sType == L"richedit_click" && name == L"snippet_richedit") {
    // The menu opens at the click point and copies from the rich edit that raised the click,
    // reached through its RichEdit interface.
    m_copyMenu.TrackAndCopy(GetHWND(), msg.ptMouse, static_cast<CRichEditUI*>(msg.pSender->GetInterface(L"RichEdit")));
  }
  // Every notification, handled here or not, still goes on to the base class.
  WindowImplBase::Notify(msg);
}

LRESULT ViewSnippetWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_DESTROY) m_copyMenu.Destroy();
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Sets the window manager's record to null, passing this window as the one that is going.
void ViewSnippetWnd::OnFinalMessage(HWND hWnd) { WindowManager::GetInstance()->SetViewSnippetWnd(nullptr, this); }

}  // namespace mireloomwnd
