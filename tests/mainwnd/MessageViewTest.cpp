// The message view as zhou sees the demo team's conversations: every kind
// of message, pages and day separators, pictures from the cache, the links a
// click reads, and controls that do not pile up.

#include <algorithm>
#include <ctime>

#include "app/storage/UserFolders.h"
#include "app/text/ServiceConstants.h"
#include "duilib/testing.h"
#include "mainwnd/messages/MessageLayout.h"
#include "MainWndFixture.h"
#include "MessageViewReading.h"
#include "mireloom/ChatManager.h"
#include "mireloom/ServiceManager.h"
#include "quennet/FileUtils.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;
namespace core = mireloom::testing;

// True when CountLines finds the part in at least one of the view's lines.
bool HasLine(const std::wstring& part) { return CountLines(ViewLines(), part) > 0; }

// Pictures are matched by their whole image name.
bool HasPicture(const std::wstring& image) {
  const auto pictures = ViewPictures();
  return std::find(pictures.begin(), pictures.end(), image) != pictures.end();
}

// Controls whose names begin with the marker, as the click routing reads them.
std::vector<CControlUI*> ControlsNamed(const std::wstring& marker) {
  return ControlsUnder(MessageView(), [&marker](CControlUI* c) {
    // rfind at position 0 matches only a prefix, the same test the item name readers apply.
    return std::wstring(c->GetName().GetData()).rfind(marker, 0) == 0;
  });
}

// With tm_isdst at -1 mktime decides daylight time itself, so the stamp is that local time in any
// zone; the hour defaults to noon.
int64_t LocalTime(int year, int month, int day, int hour = 12) {
  std::tm time = {};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&time));
}

mireloom::Message::Data TextFrom(const std::string& conversation, const std::string& uid, const std::string& text,
                                 int64_t time) {
  mireloom::Message::Data message;
  // The id joins conversation, time and the text's first three bytes, so messages in one test are
  // given different times to keep their ids apart.
  message.message_id = "msg-" + conversation + "-" + std::to_string(time) + "-" + text.substr(0, 3);
  message.channel_id = conversation;
  message.channel_type = mireloom::Message::kDirectMessage;
  message.uid = uid;
  message.content = text;
  message.timestamp = time;
  return message;
}

// A one-to-one conversation with olivia that holds these messages, opened.
void ShowOliviasMessages(const std::string& conversation, const std::vector<mireloom::Message::Data>& messages) {
  // The core finishes its pending work before the conversation and its messages are put in its
  // caches.
  ASSERT_TRUE(core::WaitIdle());
  core::PreloadIMs({{conversation, "usr-olivia"}});
  core::PreloadMessages(messages);
  // Selecting the session builds the view from those cached messages.
  mainwnd_test::MainWindowTest::Main()->RefreshAndSelectSession(conversation, false);
}

// The list entry that holds the control.
CControlUI* EntryOf(CControlUI* control) {
  while (control && control->GetParent() != MessageView()) control = control->GetParent();
  return control;
}

