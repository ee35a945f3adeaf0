/*
 * CControlUI is the base control. It holds a name, text, layout extents, colours and a border,
 * paints itself into a device context in a fixed order, and passes unused mouse and keyboard
 * events up to its parent. Setters ignore unchanged values, then call Invalidate to repaint the
 * control's own rectangle or NeedParentUpdate to ask for a new layout. A CControlPin raises a pin
 * count on a control and each of its ancestors. While a control is pinned, Release only detaches
 * it, and the pin's destructor deletes it later. Debug builds also check that each control is used
 * only while alive and only on the thread that created it.
 */
#include "duilib/Control.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "Attributes.h"
#include "ControlPin.h"
#include "duilib/PaintManager.h"
#include "quennet/WinHandles.h"
#include "Render.h"
#include "RoundCorners.h"

// Free in release builds; the checks of AssertUsable in debug builds.
#ifdef NDEBUG
#define DUI_CHECK_USABLE() ((void)0)
#else
#define DUI_CHECK_USABLE() AssertUsable()
#endif

namespace DuiLib {

namespace {

// Controls constructed and not yet destroyed; the constructor raises it and the destructor lowers
// it.
std::atomic<size_t> g_liveControls{0};
// Stored in m_uAliveMark by the constructor, and compared in AssertUsable; the destructor
// overwrites it with kFreed.
constexpr uint32_t kAlive = 0xA11CE5ED;
constexpr uint32_t kFreed = 0xDEADC0DE;
// The largest fixed extent a skin may give: GDI's coordinate range.
constexpr int kMaxControlExtent = 32767;

}  // namespace

namespace detail {
// Reports the current number of live CControlUI objects.
size_t LiveControlCount() { return g_liveControls.load(); }
}  // namespace detail

// Pins the control and each ancestor in turn, and records the chain as it is now, so a later
// change of parent does not change which controls are unpinned.
CControlPin::CControlPin(CControlUI* pControl) {
  for (CControlUI* p = pControl; p; p = p->m_pParent) {
    ++p->m_nPins;
    m_chain.push_back(p);
  }
}

CControlPin::~CControlPin() {
  // Every count is lowered before any deletion, so the check below sees the final count of each
  // control.
  for (CControlUI* p : m_chain) --p->m_nPins;
  // Only detached controls wait for deletion, and a detached control is no
  // one's child, so deleting one never deletes another entry of the chain.
  for (CControlUI* p : m_chain) {
    // Deletes a control only when its last pin is gone and Release has already detached it; this
    // is how a deferred Release finishes.
    if (p->m_nPins == 0 && p->m_bReleasePending) delete p;
  }
}

// Records the creating thread, which AssertUsable later compares with the calling thread.
CControlUI::CControlUI() : m_uAliveMark(kAlive), m_dwOwnerThread(GetCurrentThreadId()) { ++g_liveControls; }

CControlUI::~CControlUI() {
  // The manager is told before the memory goes, so it can drop its references to this control.
  if (m_pManager) m_pManager->ReapControl(this);
  m_uAliveMark = kFreed;
  --g_liveControls;
}

// Creates the shared owner on first use; every later token watches that same owner, and all of
// them expire once the control, and m_lifetime with it, is destroyed.
std::weak_ptr<void> CControlUI::GetLifetimeToken() const {
  DUI_CHECK_USABLE();
  if (!m_lifetime) m_lifetime = std::make_shared<char>(0);
  return m_lifetime;
}

void CControlUI::AssertUsable() const {
  // Controls belong to the user-interface thread; a core thread touching
  // one, or a pointer kept past a removal, shows up here in debug builds.
  assert(m_uAliveMark == kAlive && "control used after it was freed");
  assert(m_dwOwnerThread == GetCurrentThreadId() && "control used off the user-interface thread");
}

#ifndef NDEBUG
// Debug builds fill the freed bytes with 0xDD, so a stale pointer reads the fill, and its alive
// mark no longer matches kAlive.
void CControlUI::operator delete(void* p, std::size_t size) {
  std::memset(p, 0xDD, size);
  ::operator delete(p);
}
#endif

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

// Answers only for "Control"; subclasses check their own name first and then fall back to this
// method. A null name gives nullptr.
LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"Control") == 0) return this;
  return nullptr;
}

