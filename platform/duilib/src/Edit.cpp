/*
 * CEditUI paints like a label while idle, and lays a native EDIT child window over its padded text
 * area while it is focused or holds text. UpdateNativeWindow decides whether that window shows,
 * and creates it on demand. SetManager and the destructor destroy it, and the text is copied back
 * into m_sText each time the native window goes away. NativeHost sends the native window's
 * callbacks back to the edit, and a CLongTextSpan sees the window's messages and change
 * notifications first. Down and Enter are first offered to a named result list, and then Enter
 * goes to the window's default button.
 */
#include "duilib/Edit.h"

#include "duilib/List.h"

#include "Attributes.h"
#include "duilib/Container.h"
#include "duilib/PaintManager.h"
#include "LongTextSpan.h"
#include "NativeEdit.h"
#include "Render.h"

namespace DuiLib {

namespace {

// Lifted default limit of a native EDIT.
constexpr UINT kUnlimited = 0x7FFFFFFE;
// The mask character used by both the native window and GetDisplayText.
constexpr wchar_t kPasswordChar = 0x25CF;

}  // namespace

// Passes native window callbacks back to its edit. It holds a reference, and the edit owns it
// through m_host.
class CEditUI::NativeHost final : public detail::INativeEditHost {
 public:
  explicit NativeHost(CEditUI& edit) : m_edit(edit) {}
  CControlUI* HostControl() override { return &m_edit; }
  HBRUSH OnCtlColor(HDC hDC) override { return m_edit.OnCtlColor(hDC); }
  void OnNativeChange() override { m_edit.OnNativeChange(); }
  void OnNativeFocus(bool bGained) override { m_edit.OnNativeFocus(bGained); }
  void OnNativeDestroyed() override { m_edit.OnNativeDestroyed(); }
  bool OnNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) override {
    if (uMsg == WM_MOUSEWHEEL) {
      // The wheel scrolls what is under the pointer, not the edit.
      lRes = ::SendMessageW(::GetParent(m_edit.m_hWndEdit), uMsg, wParam, lParam);
      return true;
    }
    // Enter and Tab are routed by the framework; never beep for them.
    if (uMsg == WM_CHAR && (wParam == VK_RETURN || wParam == VK_TAB)) {
      lRes = 0;
      return true;
    }
    // Other messages are offered to the span; without a span, false lets the native window handle
    // them.
    return m_edit.m_span && m_edit.m_span->OnMessage(uMsg, wParam, lParam, lRes);
  }
  void OnNativeMessageDone() override {
    if (m_edit.m_span) m_edit.m_span->OnMessageDone();
  }

 private:
  CEditUI& m_edit;
};

CEditUI::CEditUI() {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  // Single-line, vertically centred text with 4 pixels of padding on each side.
  m_rcTextPadding = {4, 0, 4, 0};
}

CEditUI::~CEditUI() {
  // The native window goes first, and its text is saved into m_sText before the brush is freed.
  DestroyNativeWindow();
  if (m_hBkBrush) DeleteObject(m_hBkBrush);
}

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"Edit") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

CEditUI* CEditUI::FromNativeWindow(HWND hWnd) {
  // Maps the window back to the control it was attached to. The result is null when the window is
  // not attached or its control is not an edit.
  CControlUI* host = detail::NativeEditControlOf(hWnd);
  return host ? static_cast<CEditUI*>(host->GetInterface(L"Edit")) : nullptr;
}

CDuiString CEditUI::GetText() const {
  // While the native window exists it holds the current text, and m_sText may be out of date.
  if (m_hWndEdit) return CDuiString(detail::NativeWindowText(m_hWndEdit));
  return m_sText;
}

void CEditUI::SetText(LPCTSTR pstrText) {
  // Unlike the base SetText, there is no equality check. UpdateNativeWindow may now create the
  // window because the text is no longer empty, and creation writes the text itself.
  m_sText = pstrText;
  if (m_hWndEdit) WriteNativeText();
  Invalidate();
  UpdateNativeWindow();
}

void CEditUI::SetTipValue(LPCTSTR pStrTipValue) {
  m_sTipValue = pStrTipValue;
  Invalidate();
}

void CEditUI::SetTipValueColor(DWORD dwColor) {
  m_dwTipValueColor = dwColor;
  Invalidate();
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
  if (m_bPasswordMode == bPasswordMode) return;
  m_bPasswordMode = bPasswordMode;
  if (m_hWndEdit) {
    ::SendMessageW(m_hWndEdit, EM_SETPASSWORDCHAR, bPasswordMode ? kPasswordChar : 0, 0);
    ::InvalidateRect(m_hWndEdit, nullptr, TRUE);
  }
  Invalidate();
}

