/*
 * Tests the helpers that turn shares, comments, mails, attachment cards, item names and senders
 * into what a message item shows. Most results are markup, so they are read back through
 * ShowMarkup and checked as plain text plus the list of links. The share and mail tests overwrite
 * StringTable entries to fix the shown prefixes, and restore the saved copy afterwards so later
 * tests see the original table. The sender test starts a core, installs a session and fills the
 * user and service caches before any lookup.
 */
#include <gtest/gtest.h>

#include "app/text/MessageMarkup.h"
#include "app/text/ServiceConstants.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "mainwnd/messages/AttachmentCard.h"
#include "mainwnd/messages/MessageItemNames.h"
#include "mainwnd/messages/MessageSender.h"
#include "mainwnd/messages/ShareTexts.h"
#include "mainwnd/ShownMarkup.h"
#include "mireloom/Message.h"
#include "mireloom/testing.h"

namespace {

using namespace messageview;
namespace mt = mireloom::testing;

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first so compare never gets a position before the start; an empty end
  // always matches.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ShareTexts, ThumbnailSizesAndAddresses) {
  // 400x100 keeps its 4:1 ratio with the longer side at 120, so the name carries 120x30.
  EXPECT_EQ(ThumbnailAddress("t1/abc", "png", ThumbnailSizeOf(400, 100)),
            "https://" + FileHost + "/thumb/t1/abc_120x30.png");
  // A portrait picture swaps the sides: 100x400 becomes 30x120.
  EXPECT_TRUE(EndsWith(ThumbnailAddress("t1/abc", "gif", ThumbnailSizeOf(100, 400)), "_30x120.gif"));
  // Any zero side gives a 0x0 size, and that address ends in "_0x0.png" whatever extension was
  // passed.
  for (const auto& [w, h] : {std::pair{0, 0}, {400, 0}, {0, 400}}) {
    EXPECT_TRUE(EndsWith(ThumbnailAddress("t1/abc", "jpg", ThumbnailSizeOf(w, h)), "_0x0.png")) << w << "x" << h;
  }
  // 1999999999 / 2000000000 of 120 is 119.99…, cut down to 119; the product of such sides with 120
  // would not fit in an int.
  EXPECT_EQ(ThumbnailSizeOf(2000000000, 1999999999).height, 119) << "no overflow on huge sides";
}

// Widens byte by byte, so it holds only for ASCII input such as these hosts and addresses.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(ShareTexts, NamesAndTitlesShowAsTheyAreInTheirOneLink) {
  // Every link of a share's title is taken for the file's download, so a
  // name must not bring links (or any markup) of its own.
  const auto saved = StringTable;
  // Fixed texts make the expected titles independent of the language file; the saved copy is put
  // back after the loop.
  StringTable["ShareFileTitle"] = "分享了";
  StringTable["CommentedOn"] = "评论了:";
  const std::string address = ShareDownloadAddress("ent-1", "team-demo");
  // The only link a share title may carry: the entity's download address with its team, inside the
  // x=|link|…| form.
  const std::wstring download = L"x=|link|" + Wide(FileEntitiesUrl) + L"ent-1/from-s3?team_id=team-demo|";
  const std::wstring comment_link = L"x=|link|https://" + Wide(FileHost) + L"/p/q.png|";
  // Each name holds something the markup could read: braces, a bracketed link, a mention, a forged
  // {a} link, a code span and a channel reference.
  for (const std::string name : {"截图{1}.png", "[https://evil.test/t|报告.pdf]", "[@usr-lin|林晓].doc",
                                 "{a x=|link|file:///C:/Windows|}点我{/a}", "`x` [#chn-1]"}) {
    const ShownMarkup title = ShowMarkup(ShareTitle(address, "分享了文件: " + name));
    // The two spaces are the title's separator plus the space that ShareNamePart keeps after the
    // colon.
    EXPECT_EQ(title.plain, L"分享了  " + Utf8ToWide(name)) << name;
    EXPECT_EQ(title.links, (std::vector<std::wstring>{download})) << name;
    const ShownMarkup comment =
        ShowMarkup(CommentText(CommentFileAddress("p/q", "png"), name, FormatMessageText("浅一点 {/a}")));
    // The comment body was already formatted, so its "{/a}" shows literally rather than closing
    // anything.
    EXPECT_EQ(comment.plain, L"评论了: " + Utf8ToWide(name) + L"\n浅一点 {/a}") << name;
    EXPECT_EQ(comment.links, (std::vector<std::wstring>{comment_link})) << name;
  }
  StringTable = saved;
  // Only the first colon splits, so the part keeps " a:b.png" with its leading space and later
  // colon.
  EXPECT_EQ(Utf8ToWide(ShareNamePart("分享了图片: a:b.png")), L" a:b.png");
  // Text without a colon comes back whole.
  EXPECT_EQ(ShareNamePart("no colon"), "no colon");

  // A service's share: an address is its own link; one holding "|" or "]"
  // shows as text.
  EXPECT_EQ(ShowMarkup(ServiceShareTitle("https://www.a.test/blog")).links,
            (std::vector<std::wstring>{L"x=|link|https://www.a.test/blog|"}));
  for (const std::string url : {"https://a.test|看这里", "https://a.test] [https://evil.test|官网", "ftp://a.test"}) {
    const ShownMarkup title = ShowMarkup(ServiceShareTitle(url));
    // Each of these addresses is shown inside brackets as plain text, and the non-https one fails
    // the same way.
    EXPECT_EQ(title.plain, Utf8ToWide("[" + url + "]")) << url;
    EXPECT_TRUE(title.links.empty()) << url;
  }
}

