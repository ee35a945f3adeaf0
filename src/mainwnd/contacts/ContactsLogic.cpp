/*
 * Helpers for the contacts panel: they order users by pinyin, find the run of users whose pinyin
 * starts with a letter, name letter nodes, derive avatar cache keys, build tree and detail texts,
 * and step the call button's animation. FindLetterGroup only gives a whole group when the users
 * were sorted with CompareUsersByPinyin first, so that one letter's users sit side by side.
 */
#include "mainwnd/contacts/ContactsLogic.h"

#include <algorithm>

#include "app/text/MessageMarkup.h"
#include "app/text/TextHelpers.h"

namespace mireloomwnd {

namespace {

constexpr int kCallAnimationSteps = 7;

}  // namespace

bool CompareUsersByPinyin(const std::unique_ptr<mireloom::User>& a, const std::unique_ptr<mireloom::User>& b) {
  return a->pinyin() < b->pinyin();
}

bool PinyinStartsWith::operator()(const std::unique_ptr<mireloom::User>& user) const {
  const std::string& pinyin = user->pinyin();
  return !pinyin.empty() && pinyin.front() == m_letter;
}

// Returns the half-open index range of the letter's run. For pinyins "an", "bo", "bu", "ce" and
// 'b' it gives {1, 3}. When no pinyin starts with the letter, both ends are the size, an empty
// range.
LetterGroup FindLetterGroup(const std::vector<std::unique_ptr<mireloom::User>>& sortedUsers, char letter) {
  const PinyinStartsWith starts(letter);
  const auto first = std::find_if(sortedUsers.begin(), sortedUsers.end(), starts);
  const auto last = std::find_if_not(first, sortedUsers.end(), starts);
  return {static_cast<size_t>(first - sortedUsers.begin()), static_cast<size_t>(last - sortedUsers.begin())};
}

std::wstring LetterNodeName(char letter) {
  // Upper-cases a lower-case letter by offset: 'c' gives L"C_node".
  return std::wstring(1, static_cast<wchar_t>(letter - 'a' + 'A')) + L"_node";
}

// The mark replaces the name's first character: "abc" with '+' gives "+bc". A zero mark keeps the
// name as it is; an empty name, or a one-character name with a mark, gives none.
std::optional<std::string> AvatarCacheKey(const std::string& avatarName, char mark) {
  if (avatarName.empty()) return std::nullopt;
  if (!mark) return avatarName;
  if (avatarName.size() < 2) return std::nullopt;
  return mark + avatarName.substr(1);
}

std::wstring CountedNodeText(const std::string& name, size_t count) {
  return Utf8ToWide(name) + L"(" + std::to_wstring(count) + L")";
}

std::wstring MemberDetailLine(const std::wstring& caption, const std::string& value) {
  return caption + L"   {c #262626}" + messageview::EscapeText(Utf8ToWide(value)) + L"{/c }";
}

// Cycles three, one, two, three; any other text is returned unchanged.
std::wstring NextCallingText(const std::wstring& current, const CallingTexts& texts) {
  if (current == texts.three) return texts.one;
  if (current == texts.one) return texts.two;
  if (current == texts.two) return texts.three;
  return current;
}

// Counts ticks up to 7, returning true each time; at 7 it resets to 1 and returns false. From 0
// that is seven true calls, then false on the eighth.
bool AdvanceCallAnimation(int& ticks) {
  if (ticks < kCallAnimationSteps) {
    ++ticks;
    return true;
  }
  ticks = 1;
  return false;
}

}  // namespace mireloomwnd
