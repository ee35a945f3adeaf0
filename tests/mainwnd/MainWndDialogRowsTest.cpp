// The buttons and menu commands of the main window that open dialogs, walked
// as zhou: each opens its dialog, side panels at the side-card place, and
// what a dialog joins, creates or opens comes back selected in the list.

#include "app/storage/Settings.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "duilib/testing.h"
#include "mainwnd/MainWndMessages.h"
#include "MainWndFixture.h"
#include "MessageViewReading.h"
#include "mireloom/ChannelManager.h"
#include "mireloom/IMManager.h"
#include "mireloom/Types.h"
#include "quennet/testing.h"
#include "quennet/WinHandles.h"
#include "support/TempFolder.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;
using test_support::ControlIn;
using test_support::TextIn;
namespace core = mireloom::testing;

// Returns the name of the session list's selected row, or an empty string when the list is missing
// or GetCurSel gives -1 because nothing is selected, so callers can compare it with a row name
// without any null checks.
std::wstring SelectedItem() {
  CListUI* list = MainWindowTest::SessionList();
  const int index = list ? list->GetCurSel() : -1;
  return index >= 0 ? std::wstring(list->GetItemAt(index)->GetName().GetData()) : std::wstring();
}

// The right-hand 320 pixels of the main window below its header: the caption
// buttons stay clear.
bool IsAtSideCard(HWND panel) {
  // Both rectangles are in screen coordinates, so the panel must share the main window's right and
  // bottom edges and be exactly 320 wide: with main.right at 1200, placed.left must be 880.
  RECT main = {};
  RECT placed = {};
  GetWindowRect(MainWindowTest::MainWindow(), &main);
  GetWindowRect(panel, &placed);
  // The control positions are relative to the main window, so the header's bottom is added to
  // main.top; the panel must also start below the caption close button, or it would cover it.
  const int headerBottom = MainWindowTest::Control(L"chat_display")->GetPos().top;
  const int captionBottom = MainWindowTest::Control(L"customCloseBtn")->GetPos().bottom;
  return placed.left == main.right - 320 && placed.right == main.right && placed.top == main.top + headerBottom &&
         headerBottom > captionBottom && placed.bottom == main.bottom;
}

// Yields false when no such window exists, so the ASSERT_TRUE around it fails the step instead of
// clicking through a null handle.
bool ClickIn(const wchar_t* windowClass, const wchar_t* name) {
  const HWND window = FindOwnWindow(windowClass);
  return window && Testing::Click(window, name);
}

// Builds a predicate that WaitFor polls until it holds; it keeps only the pointer, so callers pass
// string literals that outlive the script.
std::function<bool()> Shows(const wchar_t* windowClass) {
  return [windowClass] { return FindOwnWindow(windowClass) != nullptr; };
}

std::function<bool()> Gone(const wchar_t* windowClass) {
  return [windowClass] { return FindOwnWindow(windowClass) == nullptr; };
}

// A popup menu's item, clicked: the dialog it opens runs inside the click.
StepRunner& ChooseFromMenu(StepRunner& script, const wchar_t* button, const wchar_t* menu, const wchar_t* item) {
  // Queues three steps on the same runner and returns it, so callers can keep chaining; the item
  // click is asserted only after the popup window has been found.
  return script.Do("open the menu", [button] { ASSERT_TRUE(Testing::Click(MainWindowTest::MainWindow(), button)); })
      .WaitFor("the menu", Shows(menu))
      .Do("choose its item", [menu, item] { ASSERT_TRUE(ClickIn(menu, item)); });
}

StepRunner& ClickButton(StepRunner& script, const wchar_t* name) {
  return script.Do("click a button", [name] { ASSERT_TRUE(Testing::Click(MainWindowTest::MainWindow(), name)); });
}

// Asks the service side for the channel's members, not the list on screen, so a join or invite is
// checked where it was stored.
bool IsChannelMember(const std::string& channelId, const std::string& uid) {
  const auto members = core::ServiceChannelMembers(channelId);
  return std::find(members.begin(), members.end(), uid) != members.end();
}

// Has no service account; the second test puts it only in the local cache, to reach the case where
// opening a conversation succeeds without one.
mireloom::User::Data GhostMember() {
  mireloom::User::Data ghost;
  ghost.uid = "usr-ghost";
  ghost.username = "ghost";
  ghost.display_name = "Ghost";
  return ghost;
}

class MainWndDialogRowsTest : public MainWindowTest {};

