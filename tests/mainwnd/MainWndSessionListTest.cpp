// The session list as zhou sees it on the demo team: which conversations get
// an item, the marks they carry, opening them, drafts, refreshing and closing.

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>

#include "duilib/testing.h"
#include "mainwnd/MainWndMessages.h"
#include "MainWndFixture.h"
#include "mireloom/ChatManager.h"
#include "mireloom/IMManager.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;
namespace core = mireloom::testing;

bool Contains(const std::vector<std::wstring>& names, const wchar_t* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class MainWndSessionListTest : public MainWindowTest {};

TEST_F(MainWndSessionListTest, EveryItemOpensItsOwnConversation) {
  StepRunner script;
  WaitForFilledList(script).Do("open each", [] {
    const auto names = SessionItemNames();
    // Its partner left the team and is not cached: no item, and the items
    // after it must still open their own conversations.
    EXPECT_FALSE(Contains(names, L"imItem_im-zhou-gone"));
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      // Selecting by index must show that row's own title, checked for every row.
      SessionList()->SelectItem(i, false);
      EXPECT_EQ(Text(L"title_label"), TitleOf(names[i])) << names[i];
    }
    // The dialogs' road: refresh and select by id, an IM listed after the gap.
    Main()->RefreshAndSelectSession("im-zhou-he", true);
    const int selected = SessionList()->GetCurSel();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(std::wstring(SessionList()->GetItemAt(selected)->GetName().GetData()), L"imItem_im-zhou-he");
    EXPECT_EQ(Text(L"title_label"), L"何川");
    CloseMainWindow();
  });
  RunMainWindow(script);
}

TEST_F(MainWndSessionListTest, TheHeaderToolsActOnTheOpenConversationAndLeaveOnlyWhereLeavingIsPossible) {
  StepRunner script;
  WaitForFilledList(script).Do("open each kind", [] {
    struct Case {
      const char* id;
      bool leavable;
      const wchar_t* tip;
    };
    // Each kind has its own enabled state and tooltip for leave, while the other tools stay
    // enabled for all three.
    for (const Case& open : {Case{"chn-general", false, L"Everyone in the team is in this channel: it cannot be left"},
                             Case{"im-zhou-lin", false, L"A direct conversation cannot be left"},
                             Case{"chn-fe", true, L"Leave this channel"}}) {
      Main()->RefreshAndSelectSession(open.id, true);
      for (const wchar_t* tool : {L"members_btn", L"add_members_btn", L"file_btn", L"drop_down_btn"}) {
        EXPECT_TRUE(Control(tool)->IsEnabled()) << open.id << " " << tool;
      }
      EXPECT_EQ(Control(L"leave_btn")->IsEnabled(), open.leavable) << open.id;
      EXPECT_EQ(std::wstring(Control(L"leave_btn")->GetToolTip().GetData()), open.tip) << open.id;
    }
    // Left, the channel is no longer there to act on.
    ASSERT_TRUE(Testing::Click(MainWindow(), L"leave_btn"));
    // chn-fe, opened last in the loop, is the channel left.
    EXPECT_FALSE(Control(L"members_btn")->IsEnabled());
    EXPECT_FALSE(Control(L"leave_btn")->IsEnabled());
    CloseMainWindow();
  });
  RunMainWindow(script);
}

TEST_F(MainWndSessionListTest, BadgesCountDirectConversationsAndDotChannels) {
  StepRunner script;
  WaitForFilledList(script).Do("check and close", [] {
    const CControlUI* notice = Control(L"imItem_im-zhou-notice_num_unread_id");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    // The notice IM's count is shown as 99+ rather than as its full number.
    EXPECT_EQ(Text(L"imItem_im-zhou-notice_num_unread_id"), L"99+");
    EXPECT_EQ(Text(L"imItem_im-zhou-lin_num_unread_id"), L"2");
    EXPECT_FALSE(IsShown(L"imItem_im-zhou-bot_num_unread_id")) << "no unread, no badge";
    // Muted: a count, but no dot.
    EXPECT_FALSE(IsShown(L"channelItem_chn-notice_num_unread_id"));
    // An unmuted channel with unread messages shows its dot.
    EXPECT_TRUE(IsShown(L"channelItem_chn-fe_num_unread_id"));
    // The first conversation opened as the list filled: it is read.
    EXPECT_FALSE(IsShown(L"channelItem_chn-general_num_unread_id"));
    CloseMainWindow();
  });
  RunMainWindow(script);
}

