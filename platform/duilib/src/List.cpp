/*
 * Implements a selectable vertical list that lays out, paints and hit-tests long lists without
 * visiting every row. ArrangeChildren records in m_rowEnds where each row ends, measured from
 * m_rowsOrigin, so PaintChildren and HitTestChildren can binary-search, through RowsIn, the rows
 * touching a rectangle. Every change to the children clears that record, and until the next layout
 * the base class paths visit all rows. The selection lives in m_pSelected and is moved through the
 * detail list-item helpers: by index, by arrow and page keys, by initial letter, or from a search
 * field. Each keyboard move then scrolls the chosen row into view.
 */
#include "duilib/List.h"

#include <vector>

#include "duilib/Button.h"

#include <algorithm>

#include "duilib/PaintManager.h"
#include "ListItem.h"

namespace DuiLib {

using detail::AsListItem;

CListUI::CListUI() { EnableScrollBar(true, false); }

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"List") == 0) return this;
  // The cast returns the pointer to the IListOwnerUI part of this object, which callers of this
  // name expect.
  if (pstrName && wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(pstrName);
}

// ---- Children and selection ----------------------------------------------------------

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!CVerticalLayoutUI::AddAt(pControl, iIndex)) return false;
  m_rowEnds.clear();  // stale until the next layout: paint and hit tests visit every row
  // Runs only after the base accepted the control, so a rejected add leaves the selection
  // untouched.
  detail::AdoptListItem(*this, m_pSelected, pControl);
  return true;
}

// Runs before the base class removes the child, so the selection can drop it while it is still
// among m_items.
void CListUI::ForgetSelectionOf(CControlUI* pControl) {
  detail::ReleaseListItem(m_pSelected, pControl);
  m_rowEnds.clear();
}

bool CListUI::Remove(CControlUI* pControl) {
  // A control that is not a child is rejected before the selection or the row record is touched.
  if (GetItemIndex(pControl) < 0) return false;
  ForgetSelectionOf(pControl);
  return CVerticalLayoutUI::Remove(pControl);
}

bool CListUI::RemoveAt(int iIndex) {
  CControlUI* item = GetItemAt(iIndex);
  if (!item) return false;
  ForgetSelectionOf(item);
  return CVerticalLayoutUI::RemoveAt(iIndex);
}

bool CListUI::MoveItem(int iFrom, int iTo) {
  if (!CVerticalLayoutUI::MoveItem(iFrom, iTo)) return false;
  // A move reorders rows, so the recorded row ends no longer match m_items.
  m_rowEnds.clear();
  return true;
}

void CListUI::RemoveAll() {
  for (CControlUI* item : m_items) detail::ReleaseListItem(m_pSelected, item);
  m_rowEnds.clear();
  CVerticalLayoutUI::RemoveAll();
}

// Returns -1 when nothing is selected.
int CListUI::GetCurSel() const { return m_pSelected ? GetItemIndex(m_pSelected) : -1; }

bool CListUI::IsSelectable(CControlUI* pControl) const { return detail::IsChoosableItem(pControl); }

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // The focus moves first: "setfocus" comes before "itemselect".
  if (bTakeFocus && AsListItem(GetItemAt(iIndex))) SetFocus();
  return detail::MoveSelection(*this, m_pSelected, iIndex, bTriggerEvent);
}

// ---- Item look -------------------------------------------------------------------------

void CListUI::SetListInfo(const TListInfoUI& info) {
  m_info = info;
  NeedUpdate();
  Invalidate();
}

// A font changes row heights, so a layout is requested.
void CListUI::SetItemFont(int index) {
  m_info.nFont = index;
  NeedUpdate();
}

void CListUI::SetItemHeight(int nHeight) {
  // Zero and negative heights are ignored and keep the previous value.
  if (nHeight <= 0) return;
  m_info.nItemHeight = nHeight;
  NeedUpdate();
}

// One setter serves every color field through a member pointer. A color needs only a repaint, not
// a layout.
void CListUI::SetItemColor(DWORD TListInfoUI::*field, DWORD dwColor) {
  m_info.*field = dwColor;
  Invalidate();
}