void CControlUI::SetName(LPCTSTR pstrName) {
  DUI_CHECK_USABLE();
  CDuiString name(pstrName);
  if (name == m_sName) return;
  // The previous name is passed to RenameControl so the manager gets both the old name and the new
  // one.
  CDuiString old = m_sName;
  m_sName = name;
  if (m_pManager) m_pManager->RenameControl(this, old);
}

CDuiString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(LPCTSTR pstrText) {
  DUI_CHECK_USABLE();
  CDuiString text(pstrText);
  // Equal text skips the repaint.
  if (text == m_sText) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }

void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }

// This is effective visibility: it is false when this control or any ancestor is hidden. HitTest,
// by contrast, reads only the control's own flag.
bool CControlUI::IsVisible() const {
  for (const CControlUI* p = this; p; p = p->m_pParent) {
    if (!p->m_bVisible) return false;
  }
  return true;
}

void CControlUI::SetVisible(bool bVisible) {
  DUI_CHECK_USABLE();
  if (m_bVisible == bVisible) return;
  if (!bVisible) Invalidate();
  m_bVisible = bVisible;
  // A hidden control must not keep keyboard focus, so focus is cleared when it sits anywhere
  // inside this control.
  if (m_pManager && !bVisible && m_pManager->IsFocusWithin(this)) m_pManager->SetFocus(nullptr);
  NeedParentUpdate();
  // A virtual hook that lets subclasses follow the change; the edit control uses it to show or
  // hide its native window.
  PropagateState();
}

bool CControlUI::IsEnabled() const {
  for (const CControlUI* p = this; p; p = p->m_pParent) {
    if (!p->m_bEnabled) return false;
  }
  return true;
}

void CControlUI::SetEnabled(bool bEnable) {
  DUI_CHECK_USABLE();
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  // For the same reason as in SetVisible, a disabled subtree gives up focus.
  if (m_pManager && !bEnable && m_pManager->IsFocusWithin(this)) m_pManager->SetFocus(nullptr);
  Invalidate();
  PropagateState();
}

void CControlUI::SetFocus() {
  // Without a manager there is nothing to focus, and the call does nothing.
  if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetFixedWidth(int cx) {
  // The value is clamped before the checks. For example, 40000 is stored as 32767, while -5 is
  // ignored and the old width stays.
  cx = std::min(cx, kMaxControlExtent);
  if (cx < 0 || cx == m_cxyFixed.cx) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  cy = std::min(cy, kMaxControlExtent);
  if (cy < 0 || cy == m_cxyFixed.cy) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
  // Negative values are ignored. Minimum and maximum extents are not clamped the way fixed extents
  // are.
  if (cx < 0 || cx == m_cxyMin.cx) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0 || cx == m_cxyMax.cx) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0 || cy == m_cxyMin.cy) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0 || cy == m_cxyMax.cy) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetPadding(RECT rcPadding) {
  if (EqualRect(&rcPadding, &m_rcPadding)) return;
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat) return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

void CControlUI::SetFloatPos(RECT rc) {
  // The rectangle is always kept, but it causes a new layout only for a floating control, because
  // the layout places other controls.
  m_rcFloatPos = rc;
  if (m_bFloat) NeedParentUpdate();
}

void CControlUI::SetBkColor(DWORD dwColor) {
  if (m_dwBackColor == dwColor) return;
  m_dwBackColor = dwColor;
  Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
  // Setting the same value again retries a failed load.
  m_bkImage.Set(pStrImage);
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwColor) {
  if (m_dwBorderColor == dwColor) return;
  m_dwBorderColor = dwColor;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwColor) {
  if (m_dwFocusBorderColor == dwColor) return;
  m_dwFocusBorderColor = dwColor;
  Invalidate();
}

