/*
 * Finds a module page's switch script in the header's table, builds the page's https address from
 * the team's host, and stretches the browser's area for a maximised window.
 */
#include "mainwnd/shell/ModulePages.h"

#include "app/text/ServiceConstants.h"
#include "app/text/TextHelpers.h"

namespace mireloomwnd {

namespace {

constexpr int kMaximisedRightAllowance = 65;

}  // namespace

std::optional<std::string> ModulePageScript(const std::wstring& page) {
  for (const ModulePage& row : ModulePageTable) {
    if (page == row.page) return std::string(row.script);
  }
  return std::nullopt;
}

std::wstring ModulePageAddress(const std::string& subdomain, const std::wstring& page) {
  return L"https://" + Utf8ToWide(TeamHost(subdomain)) + page;
}

RECT ModuleBrowserArea(RECT area, bool maximised, const RECT& window) {
  if (!maximised) return area;
  // For example, a window 1280 wide with the area's left at 220 gives right = 1280 - 220 + 65 =
  // 1125.
  area.right = (window.right - window.left) - area.left + kMaximisedRightAllowance;
  area.bottom = (window.bottom - window.top) - area.top;
  return area;
}

}  // namespace mireloomwnd