void CListUI::SetItemTextColor(DWORD dwColor) { SetItemColor(&TListInfoUI::dwTextColor, dwColor); }
void CListUI::SetItemBkColor(DWORD dwColor) { SetItemColor(&TListInfoUI::dwBkColor, dwColor); }
void CListUI::SetItemHotBkColor(DWORD dwColor) { SetItemColor(&TListInfoUI::dwHotBkColor, dwColor); }
void CListUI::SetItemSelectedBkColor(DWORD dwColor) { SetItemColor(&TListInfoUI::dwSelectedBkColor, dwColor); }
void CListUI::SetItemDisabledBkColor(DWORD dwColor) { SetItemColor(&TListInfoUI::dwDisabledBkColor, dwColor); }

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const std::wstring name = pstrName ? pstrName : L"";
  // List-info attributes are consumed here, "header" is dropped, and the rest go to the base
  // layout.
  if (detail::SetListInfoAttribute(m_info, name, pstrValue)) {
    NeedUpdate();
    Invalidate();
  } else if (name != L"header") {  // "header" is accepted for older skins: lists have none
    CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---- Keys ---------------------------------------------------------------------------

namespace {

// The first button in the row that the keyboard may press: a row with an
// action of its own ("Messages", "Invite") is opened by it.
CButtonUI* KeyboardButtonIn(CControlUI* row) {
  // Depth-first search in child order: children are pushed last to first, so the first child is
  // popped first. A hidden or disabled control is skipped together with everything inside it.
  std::vector<CControlUI*> pending{row};
  while (!pending.empty()) {
    CControlUI* control = pending.back();
    pending.pop_back();
    if (!control || !control->IsVisible() || !control->IsEnabled()) continue;
    auto* button = static_cast<CButtonUI*>(control->GetInterface(L"Button"));
    if (button && button->IsKeyboardEnabled()) return button;
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"))) {
      for (int i = container->GetCount() - 1; i >= 0; --i) pending.push_back(container->GetItemAt(i));
    }
  }
  return nullptr;
}

}  // namespace

bool CListUI::EnterFromSearch() {
  int first = -1;
  // first stays -1 across unselectable rows and the loop stops at the first selectable one.
  for (int i = 0; i < GetCount() && first < 0; ++i) first = IsSelectable(GetItemAt(i)) ? i : -1;
  if (first < 0) return false;
  // A row with a keyboard button gets the focus on that button instead of being selected.
  if (CButtonUI* button = KeyboardButtonIn(GetItemAt(first))) {
    button->SetFocus();
    return true;
  }
  SelectItem(first, true);
  // The handler may have emptied or removed the list.
  if (m_pManager && first < GetCount()) ScrollIntoViewByUser(first);
  return true;
}

// Picks the selected row. When nothing is selected, a row is picked only if it is the only
// selectable one. For example, with rows 1 and 2 selectable and no selection, false is returned.
bool CListUI::OpenResult() {
  int target = GetCurSel();
  for (int i = 0; target < 0 && i < GetCount(); ++i) {
    if (!IsSelectable(GetItemAt(i))) continue;
    // Several hits and none chosen: Enter is left to the window.
    for (int j = i + 1; j < GetCount(); ++j) {
      if (IsSelectable(GetItemAt(j))) return false;
    }
    target = i;
  }
  if (target < 0) return false;
  CControlUI* row = GetItemAt(target);
  if (CButtonUI* button = KeyboardButtonIn(row)) return button->Activate();
  // An unselected target is only selected, without taking the focus.
  if (target != GetCurSel()) return SelectItem(target, false);
  // Chosen already: opened again, as a click on it does.
  if (m_pManager) m_pManager->SendNotify(row, L"itemclick");
  return true;
}

void CListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN && MoveSelectionByKey(static_cast<UINT>(event.wParam))) {
    // Tells the manager the key was consumed.
    if (m_pManager) m_pManager->MarkKeyHandled();
    return;
  }
  if (event.Type == UIEVENT_CHAR && SelectByInitial(event.chKey)) return;
  CVerticalLayoutUI::DoEvent(event);
}

bool CListUI::SelectByInitial(wchar_t letter) {
  // The search for the initial starts from the current selection.
  const int target = detail::FindItemByInitial(*this, GetCurSel(), letter);
  if (target < 0) return false;
  SelectItem(target, false);
  if (m_pManager && target < GetCount()) ScrollIntoViewByUser(target);
  return true;
}