void CControlUI::SetBorderSize(int nSize) {
  // A negative size is ignored.
  if (nSize < 0 || m_nBorderSize == nSize) return;
  m_nBorderSize = nSize;
  Invalidate();
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
  // There is no equality check, so every call repaints.
  m_cxyBorderRound = cxyRound;
  Invalidate();
}

// Dispatches on the attribute name. A value that fails to parse leaves the current setting alone,
// and unknown names are ignored. A null name becomes empty and matches nothing.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  DUI_CHECK_USABLE();
  using namespace detail;
  const std::wstring name = pstrName ? pstrName : L"";
  RECT rc;
  SIZE sz;
  DWORD color;
  int number;
  bool flag;
  if (name == L"name") {
    SetName(pstrValue);
  } else if (name == L"text") {
    SetText(pstrValue);
  } else if (name == L"tooltip") {
    SetToolTip(pstrValue);
  } else if (name == L"userdata") {
    SetUserData(pstrValue);
  } else if (name == L"visible") {
    if (ParseBool(pstrValue, &flag)) SetVisible(flag);
  } else if (name == L"enabled") {
    if (ParseBool(pstrValue, &flag)) SetEnabled(flag);
  } else if (name == L"mouse") {
    if (ParseBool(pstrValue, &flag)) SetMouseEnabled(flag);
  } else if (name == L"keyboard") {
    if (ParseBool(pstrValue, &flag)) SetKeyboardEnabled(flag);
  } else if (name == L"tabstop") {
    if (ParseBool(pstrValue, &flag)) SetTabStop(flag);
  } else if (name == L"float") {
    if (ParseBool(pstrValue, &flag)) SetFloat(flag);
  } else if (name == L"pos") {
    // A floating control is placed by it; any control takes its size from it.
    if (ParseRect(pstrValue, &rc)) {
      SetFloatPos(rc);
      // For example, the rectangle {10,20,110,50} becomes the float position, a fixed width of 100
      // and a fixed height of 30. A zero or negative extent leaves that fixed size unchanged.
      if (rc.right - rc.left > 0) SetFixedWidth(rc.right - rc.left);
      if (rc.bottom - rc.top > 0) SetFixedHeight(rc.bottom - rc.top);
    }
  } else if (name == L"padding") {
    if (ParseRect(pstrValue, &rc)) SetPadding(rc);
  } else if (name == L"width") {
    if (ParseInt(pstrValue, &number)) SetFixedWidth(number);
  } else if (name == L"height") {
    if (ParseInt(pstrValue, &number)) SetFixedHeight(number);
  } else if (name == L"minwidth") {
    if (ParseInt(pstrValue, &number)) SetMinWidth(number);
  } else if (name == L"maxwidth") {
    if (ParseInt(pstrValue, &number)) SetMaxWidth(number);
  } else if (name == L"minheight") {
    if (ParseInt(pstrValue, &number)) SetMinHeight(number);
  } else if (name == L"maxheight") {
    if (ParseInt(pstrValue, &number)) SetMaxHeight(number);
  } else if (name == L"bkcolor") {
    if (ParseColor(pstrValue, &color)) SetBkColor(color);
  } else if (name == L"bkimage") {
    SetBkImage(pstrValue);
  } else if (name == L"bordercolor") {
    if (ParseColor(pstrValue, &color)) SetBorderColor(color);
  } else if (name == L"focusbordercolor") {
    if (ParseColor(pstrValue, &color)) SetFocusBorderColor(color);
  } else if (name == L"bordersize") {
    if (ParseInt(pstrValue, &number)) SetBorderSize(number);
  } else if (name == L"borderround") {
    if (ParseSize(pstrValue, &sz)) SetBorderRound(sz);
  } else if (name == L"cursor") {
    // Any value other than "hand", including null, turns the hand cursor off.
    m_bHandCursor = pstrValue && wcscmp(pstrValue, L"hand") == 0;
  }
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
  // Pairs are applied in list order, so a repeated name ends with its last value. The method
  // returns this so calls can be chained.
  for (const auto& [name, value] : detail::ParseAttributeList(pstrList)) SetAttribute(name.c_str(), value.c_str());
  return this;
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  DUI_CHECK_USABLE();
  // An inverted rectangle collapses to zero size; for example, left 50 and right 30 become right
  // 50.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  const bool changed = !EqualRect(&rc, &m_rcItem);
  // Repainting both before and after the move refreshes the area the control leaves as well as the
  // area it enters.
  if (changed && bNeedInvalidate) Invalidate();
  m_rcItem = rc;
  // The control has now been placed, so a pending update is cleared.
  m_bUpdateNeeded = false;
  if (changed && bNeedInvalidate) Invalidate();
}

