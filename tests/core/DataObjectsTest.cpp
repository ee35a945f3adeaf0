/*
 * Checks the core's data helpers: how the message formatter splits text into pieces, how entities
 * load from JSON and clone, how avatar cache names are built, and how the preferred-colour palette
 * maps to and from hex. The local Read helper turns each formatter result into a Piece of plain
 * strings, so the formatter tests compare fields rather than result objects. Each test builds its
 * own values, and the formatter tests all read through SharedFormatter().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "CoreTestSupport.h"
#include "mireloom/Channel.h"
#include "mireloom/Entity.h"
#include "mireloom/MessageFormatter.h"
#include "mireloom/Types.h"

using namespace mireloom;

namespace {

// One formatter result as comparable values: type is checking_type(), formatted is the piece's
// text as written in the message, and display is what ExtractDisplayString() returns.
struct Piece {
  int type;
  std::string formatted;
  std::string display;
  std::string value;  // link, uid or channel id
};

// Runs the text through the shared formatter and keeps the results in the order they are returned;
// the ordering tests below depend on that order following the text.
std::vector<Piece> Read(const std::string& text) {
  std::vector<Piece> pieces;
  for (const auto& result : MessageFormatter::SharedFormatter()->ReadFormattedMessage(text)) {
    // The first non-empty value among link, uid and channel id is kept, so a result that had both
    // a link and a uid would report only the link.
    const std::string value = !result->GetLink().empty() ? result->GetLink()
                              : !result->GetUid().empty() ? result->GetUid()
                                                          : result->GetChannelId();
    pieces.push_back({result->checking_type(), result->formatted_str(), result->ExtractDisplayString(), value});
  }
  return pieces;
}

}  // namespace

// One message holds one piece of each kind, and the five results must come back in the order they
// appear. Links show the label after '|', user mentions and commands gain '@', channel mentions
// gain '#', and code spans lose their backticks.
TEST(MessageFormatter, ReadsEveryKindOfPieceInTextOrder) {
  const auto pieces = Read("看 [https://a.corvanel.test/x|文档] 和 [@usr-lin|林晓] 在 [#chn-fe|前端] [!all] `make test`");
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].type, MessageCheckingResult::kLink);
  EXPECT_EQ(pieces[0].formatted, "[https://a.corvanel.test/x|文档]");
  EXPECT_EQ(pieces[0].display, "文档");
  EXPECT_EQ(pieces[0].value, "https://a.corvanel.test/x");
  EXPECT_EQ(pieces[1].type, MessageCheckingResult::kUserMention);
  EXPECT_EQ(pieces[1].display, "@林晓");
  EXPECT_EQ(pieces[1].value, "usr-lin");
  EXPECT_EQ(pieces[2].type, MessageCheckingResult::kChannelMention);
  EXPECT_EQ(pieces[2].display, "#前端");
  EXPECT_EQ(pieces[2].value, "chn-fe");
  EXPECT_EQ(pieces[3].type, MessageCheckingResult::kCommand);
  // The command written "[!all]" displays as "@all", not "!all".
  EXPECT_EQ(pieces[3].display, "@all");
  EXPECT_EQ(pieces[4].type, MessageCheckingResult::kCodeSpan);
  EXPECT_EQ(pieces[4].display, "make test");
}

// A bare link displays its own address, a link with '|' displays its label, and a mailto address
// also counts as a link and keeps its scheme in value.
TEST(MessageFormatter, LinksOfTheClientsRoads) {
  // A service share's public address and a mail body each give one link.
  auto share = Read("[https://www.corvanel.test/blog/release]");
  ASSERT_EQ(share.size(), 1u);
  EXPECT_EQ(share[0].display, "https://www.corvanel.test/blog/release");
  auto mail = Read("[https://demo.corvanel.test/files/ent-mail|季度预算审批]");
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].display, "季度预算审批");
  auto mailto = Read("[mailto:finance@corvanel.test]");
  ASSERT_EQ(mailto.size(), 1u);
  EXPECT_EQ(mailto[0].value, "mailto:finance@corvanel.test");
}

// Every text here must give no pieces, the empty string and bare "[]" and "``" included; the
// failure message prints the text that did give one.
TEST(MessageFormatter, AnythingElseIsLiteral) {
  for (const std::string text : {"[不是链接]", "[ftp://x.test/a]", "[https://unterminated", "`open", "[@]", "[#]",
                                 "[https://a b.test]", "100% %s %d", "{a x=|link|file:///C:/Windows|}点我{/a}", "", "[]",
                                 "``"}) {
    EXPECT_TRUE(Read(text).empty()) << text;
  }
  // A literal bracket does not hide a piece after it.
  auto after = Read("[x [https://a.test/y] `z`");
  // The unmatched '[' at the start is read as literal text, and the link and the code span after
  // it still come out as two pieces.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].formatted, "[https://a.test/y]");
  EXPECT_EQ(after[1].formatted, "`z`");
}

// The code span and the link label both contain brackets. Each piece's formatted text must be
// found at or after the end of the previous one, which shows that the pieces are substrings, in
// text order, and do not overlap.
TEST(MessageFormatter, PiecesAreSubstringsAndDoNotOverlap) {
  const std::string text = "[@usr-zhou] `a[b]` [https://x.test|[]] [#chn-general]";
  size_t last_end = 0;
  for (const auto& piece : Read(text)) {
    // Searching from last_end rather than from 0 is what makes an overlapping or out-of-order
    // piece fail the ASSERT.
    const size_t at = text.find(piece.formatted, last_end);
    ASSERT_NE(at, std::string::npos) << piece.formatted;
    last_end = at + piece.formatted.size();
  }
  // Without a session, mentions without a name fall back to the id.
  const auto pieces = Read("[@usr-zhou]");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].display, "@usr-zhou");
}

// The formatter reads every peer's message and builds only for Windows: a
// bounded mutation loop (a fixed seed, so a failure repeats) stands in for a
// fuzzer. Whatever the text, every piece is a substring of it, in order.
TEST(MessageFormatter, MutatedMessagesGiveOrderedSubstringPieces) {
  // Each of the four seeds mixes valid pieces with unterminated, nested or empty markup, so the
  // mutations start close to the reader's edge cases.
  const std::string seeds[] = {"[@usr-zhou] `a[b]` [https://x.test|[]] [#chn-general]", "```x``` *b* _i_ ~s~ [",
                               "[https://a.test/p?q=[1]|名字] [@] [#] [[@usr-a]] `", "> quote\n[mailto:a@b.c|m]"};
  // Characters that can be inserted: the markup characters, whitespace, a few letters, and three
  // high bytes that single-character inserts can split apart.
  const std::string alphabet = "[]|@#`*_~>:/\\ \nah.\xE5\x90\x8D";
  std::mt19937 random(20240611);
  // Each of the 200000 rounds copies a fresh seed and applies one to eight edits, so edits never
  // pile up from one round to the next.
  for (int round = 0; round < 200000; ++round) {
    std::string text = seeds[random() % std::size(seeds)];
    for (int edits = 1 + static_cast<int>(random() % 8); edits > 0; --edits) {
      // at ranges over 0..size inclusive, so an insert can append at the end; std::string::erase
      // cuts the count short at the end of the text.
      const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      switch (random() % 4) {
        case 0: text.erase(std::min(at, text.size()), 1 + random() % 4); break;
        case 1: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        // Case 2 copies a slice of up to seven characters from anywhere in the text; substr
        // shortens the slice at the end.
        case 2: text.insert(at, text.substr(random() % (text.size() + 1), random() % 8)); break;
        // Case 3 overwrites one byte with any value from 0 to 255, NUL and invalid UTF-8 included,
        // and does nothing when at equals the size.
        default: if (at < text.size()) text[at] = static_cast<char>(random() % 256); break;
      }
    }
    // The same substring-and-order check as above; the message holds both the piece and the whole
    // mutated text, so a failing input can be rerun.
    size_t last_end = 0;
    for (const auto& piece : Read(text)) {
      const size_t found = text.find(piece.formatted, last_end);
      ASSERT_NE(found, std::string::npos) << "piece \"" << piece.formatted << "\" of \"" << text << "\"";
      last_end = found + piece.formatted.size();
    }
  }
}

// A refused text makes InitWithJsonOrDie return false and leaves the entity loaded earlier
// untouched; entity_type 5 reads back as Entity::kImage.
TEST(Entity, InitWithJsonOrDieRefusesBadInputAndKeepsTheEntity) {
  Entity entity;
  ASSERT_TRUE(entity.InitWithJsonOrDie(R"({"entity_id":"ent-1","entity_type":5,"title":"图.png","thumb_width":400,
      "thumb_height":100,"file_size":12,"comments":[{"comment_id":"c1","content":"好"}]})"));
  EXPECT_EQ(entity.entity_id(), "ent-1");
  EXPECT_EQ(entity.entity_type(), Entity::kImage);
  EXPECT_EQ(entity.thumb_width(), 400);
  ASSERT_EQ(entity.comments().size(), 1u);
  EXPECT_EQ(entity.comments()[0]->content(), "好");

  // Refused inputs: empty or non-JSON text, a JSON array, a missing or non-string entity_id, a
  // number field given as a string or an array, and an object cut off before its closing brace.
  for (const std::string bad : {"", "not json", "[1,2]", R"({"title":"no id"})", R"({"entity_id":5})",
                                R"({"entity_id":"e","thumb_width":"wide"})", R"({"entity_id":"e","file_size":[]})",
                                "{\"entity_id\":\"e\""}) {
    EXPECT_FALSE(entity.InitWithJsonOrDie(bad)) << bad;
    EXPECT_EQ(entity.entity_id(), "ent-1") << "a refused text changes nothing";
  }
  // Fields not given stay empty.
  Entity minimal;
  ASSERT_TRUE(minimal.InitWithJsonOrDie(R"({"entity_id":"e2"})"));
  EXPECT_EQ(minimal.title(), "");
  EXPECT_EQ(minimal.file_size(), 0);
}

// Rows from the service and the cache are read through the same lenient
// reader: a lone half of a surrogate pair costs one character, not the row.
TEST(Entity, ALoneSurrogateEscapeBecomesAReplacementCharacterAndTheRowStays) {
  Entity entity;
  // The raw string passes the escapes through to the JSON reader: title holds a lone high half and
  // a lone low half, and summary holds a whole pair followed by an escaped backslash and the plain
  // letters ud800.
  ASSERT_TRUE(entity.InitWithJsonOrDie(R"({"entity_id":"e1","title":"a\ud800b\udc00","summary":"\ud83d\ude00\\ud800"})"));
  EXPECT_EQ(entity.entity_id(), "e1");
  // Each lone half becomes the three-byte replacement sequence, and the letters around it stay in
  // place.
  EXPECT_EQ(entity.title(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(entity.summary(), "\xF0\x9F\x98\x80\\ud800") << "a whole pair and an escaped backslash are kept";
}

// Clone must copy the comments deeply: the clone's comment has the same content but is a different
// object.
TEST(Entity, ClonesAreIndependent) {
  Entity::Data data;
  data.entity_id = "ent-1";
  data.comments.push_back({"c1", "ent-1", "usr-lin", 5, "原文"});
  Entity original(data);
  auto clone = original.Clone();
  ASSERT_EQ(clone->comments().size(), 1u);
  EXPECT_NE(clone->comments()[0].get(), original.comments()[0].get());
  EXPECT_EQ(clone->comments()[0]->content(), "原文");
}

// An empty uri gives an empty name; otherwise the name is
// "s<width*scale>x<height*scale>-<uri>.png", so scale 2 turns 40x40 into "s80x80".
TEST(AvatarUrl, NamesAreSafeDistinctPerSizeAndSurviveSizeMarks) {
  EXPECT_EQ(avatar_url("", 40, 40, 1), "");
  EXPECT_EQ(avatar_url("0123456789abcdef", 40, 40, 1), "s40x40-0123456789abcdef.png");
  EXPECT_EQ(avatar_url("0123456789abcdef", 40, 40, 2), "s80x80-0123456789abcdef.png");
  std::set<std::string> keys;
  const std::string uri = "0123456789abcdef0123456789abcdef0123456789";  // longer than a cache key
  // For each of the four sizes, the first 36 characters of the name and three marked copies of
  // them all go into one set; any of the 16 keys that repeats fails the test.
  for (int size : {40, 60, 108, 160}) {
    const std::string name = avatar_url(uri, size, size, 1);
    ASSERT_GE(name.size(), 2u);
    for (char c : name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') << name;
    // The client marks sizes by replacing the first one or two characters.
    std::string marked_first = name.substr(0, 36);
    std::string bang = marked_first;
    bang[0] = '!';
    marked_first[0] = '+';
    std::string marked_both = marked_first;
    marked_both[1] = '+';
    for (const std::string& key : {name.substr(0, 36), marked_first, bang, marked_both}) {
      EXPECT_TRUE(keys.insert(key).second) << "collision: " << key;
    }
  }
  // Upper case becomes lower case, and '_' and '/' both become '-', so "ABC_d/e" becomes
  // "abc-d-e".
  EXPECT_EQ(avatar_url("ABC_d/e", 40, 40, 1), "s40x40-abc-d-e.png") << "server text becomes a safe name";
}

// Every palette index gives a distinct seven-character "#rrggbb" string, which maps back to the
// same index whether its letters are lower or upper case.
TEST(PreferredColor, PaletteRoundTripsAndUnknownGivesZero) {
  std::set<std::string> seen;
  for (int i = 0; i < kPreferredColorCount; ++i) {
    const std::string hex = preferred_color_to_hex_string(static_cast<PreferredColor>(i));
    ASSERT_EQ(hex.size(), 7u);
    EXPECT_EQ(hex[0], '#');
    EXPECT_TRUE(seen.insert(hex).second);
    EXPECT_EQ(preferred_color_from_hex_string(hex), i);
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(preferred_color_from_hex_string(upper), i) << "case is ignored";
  }
  // Indexes 18 and -1 both give one fixed hex string; unknown hex and empty text both map back to
  // 0.
  EXPECT_EQ(preferred_color_to_hex_string(static_cast<PreferredColor>(18)), "#4bbcb7");
  EXPECT_EQ(preferred_color_to_hex_string(static_cast<PreferredColor>(-1)), "#4bbcb7");
  EXPECT_EQ(preferred_color_from_hex_string("#123456"), 0);
  EXPECT_EQ(preferred_color_from_hex_string(""), 0);
}