// Returns true for all six handled keys even when nothing moves, so keys at the ends of the list
// are still consumed. With no selection, Up starts from the last row and Down from the first.
bool CListUI::MoveSelectionByKey(UINT vk) {
  const int count = GetCount();
  const int current = GetCurSel();
  auto selectable = [this](int i) { return IsSelectable(m_items[static_cast<size_t>(i)]); };
  int target = -1;
  switch (vk) {
    case VK_UP:
      for (int i = (current < 0 ? count : current) - 1; i >= 0 && target < 0; --i) target = selectable(i) ? i : -1;
      break;
    case VK_DOWN:
      for (int i = current + 1; i < count && target < 0; ++i) target = selectable(i) ? i : -1;
      break;
    case VK_HOME:
      for (int i = 0; i < count && target < 0; ++i) target = selectable(i) ? i : -1;
      break;
    case VK_END:
      for (int i = count - 1; i >= 0 && target < 0; --i) target = selectable(i) ? i : -1;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // As far as one view away, at least one row.
      const int direction = vk == VK_NEXT ? 1 : -1;
      const RECT inner = GetInnerRect();
      const LONG view = inner.bottom - inner.top;
      const LONG from = current >= 0 ? m_items[static_cast<size_t>(current)]->GetPos().top : inner.top;
      // Page keys walk from the current row and keep the farthest selectable row whose top lies
      // within one view height. The first selectable row is kept even when it is farther away. For
      // example, with a view of 300, rows 40 apart and the current row's top at 0, row 7 (280
      // away) is kept and row 8 (320) stops the walk.
      for (int i = (current < 0 ? (direction > 0 ? -1 : count) : current) + direction; i >= 0 && i < count; i += direction) {
        if (!selectable(i)) continue;
        const LONG distance = std::abs(m_items[static_cast<size_t>(i)]->GetPos().top - from);
        if (target >= 0 && distance > view) break;
        target = i;
      }
      break;
    }
    default:
      return false;
  }
  if (target < 0 || target == current) return true;
  SelectItem(target, false);
  // The handler may have emptied or removed the list.
  if (m_pManager && target < GetCount()) ScrollIntoViewByUser(target);
  return true;
}

void CListUI::ScrollIntoViewByUser(int iIndex) {
  // A pending layout runs first, so the row's position is current.
  if (m_pManager && m_pManager->IsLayoutPending()) m_pManager->UpdateLayout();
  CControlUI* item = GetItemAt(iIndex);
  if (!item) return;
  const RECT rc = item->GetPos();
  const RECT inner = GetInnerRect();
  SIZE pos = GetScrollPos();
  // A row above the view, or taller than the view, is aligned to the view's top. A row below the
  // view is scrolled up by its overflow: with the view at 100..400 and the row at 380..420, pos.cy
  // grows by 20.
  if (rc.top < inner.top || rc.bottom - rc.top > inner.bottom - inner.top) {
    pos.cy -= inner.top - rc.top;
  } else if (rc.bottom > inner.bottom) {
    pos.cy += rc.bottom - inner.bottom;
  } else {
    return;
  }
  ScrollByUser(pos);
}

// ---- Layout, painting and hit testing of big lists --------------------------------------

int CListUI::RowHeight(CControlUI* pItem, int width) const {
  // A fixed height wins. Otherwise a list item gives its height for the width, and any other
  // control is estimated. A list item answering 0 falls back to the list's scaled item height. A
  // max below the min counts as the min.
  int height = pItem->GetFixedHeight();
  if (height <= 0) {
    IListItemUI* row = AsListItem(pItem);
    height = row ? row->HeightAtWidth(width) : pItem->EstimateSize({width, 0}).cy;
    if (height <= 0 && row) height = Scaled(m_info.nItemHeight);
  }
  return std::clamp(height, pItem->GetMinHeight(), std::max(pItem->GetMinHeight(), pItem->GetMaxHeight()));
}