void CControlUI::PlaceLazily(const RECT& rc) {
  // Stores the rectangle without repainting and leaves m_bUpdateNeeded set, so a later pass
  // finishes the placement.
  m_rcItem = rc;
  m_bUpdateNeeded = true;
}

// The base estimate ignores the available space and returns the fixed size, scaled by the manager.
SIZE CControlUI::EstimateSize(SIZE szAvailable) { return Scaled(m_cxyFixed); }

// Without a manager the value is returned unscaled.
int CControlUI::Scaled(int value) const { return m_pManager ? m_pManager->Scale(value) : value; }

void CControlUI::Invalidate() {
  DUI_CHECK_USABLE();
  // Nothing is repainted without a manager or while the rectangle is still empty, as it is before
  // the first SetPos.
  if (!m_pManager || IsRectEmpty(&m_rcItem)) return;
  m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  DUI_CHECK_USABLE();
  m_bUpdateNeeded = true;
  if (m_pManager) m_pManager->NeedUpdate(this);
}

void CControlUI::NeedParentUpdate() {
  // A change in this control's size affects where its siblings go, so the parent lays out again; a
  // control with no parent asks the manager instead.
  if (m_pParent) {
    m_pParent->NeedUpdate();
  } else if (m_pManager) {
    m_pManager->NeedUpdate();
  }
  Invalidate();
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  DUI_CHECK_USABLE();
  RECT rcClip;
  // Returns at once when the paint area misses the control. The outer SaveDC and RestoreDC keep
  // all of this call's clipping out of the caller's context.
  if (!IntersectRect(&rcClip, &rcPaint, &m_rcItem)) return;
  const int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
  {
    // The background, images and text are clipped to the round, whose edge a
    // large round (an avatar) has softened once they are drawn; the border
    // is drawn over the edge afterwards.
    const detail::SmoothRoundCorners softEdge(hDC, m_rcItem, GetBorderRound());
    PaintBkColor(hDC);
    // The inner save limits the round clip to the images and text, so the border drawn after the
    // restore is not cut at the corners.
    const int inner = SaveDC(hDC);
    ClipToRound(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    RestoreDC(hDC, inner);
  }
  PaintBorder(hDC);
  RestoreDC(hDC, saved);
}

void CControlUI::PaintBkColor(HDC hDC) { detail::FillColor(hDC, m_rcItem, m_dwBackColor, GetBorderRound()); }

void CControlUI::PaintBkImage(HDC hDC) { DrawImage(hDC, m_bkImage, m_rcItem); }

// Empty in the base control; subclasses draw their state images and text here.
void CControlUI::PaintStatusImage(HDC hDC) {}

void CControlUI::PaintText(HDC hDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  // The focus colour is used only while the control is focused and that colour is set; a resulting
  // colour of 0 draws no border.
  const DWORD color = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (color == 0) return;
  detail::DrawBorder(hDC, m_rcItem, GetBorderSize(), color, GetBorderRound());
}

void CControlUI::DoEvent(TEventUI& event) {
  DUI_CHECK_USABLE();
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      // A hand cursor, or a root control, sets the cursor itself; otherwise the parent decides.
      if (m_bHandCursor || !m_pParent) {
        ::SetCursor(LoadCursorW(nullptr, m_bHandCursor ? IDC_HAND : IDC_ARROW));
      } else {
        m_pParent->DoEvent(event);
      }
      return;
    case UIEVENT_SETFOCUS:
      // Focus events only record the state and repaint, because PaintBorder picks its colour from
      // m_bFocused.
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    default:
      break;
  }
  // What a control does not use goes on to its parent: a click on a row's
  // label reaches the row.
  const bool bubbles = (event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) ||
                       (event.Type > UIEVENT__KEYBEGIN && event.Type < UIEVENT__KEYEND);
  // The ranges are exclusive, so the begin and end markers themselves never bubble.
  if (bubbles && m_pParent) m_pParent->DoEvent(event);
}

