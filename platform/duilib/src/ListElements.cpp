/*
 * Provides two kinds of list rows, a container row and a label row. Each sends its events through
 * the shared list-item handler before falling back to a base class. The container row may hold a
 * height rule, a function from a width at 100% to a height at 100%. Its scaled result is cached
 * per width and DPI for the list's layout. The label row uses its owning list's text color and
 * font when it has none of its own.
 */
#include <utility>

#include "duilib/PaintManager.h"
#include "ListItem.h"

namespace DuiLib {

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"ListContainerElement") == 0) return this;
  return CListElementOf<CContainerUI>::GetInterface(pstrName);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  // The wheel goes on to the list.
  if (event.Type != UIEVENT_SCROLLWHEEL && detail::HandleListItemEvent(*this, event)) return;
  CContainerUI::DoEvent(event);
}

void CListContainerElementUI::SetHeightRule(HeightRule rule) {
  m_heightRule = std::move(rule);
  // Setting -1 makes the cached height stale, so the next HeightAtWidth calls the new rule.
  m_ruleWidth = -1;
  NeedParentUpdate();
}

int CListContainerElementUI::HeightAtWidth(int width) {
  // Returning 0 makes the list's RowHeight use its item height.
  if (!m_heightRule) return 0;
  // The rule works at 100%, as every size given in code does.
  const UINT dpi = m_pManager ? m_pManager->GetDpi() : CPaintManagerUI::kBaseDpi;
  if (width != m_ruleWidth || dpi != m_ruleDpi) {
    const int height = m_heightRule(m_pManager ? m_pManager->Unscale(width) : width);
    m_ruleHeight = Scaled(height);
    m_ruleWidth = width;
    m_ruleDpi = dpi;
  }
  return m_ruleHeight;
}

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && wcscmp(pstrName, L"ListLabelElement") == 0) return this;
  return CListElementOf<CLabelUI>::GetInterface(pstrName);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
  if (HandleLinkEvent(event)) return;
  if (detail::HandleListItemEvent(*this, event)) return;
  CControlUI::DoEvent(event);
}

DWORD CListLabelElementUI::GetStateTextColor() const {
  // A text color of 0 counts as unset and falls back to the owner's.
  if (m_dwTextColor || !m_state.pOwner) return m_dwTextColor;
  return m_state.pOwner->GetListInfo().dwTextColor;
}

int CListLabelElementUI::GetEffectiveFont() const {
  // A font of -1 counts as unset and falls back to the owner's.
  if (m_iFont != -1 || !m_state.pOwner) return m_iFont;
  return m_state.pOwner->GetListInfo().nFont;
}

}  // namespace DuiLib
