/*
 * Implements a button with a selected state and its checkbox variant. When a group name is set,
 * the option acts as a radio choice, and its membership is recorded in the paint manager.
 * Membership is added when the option gets a manager or a group, and removed when either changes
 * or the option is destroyed. Selected turns the other members off before announcing its own
 * change. Activate toggles or selects and then sends the click. While selected, the selected
 * colours and images replace the resting ones.
 */
#include "duilib/Option.h"

#include "Attributes.h"
#include "duilib/PaintManager.h"

namespace DuiLib {

COptionUI::~COptionUI() {
  if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
  // Selected uses this name to find options among the group's members.
  if (pstrName && wcscmp(pstrName, L"Option") == 0) return this;
  return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  // Leaving a manager removes the option from that manager's group first. Comparing with the
  // previous manager avoids re-registering when the same manager is set again.
  if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  CPaintManagerUI* previous = m_pManager;
  CButtonUI::SetManager(pManager, pParent);
  if (pManager && pManager != previous && !m_sGroupName.IsEmpty()) pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
  CDuiString group(pStrGroupName);
  // An unchanged name returns early, so membership is neither removed nor added again.
  if (group == m_sGroupName) return;
  if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = group;
  if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  // Returning on an unchanged state means no event is sent. It also ends the recursion when
  // members deselect one another.
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  Invalidate();
  if (bSelected && m_pManager && !m_sGroupName.IsEmpty()) {
    // The others of the group go first, so that a handler sees the old
    // choice leave before the new one arrives.
    for (CControlUI* member : m_pManager->GetOptionGroup(m_sGroupName)) {
      // The group holds plain pointers, so members no longer alive in this manager are passed
      // over.
      if (member == this || !m_pManager->IsControlAlive(member)) continue;
      auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
      // Each deselected member sends its own selectchanged when bTriggerEvent is set.
      if (option && option->IsSelected()) option->Selected(false, bTriggerEvent);
    }
  }
  if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, L"selectchanged");
}

bool COptionUI::Activate() {
  // When CanRaise refuses, the state is untouched and false is returned.
  if (!CanRaise()) return false;
  // A grouped option is a radio choice: clicking the chosen one keeps it.
  Selected(m_sGroupName.IsEmpty() ? !m_bSelected : true, true);
  // The click handler sees the new state; a handler of "selectchanged" that
  // removed, hid or disabled the option ends the input here.
  if (!CanRaise()) return true;
  Notify(L"click");
  return true;
}

void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
  m_selectedImage.Set(pStrImage);
  Invalidate();
}

void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) {
  m_selectedHotImage.Set(pStrImage);
  Invalidate();
}

void COptionUI::SetSelectedTextColor(DWORD dwTextColor) {
  m_dwSelectedTextColor = dwTextColor;
  Invalidate();
}

void COptionUI::SetSelectedBkColor(DWORD dwBkColor) {
  m_dwSelectedBkColor = dwBkColor;
  Invalidate();
}

DWORD COptionUI::GetRestingTextColor() const {
  // A zero selected colour means none was set, so the resting colour is used.
  if (m_bSelected && m_dwSelectedTextColor) return m_dwSelectedTextColor;
  return m_dwTextColor;
}

DWORD COptionUI::GetRestingBkColor() const {
  if (m_bSelected && m_dwSelectedBkColor) return m_dwSelectedBkColor;
  return m_dwBackColor;
}

// A disabled state image takes precedence. A selected option then tries its hot image while hot,
// and otherwise its selected image. The plain button images are drawn only if none of these drew.
// The fore image is drawn in every case.
void COptionUI::PaintStatusImage(HDC hDC) {
  bool drawn = false;
  if (!IsEnabled() && DrawStateImage(hDC, &StateImages::disabled)) {
    drawn = true;
  } else if (m_bSelected) {
    drawn = (IsHot() && DrawImage(hDC, m_selectedHotImage, m_rcItem)) || DrawImage(hDC, m_selectedImage, m_rcItem);
  }
  if (!drawn) PaintButtonImages(hDC);
  DrawStateImage(hDC, &StateImages::fore);
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  using namespace detail;
  const std::wstring name = pstrName ? pstrName : L"";
  DWORD color;
  bool flag;
  if (name == L"selected") {
    // A value that does not parse as a boolean leaves the selection as it is.
    if (ParseBool(pstrValue, &flag)) Selected(flag);
  } else if (name == L"group") {
    SetGroup(pstrValue);
  } else if (name == L"selectedimage") {
    SetSelectedImage(pstrValue);
  } else if (name == L"selectedhotimage") {
    SetSelectedHotImage(pstrValue);
  } else if (name == L"selectedtextcolor") {
    if (ParseColor(pstrValue, &color)) SetSelectedTextColor(color);
  } else if (name == L"selectedbkcolor") {
    if (ParseColor(pstrValue, &color)) SetSelectedBkColor(color);
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"CheckBox") == 0) return this;
  return COptionUI::GetInterface(pstrName);
}

void CCheckBoxUI::DoEvent(TEventUI& event) {
  // Space ticks the box; Enter is the window's, as in every dialog: it
  // presses the default button, and without one it is left to the window.
  if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN) {
    // Enter never reaches the option's own handling; it is marked handled only when a default
    // button was pressed.
    if (m_pManager && m_pManager->PressDefaultButton()) m_pManager->MarkKeyHandled();
    return;
  }
  COptionUI::DoEvent(event);
}

}  // namespace DuiLib