SIZE CListUI::ArrangeChildren(const RECT& rcInner, SIZE szScroll) {
  // One pass over the rows without measuring those of fixed height; only the
  // rows in view lay out what they hold.
  const int width = rcInner.right - rcInner.left;
  // m_rowEnds now matches m_items in size, which is what switches paint and hit tests to the
  // binary search.
  m_rowEnds.resize(m_items.size());
  // Ends are stored relative to this origin, so scrolling does not change them.
  m_rowsOrigin = rcInner.top - szScroll.cy;
  m_bHasFloats = false;
  LONG y = 0;
  LONG widest = 0;
  bool first = true;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* item = m_items[i];
    m_bHasFloats = m_bHasFloats || item->IsFloat();
    if (item->IsFloat() || !item->IsSelfVisible()) {
      const RECT& pos = item->GetPos();
      if (!item->IsFloat() && (pos.left || pos.top || pos.right || pos.bottom)) item->SetPos({0, 0, 0, 0});
      // A hidden or floating row repeats the previous end: it takes no space, and m_rowEnds stays
      // non-decreasing for the binary search.
      m_rowEnds[i] = y;
      continue;
    }
    if (!first) y += GetChildPadding();
    first = false;
    const RECT pad = item->GetPadding();
    const int padX = pad.left + pad.right;
    const int height = RowHeight(item, width - padX);
    const int itemWidth = item->GetFixedWidth() > 0 ? item->GetFixedWidth() : std::max(0, width - padX);
    const RECT rc = {rcInner.left + pad.left - szScroll.cx, m_rowsOrigin + y + pad.top,
                     rcInner.left + pad.left - szScroll.cx + itemWidth, m_rowsOrigin + y + pad.top + height};
    // Only rows crossing the inner rectangle vertically are laid out fully. The others are placed
    // lazily.
    if (rc.bottom > rcInner.top && rc.top < rcInner.bottom) {
      item->SetPos(rc);
    } else {
      item->PlaceLazily(rc);
    }
    y += pad.top + height + pad.bottom;
    m_rowEnds[i] = y;
    widest = std::max<LONG>(widest, itemWidth + padX);
  }
  // The content's width includes the row padding, and its height is the end of the last row.
  return SIZE{widest, y};
}

std::pair<size_t, size_t> CListUI::RowsIn(LONG top, LONG bottom) const {
  // first is the first row ending after top. last includes the first row ending at or after
  // bottom, so the range is half-open. For example, with ends {30,60,90} at origin 0, top 35 and
  // bottom 65 give rows 1 and 2.
  const LONG from = top - m_rowsOrigin;
  const LONG to = bottom - m_rowsOrigin;
  const auto first = std::upper_bound(m_rowEnds.begin(), m_rowEnds.end(), from);
  auto last = std::lower_bound(first, m_rowEnds.end(), to);
  if (last != m_rowEnds.end()) ++last;
  return {static_cast<size_t>(first - m_rowEnds.begin()), static_cast<size_t>(last - m_rowEnds.begin())};
}

void CListUI::PaintChildren(HDC hDC, const RECT& rcChildren) {
  // A size mismatch means the record was cleared since the last layout.
  if (m_rowEnds.size() != m_items.size()) {
    CVerticalLayoutUI::PaintChildren(hDC, rcChildren);
    return;
  }
  const auto [first, last] = RowsIn(rcChildren.top, rcChildren.bottom);
  for (size_t i = first; i < last; ++i) {
    CControlUI* item = m_items[i];
    if (item->IsFloat() || !item->IsSelfVisible()) continue;
    RECT rcTest;
    // Rows in range may still miss the clip because of padding or a fixed width, so each one is
    // tested again.
    if (IntersectRect(&rcTest, &rcChildren, &item->GetPos())) item->DoPaint(hDC, rcChildren);
  }
}

void CListUI::PaintFloatChildren(HDC hDC, const RECT& rcClip) {
  // The last layout saw whether any row floats: a paint need not visit them all.
  if (m_rowEnds.size() == m_items.size() && !m_bHasFloats) return;
  CVerticalLayoutUI::PaintFloatChildren(hDC, rcClip);
}

CControlUI* CListUI::HitTestChildren(POINT pt, bool bInInner) {
  if (m_rowEnds.size() != m_items.size()) return CVerticalLayoutUI::HitTestChildren(pt, bInInner);
  // Floating children lie over the rows; lists rarely have them.
  for (auto it = m_items.rbegin(); m_bHasFloats && it != m_items.rend(); ++it) {
    if (!(*it)->IsFloat()) continue;
    if (CControlUI* hit = (*it)->HitTest(pt)) return hit;
  }
  // Outside the inner rectangle only floating children can be hit.
  if (!bInInner) return nullptr;
  // A one-pixel band at pt.y selects the row or rows under the point.
  const auto [first, last] = RowsIn(pt.y, pt.y + 1);
  for (size_t i = last; i-- > first;) {
    if (m_items[i]->IsFloat()) continue;
    if (CControlUI* hit = m_items[i]->HitTest(pt)) return hit;
  }
  return nullptr;
}

}  // namespace DuiLib