TEST_F(MainWndDialogRowsTest, TheChannelRowsOpenJoinAndCreateAndWhatTheyMakeIsSelected) {
  // Each test builds the whole script first; nothing runs until RunMainWindow at the end replays
  // the steps against the live window.
  StepRunner script;
  ClickButton(WaitForFilledList(script), L"add_channel_btn")
      .WaitFor("the join dialog", Shows(L"JoinChannelWnd"))
      .Do("find chn-random and join it", [] {
        // Its row lies below the list's fold; the search brings it up.
        ASSERT_TRUE(Testing::TypeText(FindOwnWindow(L"JoinChannelWnd"), L"search", L"闲"));
        // The search left the chn-random row visible, so its row name can be clicked directly.
        ASSERT_TRUE(ClickIn(L"JoinChannelWnd", L"ceid_chn-random"));
      })
      .WaitFor("chn-random selected with the history the join brought", [] {
        // A title match alone would pass before the join finished; the non-empty message view
        // shows the history arrived with it.
        return SelectedItem() == L"channelItem_chn-random" && Text(L"title_label") == L"#闲聊" &&
               !MessageLines().empty();
      });
  ClickButton(script, L"add_group_btn")
      .WaitFor("the join dialog for private channels", Shows(L"JoinChannelWnd"))
      .Do("nothing to join there", [] {
        // The private-channel dialog lists chn-ops as already joined, so there is nothing to act
        // on and it is only closed.
        EXPECT_EQ(TextIn(L"JoinChannelWnd", L"ceid_chn-ops"), L"Joined");
        ASSERT_TRUE(ClickIn(L"JoinChannelWnd", L"closeBtn"));
      })
      .WaitFor("closed", Gone(L"JoinChannelWnd"));
  ChooseFromMenu(script, L"im_or_channel_btn", L"ImOrChannelMenuWnd", L"menu_join_channel")
      .WaitFor("the join dialog again", Shows(L"JoinChannelWnd"))
      .Do("chn-random joined", [] {
        EXPECT_EQ(TextIn(L"JoinChannelWnd", L"ceid_chn-random"), L"Joined");
        // Still joinable: its first control of that name is the join icon, which has no text.
        EXPECT_EQ(TextIn(L"JoinChannelWnd", L"ceid_chn-ops"), L"");
        ASSERT_TRUE(ClickIn(L"JoinChannelWnd", L"closeBtn"));
      })
      .WaitFor("closed", Gone(L"JoinChannelWnd"));
  ChooseFromMenu(script, L"im_or_channel_btn", L"ImOrChannelMenuWnd", L"menu_create_group")
      .WaitFor("the create dialog", Shows(L"CreateChannelWnd"))
      .Do("create a private channel with a colour", [] {
        const HWND create = FindOwnWindow(L"CreateChannelWnd");
        ASSERT_TRUE(Testing::TypeText(create, L"name_edit", L"发布计划"));
        // The colour button is named by the hex string of colour 3, and the check after saving
        // expects preferred_color to be 3.
        ASSERT_TRUE(Testing::Click(create, Utf8ToWide(mireloom::preferred_color_to_hex_string(
                                               mireloom::PreferredColor(3))).c_str()));
        auto* choice = static_cast<CComboUI*>(ControlIn(L"CreateChannelWnd", L"group_visual_range")->GetInterface(L"Combo"));
        // The check after saving expects item 1 of the visibility combo to give kPrivate.
        choice->SelectItem(1, false);
        ASSERT_TRUE(Testing::Click(create, L"save_btn"));
      })
      .WaitFor("the new private channel selected", [] { return Text(L"title_label") == L"发布计划"; })
      .Do("check and close", [] {
        const std::wstring item = SelectedItem();
        // rfind from position 0 matches only at the start, so this is a prefix test; substr(12)
        // then drops the 12 characters of "channelItem_", turning "channelItem_chn-x" into the id
        // "chn-x".
        ASSERT_EQ(item.rfind(L"channelItem_", 0), 0u);
        const auto created = core::ServiceChannel(WideToUtf8(item.substr(12)));
        ASSERT_TRUE(created);
        EXPECT_EQ(created->visibility, mireloom::Channel::kPrivate);
        EXPECT_EQ(created->preferred_color, 3);
        // The join made in the first steps is still held by the service after a channel is
        // created.
        EXPECT_TRUE(IsChannelMember("chn-random", "usr-zhou"));
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndDialogRowsTest, AConversationOpenedFromTheDialogsIsSelected) {
  StepRunner script;
  ClickButton(WaitForFilledList(script), L"open_im_btn")
      .WaitFor("the conversation dialog", Shows(L"OpenImWnd"))
      .Do("olivia", [] { ASSERT_TRUE(ClickIn(L"OpenImWnd", L"ueid_usr-olivia")); })
      .WaitFor("olivia's conversation selected", [] { return Text(L"title_label") == L"Olivia Brandt"; });
  // Only the cache learns of this user, so the dialog can list the ghost while the service cannot
  // make a conversation with it.
  script.Do("a member only the cache knows", [] { core::PreloadUsers({GhostMember()}); });
  ChooseFromMenu(script, L"im_or_channel_btn", L"ImOrChannelMenuWnd", L"menu_open_im")
      .WaitFor("the conversation dialog again", Shows(L"OpenImWnd"))
      .Do("an answer without a conversation", [] {
        // A member the cache knows and the service does not: the scripted
        // success comes without a conversation.
        ASSERT_TRUE(Testing::TypeText(FindOwnWindow(L"OpenImWnd"), L"search", L"Ghost"));
        // Answers the next NewIM call, and only that one, with a bare 200, so the success carries
        // no conversation to select.
        core::Script("IMManager::NewIM").Answer(200).Times(1);
        ASSERT_TRUE(ClickIn(L"OpenImWnd", L"ueid_usr-ghost"));
      })
      .WaitFor("closed", Gone(L"OpenImWnd"))
      .Do("nothing else selected", [] {
        // With no conversation returned, the selection stays on the one opened before.
        EXPECT_EQ(Text(L"title_label"), L"Olivia Brandt");
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
      });
  ClickButton(script, L"members_btn")
      .WaitFor("chn-general's members", Shows(L"ViewGroupMembersWnd"))
      .Do("a conversation from there", [] {
        // A channel's member list opens at the side-card place, like the conversation cards below.
        EXPECT_TRUE(IsAtSideCard(FindOwnWindow(L"ViewGroupMembersWnd")));
        ASSERT_TRUE(ClickIn(L"ViewGroupMembersWnd", L"ueid_usr-an"));
      })
      .WaitFor("an's conversation selected", [] { return Text(L"title_label") == L"安然"; })
      .Do("close", [] {
        // Opening a conversation from the member list also closed that list.
        EXPECT_EQ(FindOwnWindow(L"ViewGroupMembersWnd"), nullptr);
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndDialogRowsTest, TheMemberCallAndFeedbackRowsOpenTheirDialogs) {
  StepRunner script;
  // chn-core is selected first so that the add-members button and the channel menu act on it.
  WaitForFilledList(script).Do("chn-core", [] { ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-core")); });
  ClickButton(script, L"add_members_btn")
      .WaitFor("its add-members dialog", Shows(L"AddMembersWnd"))
      .Do("invite lin", [] { ASSERT_TRUE(ClickIn(L"AddMembersWnd", L"ueid_usr-lin")); })
      .WaitFor("lin in chn-core", [] { return IsChannelMember("chn-core", "usr-lin"); })
      .Do("close", [] { ASSERT_TRUE(ClickIn(L"AddMembersWnd", L"closeBtn")); })
      .WaitFor("closed", Gone(L"AddMembersWnd"));
  ChooseFromMenu(script, L"drop_down_btn", L"GroupDropDownMenuWnd", L"menu_add_group_members")
      .WaitFor("the same dialog from the channel menu", Shows(L"AddMembersWnd"))
      .Do("lin is a member now", [] {
        // Reopened from the channel menu, the dialog marks the member just invited as Joined.
        EXPECT_EQ(TextIn(L"AddMembersWnd", L"ueid_usr-lin"), L"Joined");
        ASSERT_TRUE(ClickIn(L"AddMembersWnd", L"closeBtn"));
      })
      .WaitFor("closed", Gone(L"AddMembersWnd"))
      .Do("lin's conversation", [] { ASSERT_TRUE(Testing::Click(MainWindow(), L"imItem_im-zhou-lin")); });
  ClickButton(script, L"members_btn")
      .WaitFor("lin's card", Shows(L"ViewImMemberWnd"))
      .Do("at the side", [] {
        EXPECT_TRUE(IsAtSideCard(FindOwnWindow(L"ViewImMemberWnd")));
        EXPECT_EQ(TextIn(L"ViewImMemberWnd", L"label_displayname"), L"林晓");
        ASSERT_TRUE(ClickIn(L"ViewImMemberWnd", L"close_btn"));
      })
      .WaitFor("closed", Gone(L"ViewImMemberWnd"));
  ChooseFromMenu(script, L"drop_down_btn", L"ImDropDownMenuWnd", L"menu_view_personal_information")
      .WaitFor("the card from the conversation menu", Shows(L"ViewImMemberWnd"))
      .Do("close it", [] {
        EXPECT_TRUE(IsAtSideCard(FindOwnWindow(L"ViewImMemberWnd")));
        ASSERT_TRUE(ClickIn(L"ViewImMemberWnd", L"close_btn"));
      })
      .WaitFor("closed", Gone(L"ViewImMemberWnd"));
  ClickButton(script, L"make_call_btn")
      .WaitFor("lin rings", [] { return !core::ServiceCalls().empty() && FindOwnWindow(L"TelephoneCallingWnd"); })
      .Do("hang up", [] { ASSERT_TRUE(ClickIn(L"TelephoneCallingWnd", L"delete_calling_btn")); })
      .WaitFor("hung up", Gone(L"TelephoneCallingWnd"))
      .Do("chn-general", [] {
        // Only one call exists at this point: the direct call to usr-lin, ended as cancelled by
        // the hang-up.
        EXPECT_EQ(core::ServiceCalls()[0].callees, std::vector<std::string>{"usr-lin"});
        EXPECT_EQ(core::ServiceCalls()[0].state, "cancelled");
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
      });
  // In a channel the same button opens a picker of members instead of calling at once.
  ClickButton(script, L"make_call_btn")
      .WaitFor("the group-call picker", Shows(L"SelectGroupCallMembersWnd"))
      .Do("pick two and call", [] {
        ASSERT_TRUE(ClickIn(L"SelectGroupCallMembersWnd", L"ueid_usr-lin"));
        ASSERT_TRUE(ClickIn(L"SelectGroupCallMembersWnd", L"ueid_usr-sun"));
        ASSERT_TRUE(ClickIn(L"SelectGroupCallMembersWnd", L"make_call_button"));
      })
      .WaitFor("the group call", [] { return core::ServiceCalls().size() == 2 && FindOwnWindow(L"GroupTelephoneCallingWnd"); })
      .Do("close it", [] {
        // The second call's requested list starts with the caller, then the two picks in the order
        // they were clicked.
        EXPECT_EQ(core::ServiceCalls()[1].requested, (std::vector<std::string>{"usr-zhou", "usr-lin", "usr-sun"}));
        ASSERT_TRUE(ClickIn(L"GroupTelephoneCallingWnd", L"closeBtn"));
      })
      .WaitFor("closed", Gone(L"GroupTelephoneCallingWnd"))
      .Do("the tray's feedback item", [this] {
        // The feedback command is set on m_platform as the tray menu's choice before the
        // right-button-up notification is posted, so the menu resolves to it.
        m_platform.SetMenuCommand(mireloomwnd::kTrayFeedbackCommand);
        PostMessageW(MainWindow(), mireloomwnd::WM_TRAY_NOTIFY, 0, WM_RBUTTONUP);
      })
      .WaitFor("the feedback window", Shows(L"FeedbackWnd"))
      .Do("send some", [] {
        ASSERT_TRUE(Testing::TypeText(FindOwnWindow(L"FeedbackWnd"), L"feedback_edit", L"托盘里的反馈"));
        ASSERT_TRUE(ClickIn(L"FeedbackWnd", L"save_btn"));
      })
      .WaitFor("it reached the service", [] { return !core::ServiceFeedback().empty(); })
      .Do("check and close", [] {
        EXPECT_EQ(core::ServiceFeedback()[0].description, "托盘里的反馈");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

class MainWndLanguageRoundTripTest : public MainWindowTest {
 protected:
  // The stored language is read before any test changes it; TearDown writes it back as a string,
  // so later tests start from the same value.
  void SetUp() override {
    MainWindowTest::SetUp();
    m_stored = settings::ReadInt(settings::kLanguageKey);
  }
  void TearDown() override {
    settings::WriteString(settings::kLanguageKey, std::to_wstring(m_stored));
    MainWindowTest::TearDown();
  }
  // Chooses the entry in the language window opened from the personal menu
  // and saves it; the main window comes back in that language.
  StepRunner& SwitchTo(StepRunner& script, int entry, const wchar_t* sendText, const wchar_t* picture) {
    ChooseFromMenu(script, L"personal_menu_btn", L"PersonalMenuWnd", L"menu_switch_language")
        .WaitFor("the language window", Shows(L"SwitchLanguageWnd"))
        .Do("choose and save", [this, entry] {
          // Switching language replaces the main window, so the old handle is kept to wait until a
          // different, visible window exists and the old one is destroyed.
          m_before = MainWindow();
          auto* combo = static_cast<CComboUI*>(ControlIn(L"SwitchLanguageWnd", L"switch_language_combo")->GetInterface(L"Combo"));
          combo->SelectItem(entry, false);
          ASSERT_TRUE(ClickIn(L"SwitchLanguageWnd", L"save_btn"));
        })
        .WaitFor("the main window in the new language", [this, sendText] {
          return MainWindow() && MainWindow() != m_before && !IsWindow(m_before) && IsWindowVisible(MainWindow()) &&
                 Text(L"send_message_btn") == sendText;
        });
    return WaitForFilledList(script).Do("a picture", [this, picture] {
      // Pending messages are handled first so that the picture shows the finished layout.
      Testing::PumpPending();
      // Each picture is saved under its file name in the program's start folder.
      EXPECT_TRUE(Testing::SaveWindowPng(MainWindow(), (m_program.StartFolder() + picture).c_str()));
    });
  }

  // Holds the language value as read in SetUp, restored in TearDown.
  int m_stored = 0;
  // Passed between the choose step and the wait that follows it, which run as separate closures.
  HWND m_before = nullptr;
};

TEST_F(MainWndLanguageRoundTripTest, ANewLanguageIsWrittenAndTheMainWindowComesBackInIt) {
  StepRunner script;
  WaitForFilledList(script);
  SwitchTo(script, 0, L"发送", L"main_window_simplified_chinese.png").Do("stored", [] {
    // Entry 0 stores 1, and the next switch shows entry 1 storing 2: the stored value is one above
    // the combo index.
    EXPECT_EQ(settings::ReadInt(settings::kLanguageKey), 1);
    EXPECT_EQ(Text(L"team_name_label"), L"消息");
  });
  SwitchTo(script, 1, L"傳送", L"main_window_traditional_chinese.png").Do("stored and close", [this] {
    EXPECT_EQ(settings::ReadInt(settings::kLanguageKey), 2);
    EXPECT_EQ(Text(L"team_name_label"), L"訊息");
    // One confirmation box for each of the two switches.
    EXPECT_EQ(m_platform.Count(PlatformCall::MessageBox), 2u) << "each change was confirmed";
    CloseMainWindow();
  });
  RunMainWindow(script);
}

// A settings file that cannot be written: the window still comes back in
// the language chosen, the file keeps what it held, the failed write is
// logged and the user is told that the choice was not kept.
TEST_F(MainWndLanguageRoundTripTest, AReadOnlySettingsFileStillSwitchesAndSaysTheChoiceWasNotKept) {
  // A known value goes in first, so the file exists for the handle below and its content can be
  // checked unchanged later.
  ASSERT_TRUE(settings::WriteString(settings::kLanguageKey, L"7"));
  const std::wstring file = settings::FilePath();
  // Held open by another program that lets others read it but not write it
  // (a read-only attribute does not stop the root user that runs the tests).
  const quennet::UniqueHandle holder(
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The handle is opened for reading and shares only reading, so the program's writes to the file
  // fail while it stays open until the test ends.
  ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
  // The capture lasts past RunMainWindow, so the log can be checked after the window has closed.
  quennet::ScopedLogCapture log;
  StepRunner script;
  WaitForFilledList(script);
  SwitchTo(script, 1, L"傳送", L"main_window_language_not_kept.png").Do("check and close", [this, &file] {
    EXPECT_EQ(Text(L"team_name_label"), L"訊息");
    // The value written before the run is still in the file, so the failed write changed nothing
    // there.
    EXPECT_NE(test_support::ReadFileBytes(file).find("Language=7"), std::string::npos) << "the file kept what it held";
    const auto boxes = m_platform.CallsOf(PlatformCall::MessageBox);
    // The confirmation comes first, then the box saying the choice was not kept, so back() is the
    // one checked.
    ASSERT_EQ(boxes.size(), 2u) << "the confirmation, then the choice not kept";
    EXPECT_EQ(boxes.back().text, L"The language could not be kept: the settings file cannot be written. "
                                 L"It is used until Corvanel closes.");
    CloseMainWindow();
  });
  RunMainWindow(script);
  // The logged value is 2, the number stored for combo entry 1, and it is followed by the settings
  // file's path.
  EXPECT_TRUE(log.Contains("Cannot store the language 2: the settings file " + WideToUtf8(file) +
                           " cannot be written"));
}

}  // namespace
}  // namespace mainwnd_test