TEST_F(MainWndSessionListTest, OpeningAConversationKeepsTheOtherOnesDraft) {
  StepRunner script;
  WaitForFilledList(script)
      .Do("type in lin's conversation", [] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
        ASSERT_TRUE(Testing::TypeText(MainWindow(), L"chat_input", L"晚点再说 later"));
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
      })
      .WaitFor("the channel", [] { return Text(L"title_label") == L"#全员"; })
      .Do("back", [] {
        // Each conversation keeps its own draft, and the input is refilled on every switch.
        EXPECT_EQ(Text(L"chat_input"), L"") << "the channel has no draft";
        EXPECT_FALSE(IsShown(L"channelItem_chn-general_num_unread_id")) << "opened means read";
        EXPECT_TRUE(IsShown(L"total_unread_num_btn"));
        ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin"));
      })
      .WaitFor("lin's conversation", [] { return Text(L"title_label") == L"林晓"; })
      .Do("check and close", [] {
        // The draft, mixed scripts included, comes back unchanged.
        EXPECT_EQ(Text(L"chat_input"), L"晚点再说 later");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndSessionListTest, TheItemMenuClosesExactlyThatConversation) {
  // Every popup the test opens returns the close command.
  m_platform.SetMenuCommand(mireloomwnd::kCloseImCommand);
  std::vector<std::wstring> before;
  StepRunner script;
  WaitForFilledList(script)
      .Do("right-click a channel, then an IM", [&] {
        before = SessionItemNames();
        ASSERT_TRUE(Testing::RightClick(MainWindow(), L"channelItem_chn-general"));
        // Right-clicking a channel must not open any menu, so the count stays 0.
        EXPECT_EQ(m_platform.Count(PlatformCall::TrackPopupMenu), 0u) << "channels have no menu";
        ASSERT_TRUE(Testing::RightClick(MainWindow(), L"imItem_im-zhou-he"));
      })
      .WaitFor("the menu", [this] { return m_platform.Count(PlatformCall::TrackPopupMenu) == 1; })
      .Do("check and close", [&] {
        // The wait above holds once the IM's menu has opened and picked the close command.
        std::vector<std::wstring> expected = before;
        // Only the closed IM's row goes; the rest keep their order.
        expected.erase(std::find(expected.begin(), expected.end(), L"imItem_im-zhou-he"));
        EXPECT_EQ(SessionItemNames(), expected);
        CloseMainWindow();
      });
  RunMainWindow(script);
  // After the core is idle, the closed IM must be gone from the cache as well.
  ASSERT_TRUE(core::WaitIdle());
  const auto ims = mireloom::IMManager::DefaultManager()->FetchImsFromCache();
  EXPECT_TRUE(std::none_of(ims.begin(), ims.end(), [](const auto& im) { return im->im_id() == "im-zhou-he"; }));
}

// One change to the list, and the names its rows must have afterwards.
struct ListChange {
  // Names the change in each step and in each failure message.
  const char* what;
  // The conversation the change concerns; every other row must stay the
  // control it was.
  const wchar_t* item;
  // Makes the change through the platform or the core.
  std::function<void(CRecordingPlatform&)> make;
  // Maps the names before the change to the names expected after it.
  std::function<std::vector<std::wstring>(std::vector<std::wstring>)> expect;
};

void InjectFrom(const char* conversation, const char* sender, int64_t timestamp) {
  mireloom::Message::Data message;
  message.channel_id = conversation;
  message.channel_type = mireloom::Message::kDirectMessage;
  message.uid = sender;
  message.content = "又一条";
  // The timestamp decides where the row lands in the list's order.
  message.timestamp = timestamp;
  core::InjectMessage(message);
}

// The names with `item` moved to `index` (added when it was not there).
std::function<std::vector<std::wstring>(std::vector<std::wstring>)> MovedTo(const wchar_t* item, size_t index) {
  return [item, index](std::vector<std::wstring> names) {
    // Any copy of item is removed first, so it appears once.
    names.erase(std::remove(names.begin(), names.end(), item), names.end());
    // The index is clamped to the end: on {a, b, c}, moving c to 0 gives {c, a, b}, and a new d at
    // 5 goes at 3, giving {a, b, c, d}.
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(std::min(index, names.size())), item);
    return names;
  };
}