void CEditUI::SetReadOnly(bool bReadOnly) {
  if (m_bReadOnly == bReadOnly) return;
  m_bReadOnly = bReadOnly;
  if (m_hWndEdit) ::SendMessageW(m_hWndEdit, EM_SETREADONLY, bReadOnly, 0);
  Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax) {
  m_uMaxChar = uMax;
  // A limit of 0 means unlimited and is sent as kUnlimited.
  if (m_hWndEdit) ::SendMessageW(m_hWndEdit, EM_LIMITTEXT, m_uMaxChar ? m_uMaxChar : kUnlimited, 0);
}

void CEditUI::SetNativeEditBkColor(DWORD dwBkColor) {
  m_dwNativeBkColor = dwBkColor;
  if (m_hWndEdit) ::InvalidateRect(m_hWndEdit, nullptr, TRUE);
}

void CEditUI::SetSel(long nStartChar, long nEndChar) {
  // Does nothing until the native window exists.
  if (m_hWndEdit) ::SendMessageW(m_hWndEdit, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}

void CEditUI::SetFocus() { CLabelUI::SetFocus(); }

void CEditUI::SetVisible(bool bVisible) {
  CLabelUI::SetVisible(bVisible);
  UpdateNativeWindow();
}

void CEditUI::SetEnabled(bool bEnable) {
  CLabelUI::SetEnabled(bEnable);
  UpdateNativeWindow();
}

// The base SetVisible and SetEnabled call this, so the native window follows its host's state.
void CEditUI::PropagateState() { UpdateNativeWindow(); }

void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CLabelUI::SetPos(rc, bNeedInvalidate);
  UpdateNativeWindow();
}

void CEditUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  // The native window is a child of the old manager's paint window, so it is destroyed before the
  // control leaves that manager.
  if (m_pManager && m_pManager != pManager) DestroyNativeWindow();
  CLabelUI::SetManager(pManager, pParent);
}

void CEditUI::OnFontChanged() {
  CLabelUI::OnFontChanged();
  UpdateNativeWindow();
}

RECT CEditUI::NativeRect() const {
  const RECT pad = GetTextPadding();
  RECT rc = {m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right, m_rcItem.bottom - pad.bottom};
  // A single-line EDIT draws at its top: give it one line, centred.
  const TFontInfo* font = CPaintManagerUI::ResolveFont(m_pManager, m_iFont);
  // With no font, a height of 16 is assumed. For example, a padded height of 30 and a font height
  // of 16 give a line of 18; top moves down by (30-18)/2 = 6 and bottom = top + 18.
  const int lineHeight = (font ? font->tm.tmHeight : 16) + 2;
  if (rc.bottom - rc.top > lineHeight) {
    rc.top += (rc.bottom - rc.top - lineHeight) / 2;
    rc.bottom = rc.top + lineHeight;
  }
  return rc;
}