// How tall the rich edit's text is as it draws it, at the width it has now.
int DrawnTextHeight(CRichEditUI* edit) {
  // As the framework draws a text, which lays a long paragraph out itself.
  CTextUI drawn;
  // The probe borrows the edit's manager, font, style and text, with HTML off so braces are
  // measured as characters.
  drawn.SetManager(edit->GetManager(), nullptr);
  drawn.SetFont(edit->GetFont());
  drawn.SetShowHtml(false);
  drawn.SetTextStyle(edit->GetDrawnTextStyle());
  drawn.SetText(edit->GetText());
  const RECT pos = edit->GetPos();
  const RECT padding = edit->GetTextPadding();
  // The width is the edit's own less its padding, and the height bound is far beyond any text, so
  // only the wrapped lines count.
  return drawn.EstimateSize({pos.right - pos.left - padding.left - padding.right, 0x3FFFFFFF}).cy;
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

class MessageViewTest : public MainWindowTest {
 protected:
  // Clicks the list item and waits until messages show; returns the runner so steps can be
  // chained.
  static StepRunner& Open(StepRunner& script, const wchar_t* item) {
    return script.Do("open", [item] { ASSERT_TRUE(Testing::Click(MainWindow(), item)); })
        .WaitFor("its messages", [] { return !MessageLines().empty(); });
  }
};

TEST_F(MessageViewTest, TheShowcaseShowsEveryKind) {
  StepRunner script;
  // The conversation list must be filled before any item can be clicked.
  WaitForFilledList(script);
  Open(script, L"channelItem_chn-showcase")
      .Do("the newest page", [] {
        const auto lines = ViewLines();
        ASSERT_FALSE(lines.empty());
        // A full page offers "more" on its first line.
        EXPECT_EQ(lines.front(), L"more") << "a full page may hide older messages";
        EXPECT_EQ(CountLines(lines, L"day "), 3u);
        // Of 20 messages, those of a member who left and of an unknown service show nothing.
        EXPECT_EQ(MessageLines().size(), 18u);
        EXPECT_EQ(CountLines(lines, L"[Open this message on the web or on your phone]"), 4u) << "kinds 33, 2, 9 and 41";
        EXPECT_EQ(CountLines(lines, L"周一鸣  09:05 | 九点零五分的消息。"), 1u);
        // The task card's title control is named from its title link, and its first link keeps the
        // server value.
        auto* task = static_cast<CLabelUI*>(Control(L"tasks_1024"));
        ASSERT_NE(task, nullptr) << "a task card's title leads to its module page";
        EXPECT_EQ(std::wstring(task->GetLinkContent(0)->GetData()), L"x=|link|1024|");
        ASSERT_NE(Control(L"calendar/events_2048"), nullptr);
        // The older messages of every other kind arrive again as new ones.
        const auto all = mireloom::ChatManager::DefaultManager()->FetchMessagesFromCache(
            "chn-showcase", 0, messageview::kNewestTimestamp, 100, nullptr, nullptr, false);
        ASSERT_EQ(all.size(), 53u);
        // 33 of them are sent again with the id cleared and a zero stamp, so the core takes each
        // as a new message.
        for (size_t i = 0; i < 33; ++i) {
          mireloom::Message::Data again = all[i]->data();
          again.message_id.clear();
          again.timestamp = 0;
          core::InjectMessage(again);
        }
      })
      .WaitFor("the older kinds", [] { return MessageLines().size() == 18u + 33u; })
      .WaitFor("scrolled to the newest", [] {
        const SIZE range = MessageView()->GetScrollRange();
        return range.cy > 0 && MessageView()->GetScrollPos().cy == range.cy;
      })
      .Do("check and keep the picture", [this] {
        EXPECT_TRUE(HasPicture(L"emoji/emoji_1f604.png"));
        EXPECT_TRUE(HasPicture(L"emoji/emoji_1f44d.png"));
        EXPECT_TRUE(HasLine(L"会议 12 | :30: | 45 开始")) << "a clock time is no short code but splits the text";
        EXPECT_TRUE(HasLine(L"{a x=|link|file:///C:/Windows|}点我{/a}")) << "a forged link is plain text";
        EXPECT_TRUE(HasLine(L"设计稿见 设计稿，主页 https://www.corvanel.test"));
        EXPECT_TRUE(HasLine(L"第一行\n第二行\n第三行"));
        EXPECT_EQ(ControlsNamed(L"image_").size(), 8u) << "title and picture of four images";
        // Each file shows an icon; the skin's icons are looked up beside the
        // program, so here every file gets the default one.
        EXPECT_TRUE(HasLine(L"Shared  季度报告.pdf | [picture]"));
        EXPECT_TRUE(HasPicture(L"file_type/file_type_default.png"));
        EXPECT_TRUE(HasPicture(L"file_type/file_type_snippet.png"));
        EXPECT_EQ(ControlsNamed(L"file_").size(), 14u) << "title and icon of six files and a document";
        EXPECT_NE(Control(L"snippet_ent-snip-cpp"), nullptr);
        EXPECT_TRUE(HasLine(L"commented on: 截图.png\n按钮颜色还要再浅一点。"));
        EXPECT_TRUE(HasLine(L"New mail | Subject: 季度预算审批\nFrom: "));
        EXPECT_TRUE(HasLine(L"林晓 加入了频道"));
        // The picture is saved to the program's start folder.
        EXPECT_TRUE(Testing::SaveWindowPng(MainWindow(), (m_program.StartFolder() + L"message-view.png").c_str()));
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MessageViewTest, APageShowsItsDaysAndOffersMoreWhenFull) {
  // Two 3 March dates a year apart, a year's last day and the next one, and two hours of 10 May.
  const std::vector<int64_t> days = {LocalTime(2015, 3, 3), LocalTime(2016, 3, 3),  LocalTime(2023, 12, 31),
                                     LocalTime(2024, 1, 1), LocalTime(2024, 5, 10), LocalTime(2024, 5, 10, 13)};
  StepRunner script;
  WaitForFilledList(script)
      .Do("nineteen messages", [&days] {
        std::vector<mireloom::Message::Data> messages;
        for (int i = 0; i < 19; ++i) {
          // The first six take those days; the rest fall on 11 May, a second apart.
          const int64_t time = i < static_cast<int>(days.size()) ? days[i] : LocalTime(2024, 5, 11) + i;
          messages.push_back(TextFrom("im-zhou-pages", "usr-olivia", "第" + std::to_string(i) + "条", time));
        }
        ShowOliviasMessages("im-zhou-pages", messages);
        const auto lines = ViewLines();
        // 19 messages plus 5 separators, for 3 March, 31 December, 1 January, 10 May and 11 May.
        ASSERT_EQ(lines.size(), 19u + 5u);
        // 3 March of 2015 and of 2016 count as one day; the year is not compared.
        for (size_t at : {0u, 3u, 5u, 7u, 10u}) EXPECT_EQ(lines[at].rfind(L"day ", 0), 0u) << at;
        // 19 is short of a page of 20, so no "more".
        EXPECT_EQ(CountLines(lines, L"more"), 0u);
        // A twentieth message fills the page; switching away and back rebuilds the view from the
        // cache.
        core::PreloadMessages({TextFrom("im-zhou-pages", "usr-olivia", "第19条", LocalTime(2024, 5, 12))});
        Main()->RefreshAndSelectSession("im-zhou-lin", false);
        Main()->RefreshAndSelectSession("im-zhou-pages", false);
        ASSERT_FALSE(ViewLines().empty());
        EXPECT_EQ(ViewLines().front(), L"more");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

// A long text is as tall as the lines it is drawn in at the view's width,
// at every width: no blank under it and nothing cut off, each ends as far
// above its item's end as a one-line text does, and at the view's end the
// last line is in sight.
TEST_F(MessageViewTest, LongTextsAreAsTallAsTheirDrawnLinesAtEveryWidth) {
  // A one-character text, 3,000 Chinese characters, over 20,000 Latin characters in words, and
  // 5,000 line breaks.
  const std::vector<std::string> texts = {"短", Repeated("长消息测试", 600), Repeated("abcdefghij ", 1818) + "end",
                                          "top" + std::string(5000, '\n') + "bottom"};
  const auto checkAt = [this](const wchar_t* picture) {
    CListUI* view = MessageView();
    CPaintManagerUI* manager = Testing::ManagerOf(MainWindow());
    const std::vector<CControlUI*> edits =
        ControlsUnder(view, [](CControlUI* c) { return c->GetName() == L"chat_display_richedit"; });
    // One rich edit per message.
    ASSERT_EQ(edits.size(), 4u);
    std::vector<int> gaps;
    for (CControlUI* control : edits) {
      // Each in sight in turn, so that it is laid out.
      CControlUI* entry = EntryOf(control);
      // Scrolls so that the entry's top meets the view's inner top; the layout update then places
      // it.
      view->SetScrollPos({0, view->GetScrollPos().cy + entry->GetPos().top - view->GetInnerRect().top});
      manager->UpdateLayout();
      auto* edit = static_cast<CRichEditUI*>(control);
      // The gap is the room under the drawn text: the entry's bottom less the edit's top, its top
      // padding and the text's height.
      gaps.push_back(entry->GetPos().bottom - edit->GetPos().top - edit->GetTextPadding().top - DrawnTextHeight(edit));
    }
    // Every text must leave the same gap as the short one.
    for (size_t i = 1; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], gaps[0]) << "text " << i << " at " << picture;
    view->EndDown();
    manager->UpdateLayout();
    // At the end of the view the last entry's bottom meets the view's inner bottom.
    EXPECT_EQ(EntryOf(edits.back())->GetPos().bottom, view->GetInnerRect().bottom) << picture;
    // A synchronous repaint so the saved picture shows the current layout.
    InvalidateRect(MainWindow(), nullptr, FALSE);
    UpdateWindow(MainWindow());
    EXPECT_TRUE(Testing::SaveWindowPng(MainWindow(), (m_program.StartFolder() + picture).c_str()));
  };
  StepRunner script;
  WaitForFilledList(script)
      .Do("the long texts", [&texts] {
        std::vector<mireloom::Message::Data> messages;
        for (size_t i = 0; i < texts.size(); ++i) {
          // Stamps a second apart keep the order and keep ids distinct.
          messages.push_back(TextFrom("im-zhou-long", "usr-olivia", texts[i], LocalTime(2024, 5, 10) + i));
        }
        ShowOliviasMessages("im-zhou-long", messages);
      })
      .Do("at the first width", [&] { checkAt(L"long_messages.png"); })
      .Do("maximised", [&] {
        // Maximising widens the view, so every text wraps anew and is checked again.
        ShowWindow(MainWindow(), SW_MAXIMIZE);
        checkAt(L"long_messages_maximised.png");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MessageViewTest, PicturesComeFromTheCacheOnceDownloaded) {
  const auto thumbnails = [] {
    // Counts the recorded requests whose address holds "/thumb/".
    const auto requests = core::HttpRequests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const core::HttpRecord& r) { return r.url.find("/thumb/") != std::string::npos; });
  };
  const auto picture = [] {
    const auto found = ControlsUnder(MessageView(), [](CControlUI* c) {
      // Titles also bear the "image_" prefix, so only the button holding the picture counts.
      return c->GetName().Find(L"image_") == 0 && c->GetInterface(L"Button");
    });
    // Empty until a picture button exists.
    return found.empty() ? std::wstring() : std::wstring(static_cast<CButtonUI*>(found[0])->GetNormalImage().GetData());
  };
  // Pictures of earlier runs are not in the way.
  ASSERT_TRUE(quennet::FileUtils::SharedFileUtils()->DeleteFolderContentsExcept(GetDownloadTmpFolder(), {}));
  ptrdiff_t downloads = 0;
  // The start-up chain's end loads the open conversation again: a thumbnail
  // still on its way then is asked for a second time, so only what comes
  // after its first showing is counted.
  StepRunner script;
  WaitForFilledList(script);
  Open(script, L"imItem_im-zhou-lin")
      .WaitFor("the thumbnail", [&picture] { return !picture().empty(); })
      .Do("open again", [&] {
        // The count taken after the first showing is the one the repeat display must keep.
        downloads = thumbnails();
        EXPECT_GE(downloads, 1);
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
        ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
        // Checked without waiting: the picture must be there as soon as the conversation opens.
        EXPECT_FALSE(picture().empty()) << "shown from the cache at once";
        // The showcase is opened next to reach the services' avatars.
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-showcase"));
      })
      .WaitFor("the showcase at its end", [] {
        CListUI* view = MessageView();
        return view && view->GetScrollRange().cy > 0 && view->GetScrollPos().cy == view->GetScrollRange().cy;
      })
      // The shares' avatars are looked up once their items come into sight.
      .Do("to its top", [] { MessageView()->HomeUp(); })
      .WaitFor("the services' avatars", [] {
        // Waits until some request went to StaticBaseUrl followed by the service's cached
        // avatar_url.
        const auto service = mireloom::ServiceManager::DefaultManager()->FetchServiceFromCacheByServiceId("svc-tasks");
        const auto requests = core::HttpRequests();
        return service && std::any_of(requests.begin(), requests.end(), [&service](const core::HttpRecord& r) {
                 return r.url == StaticBaseUrl + service->avatar_url();
               });
      })
      .Do("check and close", [&] {
        EXPECT_EQ(thumbnails(), downloads) << "the second display asked for nothing";
        CloseMainWindow();
      });
  RunMainWindow(script);
}

// A picture the service could not measure (one too large to) shows as a
// plain tile that opens it, and no thumbnail of no size is asked for.
TEST_F(MessageViewTest, APictureOfUnknownSizeShowsAPlainTile) {
  StepRunner script;
  WaitForFilledList(script).Do("unmeasured picture", [] {
    ASSERT_TRUE(core::WaitIdle());
    // Stamped a minute ahead of the current time.
    mireloom::Message::Data share = TextFrom("im-zhou-lin", "usr-lin", "分享了图片: 巨图.png",
                                             static_cast<int64_t>(std::time(nullptr)) + 60);
    share.content_type = mireloom::Message::kImageShare;
    // Zero thumbnail sides mark a picture of unknown size.
    share.entity_json = R"({"entity_id":"ent-huge","entity_type":1,"title":"巨图.png","path":"t1/huge",)"
                        R"("file_extension":"png","thumb_width":0,"thumb_height":0})";
    core::PreloadMessages({share});
    ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
    const auto tiles = ControlsUnder(MessageView(), [](CControlUI* c) {
      // The tile's name is "image_", the path, a dot and the extension.
      return c->GetName() == L"image_t1/huge.png" && c->GetInterface(L"Button");
    });
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_TRUE(tiles[0]->IsVisible());
    // The tile takes a fixed 120 by 120.
    EXPECT_EQ(tiles[0]->GetFixedWidth(), 120);
    EXPECT_EQ(tiles[0]->GetFixedHeight(), 120);
    EXPECT_NE(std::wstring(static_cast<CButtonUI*>(tiles[0])->GetNormalImage().GetData()).find(L"file_type_image"),
              std::wstring::npos);
    EXPECT_NE(tiles[0]->GetBkColor(), 0u) << "a tile, not an empty area";
    // Once the core is idle, no request may hold the thumbnail form "t1/huge_".
    ASSERT_TRUE(core::WaitIdle());
    for (const core::HttpRecord& request : core::HttpRequests()) {
      EXPECT_EQ(request.url.find("t1/huge_"), std::string::npos) << request.url;
    }
    CloseMainWindow();
  });
  RunMainWindow(script);
}

TEST_F(MessageViewTest, SharesThatCannotBeReadShowNothingButComments) {
  StepRunner script;
  WaitForFilledList(script)
      .Do("unreadable shares", [] {
        ASSERT_TRUE(core::WaitIdle());
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) + 60;
        std::vector<mireloom::Message::Data> messages;
        int offset = 0;
        // Six content types, each with entity JSON that cannot be parsed.
        for (const int kind : {5, 6, 7, 8, 12, 22}) {
          mireloom::Message::Data share = TextFrom("im-zhou-lin", "usr-lin", "坏的分享 " + std::to_string(kind), now + ++offset);
          share.content_type = kind;
          share.entity_json = "{not json";
          messages.push_back(share);
        }
        messages.push_back(TextFrom("im-zhou-lin", "usr-lin", "分享之后", now + ++offset));
        core::PreloadMessages(messages);
        ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
        const auto lines = MessageLines();
        // Of the six, just one shows its text.
        EXPECT_EQ(CountLines(lines, L"坏的分享"), 1u);
        EXPECT_EQ(CountLines(lines, L"坏的分享 22"), 1u) << "a comment shows what it has";
        // The message after the bad shares still shows.
        EXPECT_EQ(CountLines(lines, L"分享之后"), 1u);
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MessageViewTest, AClickedLinkTellsWhichOfItsLabelsLinks) {
  std::vector<std::wstring> clicked;
  // Records each link notification: wParam is the index of the clicked link within its label,
  // followed by that link's content or "?".
  Testing::SetNotifyTrace([&clicked](const TNotifyUI& msg, HWND) {
    if (msg.sType != L"link") return;
    const CDuiString* link = static_cast<CLabelUI*>(msg.pSender->GetInterface(L"Label"))->GetLinkContent(
        static_cast<int>(msg.wParam));
    clicked.push_back(std::to_wstring(msg.wParam) + L" " + (link ? link->GetData() : L"?"));
  });
  CLabelUI* label = nullptr;
  StepRunner script;
  WaitForFilledList(script);
  Open(script, L"channelItem_chn-showcase")
      .Do("a message with two links", [] {
        mireloom::Message::Data message;
        message.channel_id = "chn-showcase";
        message.uid = "usr-lin";
        // Two spans, so the label gets two links.
        message.content = "[@usr-zhou|周一鸣] 请看 [#chn-design|设计]";
        core::InjectMessage(message);
      })
      .WaitFor("shown at the end", [&label] {
        const auto labels = ControlsUnder(MessageView(), [](CControlUI* c) {
          auto* text = static_cast<CLabelUI*>(c->GetInterface(L"Label"));
          return text && text->GetLinkCount() == 2;
        });
        // The last such label is the injected message, shown at the view's end.
        label = labels.empty() ? nullptr : static_cast<CLabelUI*>(labels.back());
        RECT link = {};
        const RECT view = MessageView()->GetPos();
        // The second link must lie wholly inside the view before it can be clicked.
        return label && label->GetLinkRect(1, &link) && link.top >= view.top && link.bottom <= view.bottom;
      })
      .Do("click the second", [&label] {
        RECT link = {};
        ASSERT_TRUE(label->GetLinkRect(1, &link));
        // Clicks the centre of the second link's rectangle.
        ASSERT_TRUE(Testing::ClickAt(MainWindow(), {(link.left + link.right) / 2, (link.top + link.bottom) / 2}));
        CloseMainWindow();
      });
  RunMainWindow(script);
  // The trace captures a local vector, so it is cleared once the window has run.
  Testing::SetNotifyTrace({});
  // Exactly one click, at index 1, reading the channel link.
  EXPECT_EQ(clicked, std::vector<std::wstring>{L"1 x=|channel|chn-design|"});
}

TEST_F(MessageViewTest, ReopeningLeavesNoControlBehind) {
  size_t afterFirst = 0;
  StepRunner script;
  WaitForFilledList(script).Do("reopen fifty times", [&afterFirst] {
    // Alternates between two conversations 50 times; the count after the first round is the
    // baseline.
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-showcase"));
      ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
      if (i == 0) afterFirst = Testing::LiveControlCount();
    }
    // Rebuilding the view must free the controls it replaced, so the count stays level.
    EXPECT_EQ(Testing::LiveControlCount(), afterFirst);
    CloseMainWindow();
  });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
