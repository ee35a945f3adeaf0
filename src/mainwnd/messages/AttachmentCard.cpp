/*
 * Turns a message attachment into what a card item shows. DescribeCard gives the bar colour,
 * pretext, linked title and author, text and fields. PairFields groups the fields two by two, and
 * DescribeField gives each field its title, value and width. FieldPairHeight and CardHeightsOf
 * then add the measured heights into the bar's and the whole item's height.
 */
#include "mainwnd/messages/AttachmentCard.h"

#include <algorithm>
#include <sstream>

#include "app/text/MessageMarkup.h"
#include "app/text/TextHelpers.h"
#include "mireloom/Message.h"

namespace messageview {

namespace {

constexpr char kDefaultCardColor[] = "#a5d8f5";
constexpr int kFullFieldWidth = 570;
constexpr int kHalfFieldWidth = 285;
constexpr int kCardItemExtra = 50;

}  // namespace

// std::hex takes an optional "0x", so "0xFFa5d8f5" gives 0xFFA5D8F5. An empty string, a value too
// large for 32 bits or "0xFFzz" (0xFF then non-blank text) all give 0.
uint32_t ParseHexColor(const std::string& text) {
  std::istringstream stream(text);
  uint32_t value = 0;
  stream >> std::hex >> value;
  // A number followed by anything but blanks is no colour either.
  if (stream.fail() || !(stream >> std::ws).eof()) return 0;
  return value;
}

uint32_t CardBarColor(const std::string& color) {
  const std::string text = color.empty() ? kDefaultCardColor : color;
  // The first character (the "#") becomes an opaque alpha.
  return ParseHexColor("0xFF" + text.substr(1));
}

// Unknown content types give an empty prefix, so the title's name is then just its link.
std::string CardTitlePrefix(int content_type) {
  switch (content_type) {
    case mireloom::Message::kTaskCard: return "tasks_";
    case mireloom::Message::kCalendarCard: return "calendar/events_";
    case mireloom::Message::kDriveCard: return "drive/files_";
    case mireloom::Message::kReportCard: return "report_";
    case mireloom::Message::kPhoneCard: return "phone_";
    case mireloom::Message::kCrmCard: return "crm_";
    case mireloom::Message::kApprovalCard: return "approval_";
    default: return {};
  }
}

// Without an attachment only the default bar colour is set. The title name is built only for a
// non-empty title.
CardTexts DescribeCard(const mireloom::Attachment* attachment, int content_type) {
  CardTexts card;
  card.bar_color = CardBarColor(attachment ? attachment->color() : std::string());
  if (!attachment) return card;
  card.pretext = FormatMessageText(attachment->pretext());
  if (!attachment->title().empty()) {
    card.title = MakeLinkMarkup(attachment->title_link(), attachment->title(), kLinkAddress);
    card.title_name = Utf8ToWide(CardTitlePrefix(content_type) + attachment->title_link());
  }
  if (!attachment->author_name().empty()) {
    card.author = MakeLinkMarkup(attachment->author_link(), attachment->author_name(), kLinkAddress);
  }
  if (!attachment->text().empty()) card.text = FormatMessageText(attachment->text());
  card.fields = attachment->fields();
  return card;
}

// Takes fields two at a time: three fields give the pairs (0, 1) and (2, none). Whether a pair
// sits side by side is decided by its first field's is_short alone.
std::vector<FieldPair> PairFields(const std::vector<mireloom::Attachment::Field>& fields) {
  std::vector<FieldPair> pairs;
  for (size_t i = 0; i < fields.size(); i += 2) {
    FieldPair pair;
    pair.first = i;
    if (i + 1 < fields.size()) pair.second = i + 1;
    pair.side_by_side = fields[i].is_short;
    pairs.push_back(pair);
  }
  return pairs;
}

FieldTexts DescribeField(const mireloom::Attachment::Field& field) {
  return FieldTexts{EscapeText(Utf8ToWide(field.title)), FormatMessageText(field.value),
                    field.is_short ? kHalfFieldWidth : kFullFieldWidth};
}

// Side by side the taller counts, stacked both add: 30 and 45 give 45 or 75. A pair without a
// second gives the first's height.
int FieldPairHeight(const FieldPair& pair, int first_height, int second_height) {
  const int second = pair.second ? second_height : 0;
  return pair.side_by_side ? std::max(first_height, second) : first_height + second;
}

// The bar spans title, author, text and fields; the item adds the pretext and 50. Pretext 20,
// title 20, author 0, text 40 and fields 60 give bar 120 and item 190.
CardHeights CardHeightsOf(int pretext, int title, int author, int text, int fields) {
  CardHeights heights;
  heights.bar = title + author + text + fields;
  heights.item = pretext + kCardItemExtra + heights.bar;
  return heights;
}

}  // namespace messageview