void CEditUI::EnsureNativeWindow() {
  // A paint window is needed as the parent, and an existing window is kept.
  if (m_hWndEdit || !m_pManager || !m_pManager->GetPaintWindow()) return;
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (m_bPasswordMode) style |= ES_PASSWORD;
  if (m_bReadOnly) style |= ES_READONLY;
  const RECT rc = NativeRect();
  // Created empty: the text goes in once the hosting can take a long one.
  m_hWndEdit = CreateWindowExW(0, L"EDIT", L"", style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                               m_pManager->GetPaintWindow(), nullptr, CPaintManagerUI::GetInstance(), nullptr);
  if (!m_hWndEdit) return;
  // The host is made once and reused for each later native window.
  if (!m_host) m_host = std::make_unique<NativeHost>(*this);
  detail::AttachNativeEdit(m_hWndEdit, m_host.get());
  m_span = std::make_unique<detail::CLongTextSpan>(m_hWndEdit, [this] { RaiseTextChanged(); });
  ::SendMessageW(m_hWndEdit, EM_LIMITTEXT, m_uMaxChar ? m_uMaxChar : kUnlimited, 0);
  ::SendMessageW(m_hWndEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  if (m_bPasswordMode) ::SendMessageW(m_hWndEdit, EM_SETPASSWORDCHAR, kPasswordChar, 0);
  // Forgetting the last font makes ApplyStyle send the font to the new window.
  m_hAppliedFont = nullptr;
  ApplyStyle();
  WriteNativeText();
}

void CEditUI::WriteNativeText() {
  // Text set by code is not a user change: no "textchanged".
  m_bSettingText = true;
  // SetWindowTextW reports the change while it runs, so the flag is set around the call.
  SetWindowTextW(m_hWndEdit, m_sText);
  m_bSettingText = false;
  // The user goes on typing after a text filled in for them (a remembered
  // team or password), not before it; the child would put the caret first.
  const WPARAM end = static_cast<WPARAM>(m_sText.GetLength());
  ::SendMessageW(m_hWndEdit, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void CEditUI::ApplyStyle() {
  if (!m_hWndEdit) return;
  const TFontInfo* font = CPaintManagerUI::ResolveFont(m_pManager, m_iFont);
  HFONT handle = font ? font->hFont : nullptr;
  // WM_SETFONT is sent only when the resolved font handle changes.
  if (handle != m_hAppliedFont) {
    m_hAppliedFont = handle;
    ::SendMessageW(m_hWndEdit, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
  }
}

void CEditUI::DestroyNativeWindow() {
  if (!m_hWndEdit) return;
  HWND hWnd = m_hWndEdit;
  // The text is saved before the handle is cleared and the window goes.
  m_sText = detail::NativeWindowText(hWnd);
  m_hWndEdit = nullptr;
  // Clearing the handle and detaching before DestroyWindow means OnNativeDestroyed finds
  // m_hWndEdit null and returns.
  detail::DetachNativeEdit(hWnd);
  m_span.reset();
  DestroyWindow(hWnd);
}

// Runs when the native window is destroyed by something other than DestroyNativeWindow; the text
// is saved and the handle dropped.
void CEditUI::OnNativeDestroyed() {
  if (!m_hWndEdit) return;
  m_sText = detail::NativeWindowText(m_hWndEdit);
  detail::DetachNativeEdit(m_hWndEdit);
  m_span.reset();
  m_hWndEdit = nullptr;
}

void CEditUI::UpdateNativeWindow() {
  if (!m_pManager) return;
  const RECT rc = NativeRect();
  const RECT visible = detail::VisibleNativeRect(this, rc);
  // The window shows only if the control is visible, some of its area is on screen, and it is
  // focused or holds text. An existing window is still placed when it should not show, but hidden.
  const bool show = IsVisible() && !IsRectEmpty(&visible) && (m_bFocused || !GetText().IsEmpty());
  if (show) EnsureNativeWindow();
  if (!m_hWndEdit) return;
  ApplyStyle();
  EnableWindow(m_hWndEdit, IsEnabled());
  m_bClipped = detail::PlaceNativeChild(m_hWndEdit, rc, visible, show, m_bClipped);
  // PaintText draws nothing while the native window shows, so the label is repainted to follow the
  // change.
  Invalidate();
}

HBRUSH CEditUI::OnCtlColor(HDC hDC) {
  // The text colour falls back to the manager's default, and then to opaque black.
  const DWORD text = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
  ::SetTextColor(hDC, detail::ToColorRef(text));
  ::SetBkColor(hDC, detail::ToColorRef(m_dwNativeBkColor));
  // The brush is cached and rebuilt only when the colour changes; the destructor frees it.
  if (!m_hBkBrush || m_dwBrushColor != m_dwNativeBkColor) {
    if (m_hBkBrush) DeleteObject(m_hBkBrush);
    m_hBkBrush = CreateSolidBrush(detail::ToColorRef(m_dwNativeBkColor));
    m_dwBrushColor = m_dwNativeBkColor;
  }
  return m_hBkBrush;
}

void CEditUI::OnNativeChange() {
  // The span can hold back a change notification; it was given RaiseTextChanged at creation so it
  // can raise the notification itself.
  if (m_span && !m_span->OnChildChanged()) return;
  RaiseTextChanged();
}

void CEditUI::RaiseTextChanged() {
  if (m_bSettingText) return;
  Notify(L"textchanged");
}

void CEditUI::OnNativeFocus(bool bGained) {
  if (!m_pManager) return;
  if (bGained) {
    // The check stops a gained focus from setting the manager's focus again when this edit already
    // has it.
    if (m_pManager->GetFocus() != this) m_pManager->SetFocus(this);
  } else {
    m_pManager->OnNativeFocusLost(this);
  }
}

void CEditUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      // The base sets m_bFocused first, so UpdateNativeWindow creates the window even for empty
      // text before Win32 focus moves into it.
      CLabelUI::DoEvent(event);
      UpdateNativeWindow();
      if (m_hWndEdit && ::GetFocus() != m_hWndEdit) ::SetFocus(m_hWndEdit);
      return;
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      UpdateNativeWindow();
      return;
    case UIEVENT_KEYDOWN:
      // Down and Enter go to a visible result list first; a key the list takes is marked handled.
      if ((event.chKey == VK_DOWN || event.chKey == VK_RETURN) && PassKeyToResults(event.chKey)) {
        if (m_pManager) m_pManager->MarkKeyHandled();
        return;
      }
      if (event.chKey == VK_RETURN) {
        // Enter that the window passed on: the window's main action, else
        // "return"; no new line, no beep.
        if (!m_pManager) return;
        m_pManager->MarkKeyHandled();
        if (!m_pManager->PressDefaultButton()) Notify(L"return");
        return;
      }
      // Other keys stop here and do not bubble to the parent.
      return;
    case UIEVENT_SETCURSOR:
      ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
      // The press gave the field the focus; the native window takes it from here.
      return;
    default:
      CLabelUI::DoEvent(event);
      return;
  }
}

CDuiString CEditUI::GetDisplayText() const {
  CDuiString text = GetText();
  // For example, "abc" is shown as three mask characters.
  if (m_bPasswordMode) return CDuiString(std::wstring(static_cast<size_t>(text.GetLength()), kPasswordChar));
  return text;
}

void CEditUI::PaintText(HDC hDC) {
  // While the native window shows, it draws the text itself.
  if (m_hWndEdit && (GetWindowLongW(m_hWndEdit, GWL_STYLE) & WS_VISIBLE)) return;
  // The hint appears only when the text is empty and the native window is hidden.
  if (!GetText().IsEmpty()) {
    CLabelUI::PaintText(hDC);
    return;
  }
  if (m_sTipValue.IsEmpty()) return;
  const RECT pad = GetTextPadding();
  const RECT rc = {m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
                   m_rcItem.bottom - pad.bottom};
  detail::DrawText(hDC, m_pManager, rc, m_sTipValue, m_dwTipValueColor, m_iFont, m_uTextStyle);
}

// The first of the result lists named that shows, with all its ancestors:
// one box may search in several views.
CListUI* CEditUI::VisibleResultList() const {
  if (!m_pManager) return nullptr;
  const std::wstring names = m_sResultLists.GetData();
  size_t start = 0;
  while (start < names.size()) {
    // The names are separated by ';'. The last name has no separator, so find returns npos and min
    // turns it into the string's end.
    const size_t end = std::min(names.find(L';', start), names.size());
    CControlUI* control = m_pManager->FindControl(names.substr(start, end - start).c_str());
    auto* list = control ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
    bool shown = list != nullptr;
    for (CControlUI* part = list; shown && part; part = part->GetParent()) shown = part->IsVisible();
    if (shown) return list;
    start = end + 1;
  }
  return nullptr;
}

bool CEditUI::PassKeyToResults(TCHAR key) {
  CListUI* results = VisibleResultList();
  if (!results) return false;
  // Down enters the list from the search box and Enter opens a result; the return value tells
  // whether the list took the key.
  return key == VK_DOWN ? results->EnterFromSearch() : results->OpenResult();
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  using namespace detail;
  const std::wstring name = pstrName ? pstrName : L"";
  DWORD color;
  int number;
  bool flag;
  if (name == L"password") {
    if (ParseBool(pstrValue, &flag)) SetPasswordMode(flag);
  } else if (name == L"readonly") {
    if (ParseBool(pstrValue, &flag)) SetReadOnly(flag);
  } else if (name == L"maxchar") {
    // Negative values are ignored.
    if (ParseInt(pstrValue, &number) && number >= 0) SetMaxChar(static_cast<UINT>(number));
  } else if (name == L"tipvalue") {
    SetTipValue(pstrValue);
  } else if (name == L"tipvaluecolor") {
    if (ParseColor(pstrValue, &color)) SetTipValueColor(color);
  } else if (name == L"nativebkcolor") {
    if (ParseColor(pstrValue, &color)) SetNativeEditBkColor(color);
  } else if (name == L"resultlist") {
    // Only the names are kept; they are looked up at key time, so the lists may be made later.
    m_sResultLists = pstrValue ? pstrValue : L"";
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace DuiLib