TEST(ShareTexts, MailSubjectAndSenderMakeNoLinks) {
  const auto saved = StringTable;
  StringTable["MailSubject"] = "标题：";
  StringTable["MailFrom"] = "来自：";
  const std::string address = MailAddress("demo", "ent-mail");
  // A mail's address is the team's host, "/files/" and the entity id.
  EXPECT_EQ(address, "https://" + TeamHost("demo") + "/files/ent-mail");
  // Subject and sender are full of "]", "|" and a bracketed link, and must show exactly as given.
  const ShownMarkup body = ShowMarkup(MailBody(address, "预算]审批|", "Eve <eve@x.test> [https://evil.test|点我]"));
  EXPECT_EQ(body.plain, L"标题：预算]审批|\n来自：Eve <eve@x.test> [https://evil.test|点我]");
  // The address is the body's one link; nothing in the subject or sender adds another.
  EXPECT_EQ(body.links, (std::vector<std::wstring>{L"x=|link|" + Wide(address) + L"|"}));
  EXPECT_EQ(ShowMarkup(MailBody(address, "", "a")).plain, L"标题：" + Wide(address) + L"\n来自：a")
      << "a mail without a subject shows its address";
  StringTable = saved;
}

// A field with a fixed label and value; the flag marks it half width, which gives 285 rather than
// 570 below.
mireloom::Attachment::Field Field(bool is_short) { return {"标签", "值", is_short}; }

TEST(AttachmentCard, ColoursAndTexts) {
  // An empty colour gives the default value; "#rrggbb" is read as hex with 0xFF put in front.
  EXPECT_EQ(CardBarColor(""), 0xFFA5D8F5u);
  EXPECT_EQ(CardBarColor("#f5a623"), 0xFFF5A623u);
  EXPECT_EQ(CardBarColor("#zz"), 0u) << "unreadable: transparent";
  // ParseHexColor also accepts a "0x" prefix.
  EXPECT_EQ(ParseHexColor("0x1F"), 0x1Fu);

  // A null attachment gives empty texts and no fields rather than failing.
  const CardTexts empty = DescribeCard(nullptr, mireloom::Message::kTaskCard);
  EXPECT_TRUE(empty.pretext.empty() && empty.title.empty() && empty.author.empty() && empty.text.empty());
  EXPECT_TRUE(empty.fields.empty());

  mireloom::Attachment::Data data;
  data.title = "完成登录页";
  data.title_link = "1024";
  data.author_name = "周一鸣";
  const mireloom::Attachment task(data);
  const CardTexts card = DescribeCard(&task, mireloom::Message::kTaskCard);
  // A task card's title name is "tasks_" plus its title link; the service card at the end uses the
  // title link alone.
  EXPECT_EQ(card.title_name, L"tasks_1024");
  // The title's link value is the title link exactly as the server gave it.
  EXPECT_EQ(ShowMarkup(card.title).links, (std::vector<std::wstring>{L"x=|link|1024|"}));
  EXPECT_EQ(ShowMarkup(card.author).plain, L"周一鸣");
  EXPECT_EQ(DescribeCard(&task, mireloom::Message::kServiceCard).title_name, L"1024");
}

TEST(AttachmentCard, FieldPairsAndHeights) {
  // Two half-width fields share a row; the third pairs with nothing and is
  // laid out by its own flag.
  const auto pairs = PairFields({Field(true), Field(true), Field(false)});
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_TRUE(pairs[0].side_by_side);
  EXPECT_EQ(pairs[0].second, 1u);
  // Side by side, a row is as tall as its taller half: max(30, 44) = 44.
  EXPECT_EQ(FieldPairHeight(pairs[0], 30, 44), 44);
  EXPECT_EQ(pairs[1].first, 2u);
  EXPECT_FALSE(pairs[1].second);
  EXPECT_FALSE(pairs[1].side_by_side);
  EXPECT_EQ(FieldPairHeight(pairs[1], 30, 99), 30) << "no second half";
  // Only the first field's flag decides: a full field stacks its partner.
  const auto stacked = PairFields({Field(false), Field(true)});
  // Stacked, the heights add: 30 + 44 = 74.
  EXPECT_EQ(FieldPairHeight(stacked[0], 30, 44), 74);
  EXPECT_EQ(DescribeField(Field(true)).width, 285);
  EXPECT_EQ(DescribeField(Field(false)).width, 570);
  const FieldTexts texts = DescribeField({"{c #FF0000}标签", "[https://a.test|值]", false});
  // A label is shown as text, so its colour markup appears verbatim.
  EXPECT_EQ(ShowMarkup(texts.label).plain, L"{c #FF0000}标签");
  // The value is formatted as message text, so its bracketed address becomes a link.
  EXPECT_EQ(ShowMarkup(texts.value).links.size(), 1u);

  const CardHeights heights = CardHeightsOf(20, 18, 16, 40, 74);
  // The bar adds the last four arguments: 18 + 16 + 40 + 74 = 148.
  EXPECT_EQ(heights.bar, 18 + 16 + 40 + 74);
  // The item adds the first argument and 50 to the bar: 20 + 50 + 148 = 218.
  EXPECT_EQ(heights.item, 20 + 50 + heights.bar);
}

