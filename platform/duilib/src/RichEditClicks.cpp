#include "RichEditClicks.h"

#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace DuiLib::detail {

namespace {

// How far either side of the pointer a word is looked for: a longer one is
// selected in part, and a click never reads a whole long text.
constexpr LONG kWordReach = 256;

// The last press that a child of this thread was given. The child counts a
// press as repeated when it comes soon after, and near, the last press any
// rich edit of the process saw; the same test here, without asking which
// child it was, takes every press the child would count and a few more.
struct Press {
  bool known = false;
  DWORD time = 0;
  POINT point = {0, 0};
};
thread_local Press t_lastPress;

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

enum class CharKind { Space, Word, Other };

CharKind KindOf(wchar_t c) {
  if (c == L'\r' || c == L'\n' || iswspace(c)) return CharKind::Space;
  // Both halves of a pair: a character beyond the first plane joins the word it is in.
  if (IsCharAlphaNumericW(c) || c == L'_' || (c >= 0xD800 && c <= 0xDFFF)) return CharKind::Word;
  return CharKind::Other;
}

std::wstring TextRange(HWND hRichEdit, LONG from, LONG to) {
  std::wstring text(static_cast<size_t>(to - from) + 1, L'\0');
  TEXTRANGEW range = {{from, to}, text.data()};
  const LRESULT copied = ::SendMessageW(hRichEdit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, to - from)));
  return text;
}

bool IsRepeatOfLastPress(LPARAM lParam) {
  if (!t_lastPress.known) return false;
  const POINT point = PointOf(lParam);
  const DWORD elapsed = static_cast<DWORD>(GetMessageTime()) - t_lastPress.time;
  return elapsed <= GetDoubleClickTime() && std::abs(point.x - t_lastPress.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(point.y - t_lastPress.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// The run of characters of one kind around the one under the pointer; after
// the end of a line, the run before it.
void SelectWordAt(HWND hRichEdit, LPARAM lParam) {
  POINTL pointer = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const LONG hit = static_cast<LONG>(::SendMessageW(hRichEdit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&pointer)));
  if (hit < 0) return;
  const LONG from = std::max<LONG>(0, hit - kWordReach);
  const std::wstring text = TextRange(hRichEdit, from, hit + kWordReach);
  if (text.empty()) return;
  size_t at = std::min(static_cast<size_t>(hit - from), text.size() - 1);
  if (KindOf(text[at]) == CharKind::Space && at > 0 && KindOf(text[at - 1]) != CharKind::Space) --at;
  const CharKind kind = KindOf(text[at]);
  size_t start = at, end = at + 1;
  while (start > 0 && KindOf(text[start - 1]) == kind) --start;
  while (end < text.size() && KindOf(text[end]) == kind) ++end;
  CHARRANGE word = {from + static_cast<LONG>(start), from + static_cast<LONG>(end)};
  ::SendMessageW(hRichEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&word));
}

}  // namespace

bool TakeRepeatedClick(HWND hRichEdit, UINT uMsg, LPARAM lParam) {
  if (uMsg != WM_LBUTTONDOWN && uMsg != WM_LBUTTONDBLCLK) return false;
  if (uMsg == WM_LBUTTONDOWN && !IsRepeatOfLastPress(lParam)) {
    t_lastPress = Press{true, static_cast<DWORD>(GetMessageTime()), PointOf(lParam)};
    return false;
  }
  if (::GetFocus() != hRichEdit) ::SetFocus(hRichEdit);
  SelectWordAt(hRichEdit, lParam);
  return true;
}

}  // namespace DuiLib::detail
