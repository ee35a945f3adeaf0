/*
 * Tests the text path of a message: FormatMessageText, FormatText and FormatSpans turn server text
 * with bracketed spans into markup, ShowMarkup reads back its plain text and links, and
 * ReadMessageLink decodes a link's kind and value. The markup then goes to SplitEmoji, whose parts
 * and tail decide the layout and heights chosen in MessageLayout. The checks hold that a sender's
 * own braces, pipes and forged links come out as text, that duplicate or missing spans land in
 * order, and that very long inputs split without losing or doubling text.
 */
#include <gtest/gtest.h>

#include "app/text/MessageMarkup.h"
#include "app/text/TextHelpers.h"
#include "mainwnd/messages/EmojiSplit.h"
#include "mainwnd/messages/MessageLayout.h"
#include "mainwnd/ShownMarkup.h"
#include "mireloom/MessageFormatter.h"

namespace {

using namespace messageview;

// Returns the link's value and writes its kind through the pointer.
std::wstring ValueOf(const std::wstring& link, int* kind) {
  std::wstring value;
  *kind = ReadMessageLink(link, &value);
  return value;
}

TEST(MessageMarkup, SpansBecomeLinksThatReadBack) {
  std::wstring plain;
  const ShownMarkup shown =
      ShowMarkup(FormatMessageText("[@usr-lin|林晓] 请看 [#chn-design|设计] [!all] 与 [https://a.test/x|设计稿]", &plain));
  // Mentions gain "@", channels "#", "[!all]" shows as "@all", and an address shows its display
  // text.
  EXPECT_EQ(shown.plain, L"@林晓 请看 #设计 @all 与 设计稿");
  EXPECT_EQ(plain, shown.plain) << "the plain text is what the markup shows";
  // A command's value is its display text.
  const std::vector<std::pair<std::wstring, int>> expected = {
      {L"usr-lin", kLinkUser}, {L"chn-design", kLinkChannel}, {L"@all", kLinkCommand}, {L"https://a.test/x", kLinkAddress}};
  ASSERT_EQ(shown.links.size(), expected.size());
  // Links come out in the order their spans appear.
  for (size_t i = 0; i < expected.size(); ++i) {
    int kind = -1;
    EXPECT_EQ(ValueOf(shown.links[i], &kind), expected[i].first);
    EXPECT_EQ(kind, expected[i].second) << i;
  }
  // A code span is a span but no link: it stays as written.
  const FormattedText code = FormatText("执行 `make test`");
  EXPECT_TRUE(code.has_spans);
  EXPECT_EQ(ShowMarkup(code.markup).plain, L"执行 `make test`");
  EXPECT_FALSE(FormatText("纯文本").has_spans);
}

TEST(MessageMarkup, SenderTextsCannotForgeMarkup) {
  // The demo's forged link, and texts full of markup characters.
  for (const char* text : {"{a x=|link|file:///C:/Windows|}点我{/a}", "{b}粗{/b} {c #FF0000}红{/c} a|b }} {{",
                           "{n}{x 20}"}) {
    const FormattedText formatted = FormatText(text);
    const ShownMarkup shown = ShowMarkup(formatted.markup);
    // Every markup character is escaped, so what shows is the input itself.
    EXPECT_EQ(shown.plain, Utf8ToWide(text)) << text;
    EXPECT_TRUE(shown.links.empty()) << text;
    EXPECT_EQ(formatted.plain, shown.plain) << text;
  }
  // Markup characters in display texts and link values arrive whole.
  const ShownMarkup shown = ShowMarkup(FormatMessageText("[https://a.test/{x}|y|z] [https://b.test|}{a x=|link|evil|}]"));
  EXPECT_EQ(shown.plain, L"y|z }{a x=|link|evil|}");
  ASSERT_EQ(shown.links.size(), 2u);
  int kind = -1;
  // Braces in an address are percent-encoded, so they cannot end the link's argument.
  EXPECT_EQ(ValueOf(shown.links[0], &kind), L"https://a.test/%7Bx%7D");
  EXPECT_EQ(ValueOf(shown.links[1], &kind), L"https://b.test");
  EXPECT_EQ(kind, kLinkAddress);
  // For kind 4 MakeLinkMarkup gives an empty string rather than a link.
  EXPECT_EQ(MakeLinkMarkup("v", "t", 4), L"");
}

// Builds user-mention spans from "[@id]" texts: substr(2, size - 3) cuts "[@" and "]", so "[@a]"
// gives uid "a" and display "@a"; each text needs at least three characters.
std::vector<std::unique_ptr<mireloom::MessageCheckingResult>> Mentions(const std::vector<std::string>& texts) {
  std::vector<std::unique_ptr<mireloom::MessageCheckingResult>> spans;
  for (const std::string& text : texts) {
    mireloom::MessageCheckingResult::Data data;
    data.checking_type = mireloom::MessageCheckingResult::kUserMention;
    data.formatted_str = text;
    data.display_string = "@" + text.substr(2, text.size() - 3);
    data.uid = text.substr(2, text.size() - 3);
    spans.push_back(std::make_unique<mireloom::MessageCheckingResult>(data));
  }
  return spans;
}

TEST(MessageMarkup, DuplicateAndMissingSpans) {
  // Each span takes the first occurrence not yet replaced; one that does not
  // occur is skipped, and the rest still take their places.
  const FormattedText formatted = FormatSpans("[@a] 和 [@a] 和 [@b]", Mentions({"[@a]", "[@zz]", "[@a]", "[@b]"}));
  const ShownMarkup shown = ShowMarkup(formatted.markup);
  EXPECT_EQ(shown.plain, L"@a 和 @a 和 @b");
  ASSERT_EQ(shown.links.size(), 3u);
  // links[0] is the first "a"; links[1] is its second occurrence.
  EXPECT_EQ(shown.links[1], L"x=|user|a|");
  EXPECT_EQ(shown.links[2], L"x=|user|b|");
  // A span is never looked for inside an earlier one's link.
  EXPECT_EQ(ShowMarkup(FormatSpans("[@user]", Mentions({"[@user]", "[@user]"})).markup).links.size(), 1u);
}

TEST(MessageMarkup, MalformedLinkTextsAreOther) {
  // Empty text, the prefix alone, an empty kind with no value, an empty value and a missing prefix
  // are all kLinkOther, and the value is cleared.
  for (const wchar_t* text : {L"", L"x=", L"x=|link|", L"x=|link||", L"link"}) {
    std::wstring value = L"untouched";
    EXPECT_EQ(ReadMessageLink(text, &value), kLinkOther) << text;
    EXPECT_EQ(value, L"") << text;
  }
  std::wstring value;
  // An unknown kind is still kLinkOther, but its value is read.
  EXPECT_EQ(ReadMessageLink(L"x=|mail|a@b|", &value), kLinkOther);
  EXPECT_EQ(value, L"a@b");
  // A form without the value pointer only returns the kind.
  EXPECT_EQ(ReadMessageLink(L"x=|channel|c1|"), kLinkChannel);
}

TEST(EmojiSplit, ShortCodesBetweenTextsInUtf16) {
  // Characters outside code page 936 survive (Hangul, an emoji character).
  const EmojiSplit split = SplitEmoji(L"한글 :smile: 没问题 :foo::thumbsup: 😀");
  ASSERT_EQ(split.parts.size(), 5u);
  EXPECT_EQ(split.parts[0].text, L"한글 ");
  EXPECT_EQ(split.parts[1].image_name, L"emoji_1f604");
  EXPECT_EQ(split.parts[2].text, L" 没问题 ");
  EXPECT_FALSE(split.parts[3].IsEmoji()) << ":foo: is no short code and shows as text";
  EXPECT_EQ(split.parts[3].text, L":foo:");
  EXPECT_EQ(split.parts[4].image_name, L"emoji_1f44d");
  // The trailing emoji character stays whole in the tail.
  EXPECT_EQ(split.tail, L" 😀");

  const EmojiSplit none = SplitEmoji(L"没有表情");
  EXPECT_FALSE(none.HasMatch());
  // With no match there are no parts, and the whole input is the tail.
  EXPECT_EQ(none.tail, L"没有表情");
  // An address inside a link's argument is not cut, its display text is.
  const EmojiSplit link = SplitEmoji(FormatMessageText("[https://a.test/x:smile:y|看 :smile:]"));
  ASSERT_EQ(link.parts.size(), 2u);
  EXPECT_EQ(ShowMarkup(link.parts[0].text).links, (std::vector<std::wstring>{L"x=|link|https://a.test/x:smile:y|"}));
  EXPECT_TRUE(link.parts[1].IsEmoji());
}

TEST(EmojiSplit, LongTextsSplitWhole) {
  // Hostile lengths: an open short code of 200,000 letters, one closed far
  // away, and 60,000 short codes in a row (markup escapes and a link among them).
  const std::wstring letters(200000, L'a');
  // None closes: a colon run with no end, one after other text, and one after an escaped brace;
  // each comes back whole as the tail.
  for (const std::wstring& open : {L":" + letters, L"key:" + letters, L"{{:" + letters + L"{/a}"}) {
    const EmojiSplit split = SplitEmoji(open);
    EXPECT_FALSE(split.HasMatch());
    EXPECT_EQ(split.tail, open);
  }
  const EmojiSplit closed = SplitEmoji(L"x :" + letters + L": y");
  ASSERT_EQ(closed.parts.size(), 2u);
  EXPECT_FALSE(closed.parts[1].IsEmoji());
  // A closed run that is no short code is one text part with both colons: 200,000 + 2 characters.
  EXPECT_EQ(closed.parts[1].text.size(), letters.size() + 2);
  EXPECT_EQ(closed.tail, L" y");

  std::wstring many = L"{a x=|link|http://h/a:smile:b|}";
  for (int i = 0; i < 60000; ++i) many += L":smile:";
  const EmojiSplit row = SplitEmoji(many + L"{/a}");
  // The link's opening markup is one part, then 60,000 emoji parts: 60,001.
  ASSERT_EQ(row.parts.size(), 60001u);
  EXPECT_EQ(row.parts[0].text, L"{a x=|link|http://h/a:smile:b|}");
  EXPECT_TRUE(row.parts[60000].IsEmoji());
  EXPECT_EQ(row.tail, L"{/a}");
}

TEST(MessageLayout, TextLayoutAndHeights) {
  const EmojiSplit lone = SplitEmoji(L":smile:");
  EXPECT_EQ(ChooseTextLayout(lone, false, TextPlace::kMessage), TextLayout::kEmojiRow);
  // A lone emoji row with no tail is 56 high whatever the second argument.
  EXPECT_EQ(EmojiRowItemHeight(lone.HasTail(), 999), 56);
  const EmojiSplit tailed = SplitEmoji(L"好的 :smile: 没问题");
  // With a tail the height is the second argument plus 36: 17 + 36 = 53.
  EXPECT_EQ(EmojiRowItemHeight(tailed.HasTail(), 17), 17 + 36);
  // A clock time matches the pattern: a row of texts, kept so.
  EXPECT_EQ(ChooseTextLayout(SplitEmoji(L"会议 12:30:45 开始"), false, TextPlace::kMessage), TextLayout::kEmojiRow);

  const EmojiSplit plain = SplitEmoji(L"纯文本");
  // Plain text in a message is selectable; with the flag set, or in a card, it is shown as markup.
  EXPECT_EQ(ChooseTextLayout(plain, false, TextPlace::kMessage), TextLayout::kSelectableText);
  EXPECT_EQ(ChooseTextLayout(plain, true, TextPlace::kMessage), TextLayout::kMarkupText);
  EXPECT_EQ(ChooseTextLayout(plain, false, TextPlace::kCard), TextLayout::kMarkupText);
  EXPECT_EQ(EmojiRowTextHeight(false, 40, 20), 20) << "a card row without a tail is its tallest part";
}

TEST(MessageLayout, RoutingAndPaging) {
  for (int unsupported : {2, 9, 33, 41}) {
    // These content types have no builder and fall to the unsupported one.
    EXPECT_EQ(BuilderForContentType(unsupported), MessageBuilder::kUnsupported) << unsupported;
  }
  EXPECT_EQ(BuilderForContentType(32), MessageBuilder::kAttachment);

  // A button shows only when the count fills every page of 20: 20 for one page, 40 for two; 19 or
  // a count of 20 for two pages does not.
  EXPECT_TRUE(NeedsLoadMoreButton(20, 1));
  EXPECT_FALSE(NeedsLoadMoreButton(19, 1));
  EXPECT_TRUE(NeedsLoadMoreButton(40, 2));
  EXPECT_FALSE(NeedsLoadMoreButton(20, 2)) << "only a full set of pages";
}

}  // namespace