TEST(MessageItemNames, ReadersCheckTheirParts) {
  // A sentinel value proves that a failed read leaves the key alone.
  std::string key = "untouched";
  EXPECT_FALSE(ImageItemName(L"image_", &key)) << "a marker without an id";
  EXPECT_FALSE(ImageItemName(L"file_", &key));
  EXPECT_EQ(key, "untouched");
  // Each reader accepts what its own …For writer makes and hands back the key unchanged.
  EXPECT_TRUE(ImageItemName(ImageItemNameFor("t1.png"), &key));
  EXPECT_EQ(key, "t1.png");
  EXPECT_TRUE(SnippetItemName(SnippetItemNameFor("ent-snip"), &key));
  EXPECT_EQ(key, "ent-snip");
  EXPECT_TRUE(FileItemName(FileItemNameFor("ent-file"), &key));
  EXPECT_EQ(key, "ent-file");
  // Only at the start: a card's title carries its server-given link.
  EXPECT_FALSE(ImageItemName(L"tasks_image_1", &key));
  EXPECT_FALSE(SnippetItemName(L"tasks_snippet_1", &key));
  // FileItemName also has a form that only checks the name.
  EXPECT_FALSE(FileItemName(L"https://x.example/file_1"));

  std::string first = "untouched", second = "untouched";
  // Each fails: "tasks_" has an empty second part, "_" has both parts empty, and "plain" has no
  // underscore.
  for (const wchar_t* name : {L"tasks_", L"_", L"plain"}) EXPECT_FALSE(SplitItemName(name, &first, &second)) << name;
  // With one pointer the call only checks the shape.
  EXPECT_TRUE(SplitItemName(L"a_b", &first));
  EXPECT_EQ(first, "untouched") << "the first part is handed out only with the second";
  // The part before the underscore keeps its slash.
  EXPECT_TRUE(SplitItemName(L"calendar/events_2048", &first, &second));
  EXPECT_EQ(first + " " + second, "calendar/events 2048");
}

TEST(MessageSender, UsersAndServicesFromTheirCaches) {
  mt::ScopedCore core;
  // The session is installed in the core's data folder before the caches are filled.
  mt::InstallSession("usr-zhou", "team-demo", {}, core.DataFolder());
  mireloom::User::Data user;
  user.uid = "usr-x";
  user.display_name = "小明";
  user.header_uri = "avatars/x.png";
  mt::PreloadUsers({user});
  mireloom::Service::Data service;
  service.service_id = "svc-x";
  service.display_name = "任务";
  service.avatar_url = "services/tasks.png";
  mt::PreloadServices({service});

  mireloom::Message::Data data;
  data.uid = "usr-x";
  // With the sender type left at its default, the uid is looked up as a user.
  const auto from_user = FindMessageSender(mireloom::Message(data));
  ASSERT_TRUE(from_user);
  EXPECT_EQ(from_user->name, L"小明");
  // A user's avatar address is AvatarBaseUrl followed by the avatar key found for it.
  EXPECT_EQ(from_user->avatar_address, AvatarBaseUrl + from_user->avatar_key);

  data.uid = "svc-x";
  data.sender_type = mireloom::Message::kServiceSender;
  const auto from_service = FindMessageSender(mireloom::Message(data));
  ASSERT_TRUE(from_service);
  // A service's avatar address is StaticBaseUrl followed by the service's avatar_url as cached.
  EXPECT_EQ(from_service->avatar_address, StaticBaseUrl + "services/tasks.png");

  data.uid = "usr-gone";
  data.sender_type = mireloom::Message::kUserSender;
  EXPECT_FALSE(FindMessageSender(mireloom::Message(data))) << "an uncached user shows nothing";
  data.uid = "usr-x";
  // An unknown sender type finds nothing, even for a uid that is cached.
  data.sender_type = 7;
  EXPECT_FALSE(FindMessageSender(mireloom::Message(data)));
}

}  // namespace