CControlUI* CControlUI::HitTest(POINT pt) {
  // Only this control's own visible and mouse flags are checked here, not those of its ancestors.
  if (!m_bVisible || !PtInRect(&m_rcItem, pt)) return nullptr;
  return m_bMouseEnabled ? this : nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  // Leaving a manager removes the control from it. Registration below happens only for a different
  // manager, so a change of parent under the same manager does not register the control twice.
  if (m_pManager && m_pManager != pManager) m_pManager->ReapControl(this);
  CPaintManagerUI* previous = m_pManager;
  m_pParent = pParent;
  m_pManager = pManager;
  if (pManager && pManager != previous) pManager->RegisterControl(this);
}

// Requires a manager and effective visibility and enablement across all ancestors.
bool CControlUI::CanRaise() const { return m_pManager != nullptr && IsVisible() && IsEnabled(); }

void CControlUI::Release(CControlUI* pControl) {
  if (!pControl) return;
  // A pinned control cannot be deleted now: it is detached, and CControlPin's destructor deletes
  // it when the last pin goes. A null pointer is ignored.
  if (pControl->m_nPins > 0) {
    pControl->DetachPinned();
  } else {
    delete pControl;
  }
}

void CControlUI::DetachPinned() {
  SetManager(nullptr, nullptr);
  m_pParent = nullptr;
  // It is hidden so nothing paints or hits it while it waits for deletion.
  m_bVisible = false;
  m_bReleasePending = true;
}

bool CControlUI::DrawImage(HDC hDC, TImageSlot& image, const RECT& rcDest) {
  UINT nextFrame = 0;
  const bool drawn = detail::DrawImage(hDC, m_pManager, rcDest, image, &nextFrame);
  // An animated image reports a nonzero nextFrame, and the manager is asked to draw this control
  // again then.
  if (nextFrame > 0 && m_pManager) m_pManager->ScheduleAnimation(this, nextFrame);
  return drawn;
}

void CControlUI::Notify(LPCTSTR type, WPARAM wParam, LPARAM lParam) {
  // Without a manager the notification is dropped.
  if (m_pManager) m_pManager->SendNotify(this, type, wParam, lParam);
}

void CControlUI::ClipToRound(HDC hDC) const {
  const SIZE round = GetBorderRound();
  // A zero or negative round means a square corner, so no clip is added.
  if (round.cx <= 0 || round.cy <= 0) return;
  // GDI round regions leave out their right and bottom edges, so the +1 makes the region cover all
  // of m_rcItem. RGN_AND intersects it with the clip that DoPaint already set.
  quennet::UniqueRegion region(
      CreateRoundRectRgn(m_rcItem.left, m_rcItem.top, m_rcItem.right + 1, m_rcItem.bottom + 1, round.cx, round.cy));
  ExtSelectClipRgn(hDC, region.get(), RGN_AND);
}

}  // namespace DuiLib