TEST_F(MainWndSessionListTest, EachChangeTouchesOnlyItsOwnRow) {
  // A time ahead of the clock, and offsets from it, order the injected messages among themselves:
  // newest+1 beats newest, which beats newest-1.
  const int64_t newest = static_cast<int64_t>(std::time(nullptr)) + 1000;
  // Run in order, each on the list the one before left: he goes to 0; zhao at newest-1 lands just
  // below he at 1; the notice read leaves the order; qian, closed, returns at 0 with newest+1;
  // zhao at newest+1 ties qian and still goes above it; bot leaves through its menu.
  const std::vector<ListChange> changes = {
      {"a message leads its row to the top", L"imItem_im-zhou-he",
       [newest](CRecordingPlatform&) { InjectFrom("im-zhou-he", "usr-he", newest); }, MovedTo(L"imItem_im-zhou-he", 0)},
      {"an older one moves its row below the newest", L"imItem_im-zhou-zhao",
       [newest](CRecordingPlatform&) { InjectFrom("im-zhou-zhao", "usr-zhao", newest - 1); },
       MovedTo(L"imItem_im-zhou-zhao", 1)},
      {"a read clears the badge where the row is", L"imItem_im-zhou-notice",
       [](CRecordingPlatform&) { core::InjectUnread("im-zhou-notice", 0, 0); },
       [](std::vector<std::wstring> names) { return names; }},
      {"a closed conversation's message brings one new row", L"imItem_im-zhou-qian",
       [newest](CRecordingPlatform&) { InjectFrom("im-zhou-qian", "usr-qian", newest + 1); },
       MovedTo(L"imItem_im-zhou-qian", 0)},
      {"a message in the same second as the newest row goes above it", L"imItem_im-zhou-zhao",
       [newest](CRecordingPlatform&) { InjectFrom("im-zhou-zhao", "usr-zhao", newest + 1); },
       MovedTo(L"imItem_im-zhou-zhao", 0)},
      {"closing an IM takes its row away", L"imItem_im-zhou-bot",
       [](CRecordingPlatform& platform) {
         // The bot's IM is closed through its row's menu, as a user does.
         platform.SetMenuCommand(mireloomwnd::kCloseImCommand);
         ASSERT_TRUE(Testing::RightClick(MainWindow(), L"imItem_im-zhou-bot"));
       },
       [](std::vector<std::wstring> names) {
         names.erase(std::remove(names.begin(), names.end(), L"imItem_im-zhou-bot"), names.end());
         return names;
       }},
  };
  // Each row's control before the change, by name.
  std::map<std::wstring, CControlUI*> rows;
  // Addresses come back after a free; a row's token says it was never freed.
  std::map<std::wstring, std::weak_ptr<void>> alive;
  std::vector<std::wstring> expected;
  // The open conversation's row stays the selected one through every change.
  const std::wstring open = L"imItem_im-zhou-lin";
  // Taken just before each change, so the check compares against the rows as they then stood.
  auto takeRows = [&rows, &alive] {
    rows.clear();
    alive.clear();
    for (int i = 0; i < SessionList()->GetCount(); ++i) {
      CControlUI* row = SessionList()->GetItemAt(i);
      rows[row->GetName().GetData()] = row;
      alive[row->GetName().GetData()] = row->GetLifetimeToken();
    }
  };
  StepRunner script;
  WaitForFilledList(script)
      .Do("open lin's conversation", [&] { ASSERT_TRUE(Testing::Click(MainWindow(), open.c_str())); })
      .WaitFor("opened", [] { return Text(L"title_label") == L"林晓"; });
  for (const ListChange& change : changes) {
    script
        .Do(change.what,
            [&, change] {
              takeRows();
              // Expected names come from the list before the change is made; the wait that follows
              // holds until the list matches them.
              expected = change.expect(SessionItemNames());
              change.make(m_platform);
            })
        .WaitFor(change.what, [&] { return SessionItemNames() == expected; })
        .Do(change.what, [&, change] {
          for (int i = 0; i < SessionList()->GetCount(); ++i) {
            const std::wstring name = SessionList()->GetItemAt(i)->GetName().GetData();
            // A row that stood before is the same control, moved or not.
            if (!rows.count(name)) continue;
            // The same address and an unexpired token together show the row was moved, not
            // rebuilt.
            EXPECT_EQ(SessionList()->GetItemAt(i), rows[name]) << change.what << ": " << name;
            EXPECT_FALSE(alive[name].expired()) << change.what << ": " << name;
          }
          // The selection must follow lin's row wherever it moved.
          const int selected = SessionList()->GetCurSel();
          ASSERT_GE(selected, 0) << change.what;
          EXPECT_EQ(std::wstring(SessionList()->GetItemAt(selected)->GetName().GetData()), open) << change.what;
        });
  }
  script.Do("the read badge, a rebuild, and close", [] {
    // The notice read in the third change left no badge.
    EXPECT_FALSE(IsShown(L"imItem_im-zhou-notice_num_unread_id"));
    // A search typed and cleared builds every row again, in the order the
    // changes left them.
    const std::vector<std::wstring> shown = SessionItemNames();
    ASSERT_TRUE(Testing::TypeText(MainWindow(), L"search", L"z"));
    HWND edit = static_cast<CEditUI*>(Control(L"search")->GetInterface(L"Edit"))->GetNativeWindow();
    Testing::PressKey(edit, 'A', false, true);
    Testing::PressKey(edit, VK_BACK);
    // The rebuilt list must keep the order the changes produced.
    EXPECT_EQ(SessionItemNames(), shown);
    CloseMainWindow();
  });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
