// The chat area, signed in as zhou: leaving conversations, the files and
// upload buttons, the input's menu, and clicks in the message view, on
// controls named as message items name theirs.

#include <algorithm>

#include "app/frame/WindowManager.h"
#include "app/storage/CacheNames.h"
#include "app/storage/UserFolders.h"
#include "app/text/TextHelpers.h"
#include "BrowserLayerFixture.h"
#include "duilib/testing.h"
#include "files/FileAddresses.h"
#include "files/TestPictures.h"
#include "files/viewer/UUCenterUI.h"
#include "mainwnd/MainWndMessages.h"
#include "mainwnd/messages/MessageView.h"
#include "MessageViewReading.h"
#include "mireloom/ChatManager.h"
#include "quennet/HttpClient.h"
#include "support/Clipboard.h"
#include "support/TempFolder.h"

namespace mainwnd_test {
namespace {

using namespace DuiLib;
using mireloomwnd::WindowManager;
namespace core = mireloom::testing;

using MainWndChatAreaTest = MainWindowWithBrowserTest;

// This is null when there is no chat_display or it is not a list; the callers below use it
// unchecked, so the chat area must already be built.
CListUI* ChatDisplay() {
  CControlUI* control = MainWindowTest::Control(L"chat_display");
  return control ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
}

// Each {a x=|kind|value|} in the markup is one link, and ClickLink indexes them from 0 in the
// order they appear in the text.
CLabelUI* LinkLabel(const wchar_t* name, const std::wstring& markup) {
  auto* label = new CLabelUI;
  label->SetName(name);
  label->SetShowHtml(true);
  label->SetFixedHeight(24);
  label->SetText(markup.c_str());
  return label;
}

// The message view showing only one item holding the controls, as the
// view's builders make them; laid out before it returns.
void AddMessageItem(std::initializer_list<CControlUI*> controls) {
  // RemoveAll clears the earlier items, so after each call the view holds exactly one item. The
  // new controls go into the view's tree and are not deleted here.
  ChatDisplay()->RemoveAll();
  auto* item = new CListContainerElementUI;
  // Each control gets 40 pixels; for example, three controls make a 120-pixel item, so each one
  // has room to be hit.
  item->SetFixedHeight(static_cast<int>(controls.size()) * 40);
  auto* column = new CVerticalLayoutUI;
  for (CControlUI* control : controls) column->Add(control);
  item->Add(column);
  ChatDisplay()->Add(item);
  // Painting and then pumping lays the item out, so the clicks by name or by point that follow
  // land on real positions.
  UpdateWindow(MainWindowTest::MainWindow());
  Testing::PumpPending();
}

// Returns the text of each ShellOpen call, in the order the calls were made.
std::vector<std::wstring> Opened(const CRecordingPlatform& platform) {
  std::vector<std::wstring> opened;
  for (const auto& call : platform.CallsOf(PlatformCall::ShellOpen)) opened.push_back(call.text);
  return opened;
}

TEST_F(MainWndChatAreaTest, MessageLinksOpenFilesModulePagesAndWebAddressesOnly) {
  const std::string download = files::DownloadAddress("ent-img-wide", "team-demo");
  // The start-up chain's end loads the open conversation again.
  PostedMessageCounter synced(mireloomwnd::WM_SYNC_FINISHED);
  StepRunner script;
  WaitForFilledList(script)
      .WaitFor("the start-up chain", [&synced] { return synced.Count() > 0; })
      .Do("links", [&] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
        // The first label is named as a file item and links the file's download address. The
        // second holds five links of the kinds link, user, channel, command and local file. The
        // third is named after a module page.
        AddMessageItem({LinkLabel(L"file_ent-img-wide", L"{a x=|link|" + Utf8ToWide(download) + L"|}截图.png{/a}"),
                        LinkLabel(L"text", L"{a x=|link|https://example.test/page|}web{/a} {a x=|user|usr-lin|}lin{/a} "
                                           L"{a x=|channel|chn-fe|}fe{/a} {a x=|command|/help|}help{/a} "
                                           L"{a x=|link|file:///C:/windows/notepad.exe|}local{/a}"),
                        LinkLabel(L"calendar/events_123", L"{a x=|link|ignored|}日程{/a}")});
        // Every link but the first: only the web address opens, and the
        // clicked link's own value, not the text's first.
        for (int link = 4; link >= 1; --link) ASSERT_TRUE(Testing::ClickLink(MainWindow(), L"text", link));
        // The links are clicked from the last back to the first, so any open caused by links 4 to
        // 1 would already show here, before the web address at index 0 is clicked.
        EXPECT_TRUE(Opened(m_platform).empty()) << "users, channels, commands and local files open nothing";
        ASSERT_TRUE(Testing::ClickLink(MainWindow(), L"text", 0));
        EXPECT_EQ(Opened(m_platform), std::vector<std::wstring>{L"https://example.test/page"});
        // The file-named label's link opens the file's details window rather than its address.
        ASSERT_TRUE(Testing::ClickLink(MainWindow(), L"file_ent-img-wide", 0));
      })
      .WaitFor("the file's details", [] { return FindOwnWindow(L"FileDetailsWnd") != nullptr; })
      .Do("the card's module page", [&] {
        WindowManager::GetInstance()->CloseFileDetailsWnd();
        // The one open so far is still the web address.
        EXPECT_EQ(Opened(m_platform).size(), 1u) << "a file's link downloads nothing by itself";
        // The link's own value is "ignored"; the page that opens comes from the label's name,
        // calendar/events_123.
        ASSERT_TRUE(Testing::ClickLink(MainWindow(), L"calendar/events_123", 0));
      })
      .WaitFor("the module-details window", [] { return FindOwnWindow(L"ModuleDetailsWnd") != nullptr; })
      .Do("its page", [] {
        // Flushing the browser layer records the browser that was created, and there must be
        // exactly one.
        ASSERT_TRUE(cef_test::Flush());
        ASSERT_EQ(cef_test::Browsers().size(), 1u);
        // The name calendar/events_123 becomes the path calendar/events/123/client on the team's
        // host.
        EXPECT_EQ(cef_test::Browser(cef_test::Browsers().front()).url,
                  L"https://demo.corvanel.test/calendar/events/123/client");
        Testing::Click(FindOwnWindow(L"ModuleDetailsWnd"), L"closeBtn");
      })
      .WaitFor("closed", [] { return FindOwnWindow(L"ModuleDetailsWnd") == nullptr; })
      .Do("done", [] { CloseMainWindow(); });
  RunMainWindow(script);
}

// A card's title is named after its server-given link. The demo's build card
// links a page whose address holds a file's marker: it opens as that page,
// and the session's token goes to no host of the card's choosing.
TEST_F(MainWndChatAreaTest, ACardsTitleOpensAsTheLinkItIsAndTakesNoTokenAlong) {
  // The address ends in file_43, which looks like a file item's name, but it has to open as the
  // page it is.
  const std::wstring link = L"https://ci.corvanel.test/builds/file_43";
  // The start-up chain's end loads the open conversation again.
  PostedMessageCounter synced(mireloomwnd::WM_SYNC_FINISHED);
  StepRunner script;
  WaitForFilledList(script)
      .WaitFor("the start-up chain", [&synced] { return synced.Count() > 0; })
      .Do("the build card", [&] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-showcase"));
        // The demo's card arrives again, as the service pushes it, at the
        // end of the view where the user sees it.
        const auto stored = core::ServiceMessages("chn-showcase");
        const auto card = std::find_if(stored.begin(), stored.end(), [](const mireloom::Message::Data& message) {
          return message.content_type == mireloom::Message::kServiceCard;
        });
        ASSERT_NE(card, stored.end());
        mireloom::Message::Data pushed = *card;
        pushed.message_id.clear();
        pushed.timestamp = 0;
        // Once the core is idle and the posted messages are pumped, the view holds the card.
        // EndDown and UpdateWindow then put it at the bottom and lay it out, so its link box is
        // real.
        core::InjectMessage(pushed);
        ASSERT_TRUE(core::WaitIdle());
        Testing::PumpPending();
        MessageView()->EndDown();
        UpdateWindow(MainWindow());
        core::ClearCallLog();
        // The newest card with that title: the demo's own may be in the view as well.
        const auto titles = ControlsUnder(MessageView(), [&link](CControlUI* c) { return c->GetName() == link.c_str(); });
        ASSERT_FALSE(titles.empty()) << "the demo's build card";
        RECT box = {};
        // GetLinkRect gives the title's first link box, and the click goes to its centre; for
        // example, a box from 100 to 200 and 40 to 60 is clicked at (150, 50), as a user would
        // click it.
        ASSERT_TRUE(static_cast<CLabelUI*>(titles.back()->GetInterface(L"Label"))->GetLinkRect(0, &box));
        ASSERT_TRUE(Testing::ClickAt(MainWindow(), {(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
        ASSERT_TRUE(core::WaitIdle());
        EXPECT_EQ(Opened(m_platform), std::vector<std::wstring>{link});
        for (const core::HttpRecord& request : core::HttpRequests()) {
          // rfind with position 0 is a prefix test: no recorded request may go to a host beginning
          // "ci.", which is the card's host.
          EXPECT_EQ(quennet::UrlHost(request.url).rfind("ci.", 0), std::string::npos) << request.url;
        }
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndChatAreaTest, PicturesSnippetsAndTheFileButtonsOpenTheirWindows) {
  // The key's s300x200 prefix matches the 300 by 200 picture written into the cache under it. The
  // viewer must report those sizes, which shows it read the cached file.
  const std::string key = "s300x200-chat-picture.png";
  test_support::MakeParentFolder(GetCachedFilePath(key));
  ASSERT_TRUE(files_test::WriteTestPicture(GetCachedFilePath(key), 300, 200, L"image/png"));
  test_support::TempFolder folder;
  // The picture to upload has a non-ASCII name in a temporary folder, and its 64 by 48 size
  // differs from the cached picture's.
  const std::wstring picture = folder / L"上传.png";
  ASSERT_TRUE(files_test::WriteTestPicture(picture, 64, 48, L"image/png"));
  PostedMessageCounter synced(mireloomwnd::WM_SYNC_FINISHED);
  StepRunner script;
  WaitForFilledList(script)
      .WaitFor("the start-up chain", [&synced] { return synced.Count() > 0; })
      .Do("a picture", [&] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
        auto* image = new CButtonUI;
        // The "image_" plus key name ties the button to the cached file. Its user data holds a
        // remote address and its tooltip the file's name.
        image->SetName((L"image_" + Utf8ToWide(key)).c_str());
        image->SetFixedHeight(40);
        image->SetUserData(L"https://files.corvanel.test/chat-picture.png");
        image->SetToolTip(L"截图.png");
        AddMessageItem({image, LinkLabel(L"snippet_ent-snip-cpp", L"{a x=|link|ignored|}main.cpp{/a}")});
        ASSERT_TRUE(Testing::Click(MainWindow(), (L"image_" + Utf8ToWide(key)).c_str()));
      })
      .WaitFor("the viewer", [] { return FindOwnWindow(L"ImageViewerWnd", L"PhotoViewer") != nullptr; })
      .Do("of the cached picture", [] {
        CControlUI* panel = test_support::ControlIn(L"ImageViewerWnd", L"imgpanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(static_cast<CUUCenterUI*>(panel)->GetImageWidth(), 300);
        EXPECT_EQ(static_cast<CUUCenterUI*>(panel)->GetImageHeight(), 200);
        WindowManager::GetInstance()->CloseImageViewerWnd();
      })
      .WaitFor("closed", [] { return FindOwnWindow(L"ImageViewerWnd") == nullptr; })
      .Do("a snippet", [] { ASSERT_TRUE(Testing::ClickLink(MainWindow(), L"snippet_ent-snip-cpp", 0)); })
      .WaitFor("its text", [] {
        // The wait ends only once the snippet's edit box has text, not as soon as its window
        // exists.
        const std::wstring text = test_support::TextIn(L"ViewSnippetWnd", L"snippet_richedit");
        return text != L"<missing>" && !text.empty();
      })
      .Do("a file message's icon", [] {
        WindowManager::GetInstance()->CloseViewSnippetWnd();
        auto* icon = new CButtonUI;
        // The button is named as a file message's icon, so a click opens that file's details.
        icon->SetName(L"file_ent-file-pdf");
        icon->SetFixedHeight(40);
        AddMessageItem({icon});
        ASSERT_TRUE(Testing::Click(MainWindow(), L"file_ent-file-pdf"));
      })
      .WaitFor("its details", [] { return FindOwnWindow(L"FileDetailsWnd") != nullptr; })
      .Do("the file list", [] {
        WindowManager::GetInstance()->CloseFileDetailsWnd();
        ASSERT_TRUE(Testing::Click(MainWindow(), L"file_btn"));
      })
      .WaitFor("the list", [] { return FindOwnWindow(L"ViewFilesWnd", L"文件") != nullptr; })
      .Do("at the right edge", [&] {
        RECT main = {}, list = {};
        GetWindowRect(MainWindow(), &main);
        GetWindowRect(FindOwnWindow(L"ViewFilesWnd"), &list);
        // The files window docks 320 pixels wide at the main window's right edge. For example, a
        // main window ending at x 1200 puts it at x 880, from the top of the message view down to
        // the main window's bottom.
        EXPECT_EQ(list.left, main.right - 320);
        EXPECT_EQ(list.top, main.top + Control(L"chat_display")->GetPos().top) << "below the header";
        EXPECT_EQ(list.bottom, main.bottom);
        WindowManager::GetInstance()->CloseViewFilesWnd();
        // A cancelled dialog opens nothing; a path outside code page 936
        // neither, and the user is told which file was not sent.
        m_platform.SetOpenFileName(L"");
        ASSERT_TRUE(Testing::Click(MainWindow(), L"upload_btn"));
        m_platform.SetOpenFileName(folder / L"사진.png");
        ASSERT_TRUE(Testing::Click(MainWindow(), L"upload_btn"));
        EXPECT_EQ(FindOwnWindow(L"UploadFileWnd"), nullptr);
        // Exactly one message box is shown, and it comes from the second click; the cancelled one
        // showed none.
        ASSERT_EQ(m_platform.Count(PlatformCall::MessageBox), 1u);
        EXPECT_EQ(m_platform.CallsOf(PlatformCall::MessageBox)[0].text, L"The file could not be uploaded.\n사진.png");
        // Both clicks showed the open-file dialog, even though neither led to an upload.
        EXPECT_EQ(m_platform.Count(PlatformCall::OpenFileDialog), 2u);
        m_platform.SetOpenFileName(picture);
        ASSERT_TRUE(Testing::Click(MainWindow(), L"upload_btn"));
      })
      .WaitFor("the upload window", [] { return FindOwnWindow(L"UploadFileWnd", L"上传文件") != nullptr; })
      .Do("with the file's name", [this] {
        EXPECT_EQ(test_support::TextIn(L"UploadFileWnd", L"file_name_edit"), L"上传.png");
        const auto dialogs = m_platform.CallsOf(PlatformCall::OpenFileDialog);
        // The last dialog's flags must be exactly these; any added or missing flag fails.
        EXPECT_EQ(dialogs.back().flags,
              static_cast<UINT>(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR));
        EXPECT_EQ(dialogs.back().owner, MainWindow());
        WindowManager::GetInstance()->CloseUploadFileWnd();
      })
      .WaitFor("closed", [] { return FindOwnWindow(L"UploadFileWnd") == nullptr; })
      .Do("done", [] { CloseMainWindow(); });
  RunMainWindow(script);
}

// A shared picture is saved from the viewer under the file's own name, as
// the demo's share "分享了图片: 截图.png" names it.
TEST_F(MainWndChatAreaTest, ThePictureOfAShareIsSavedUnderTheFilesOwnName) {
  // Finds the first image button whose tooltip holds the shared file's name. It returns an empty
  // name when there is none, so the wait below polls until the older page is in.
  const auto sharePicture = [] {
    const auto found = ControlsUnder(MessageView(), [](CControlUI* control) {
      return control->GetInterface(L"Button") && std::wstring(control->GetName().GetData()).rfind(L"image_", 0) == 0 &&
             std::wstring(control->GetToolTip().GetData()).find(L"截图.png") != std::wstring::npos;
    });
    return found.empty() ? std::wstring() : std::wstring(found.front()->GetName().GetData());
  };
  StepRunner script;
  WaitForFilledList(script)
      .Do("the channel", [] { ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-showcase")); })
      .WaitFor("its newest page", [] { return MainWindowTest::Control(L"load_more") != nullptr; })
      .Do("the page before", [] { ASSERT_TRUE(Testing::RaiseNotify(MainWindow(), L"load_more", L"click")); })
      .WaitFor("the share", [&] { return !sharePicture().empty(); })
      .Do("its picture", [&] { ASSERT_TRUE(Testing::RaiseNotify(MainWindow(), sharePicture().c_str(), L"click")); })
      .WaitFor("the viewer", [] { return FindOwnWindow(L"ImageViewerWnd", L"PhotoViewer") != nullptr; })
      .Do("saved", [] {
        ASSERT_TRUE(Testing::RaiseNotify(FindOwnWindow(L"ImageViewerWnd"), L"saveasbtn", L"click"));
        WindowManager::GetInstance()->CloseImageViewerWnd();
      })
      .WaitFor("closed", [] { return FindOwnWindow(L"ImageViewerWnd") == nullptr; })
      .Do("under its name", [this] {
        const auto dialogs = m_platform.CallsOf(PlatformCall::SaveFileDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        // The single save dialog's recorded caption must be the shared file's own name.
        EXPECT_EQ(dialogs[0].caption, L"截图.png");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndChatAreaTest, LeavingRemovesTheConversationsOwnItemAndTheLastOneClearsTheView) {
  StepRunner script;
  WaitForFilledList(script).Do("leave", [] {
    // The list's last item: an IM without a cached partner has an entry but
    // no item, so the entry's index is not the item's.
    auto names = SessionItemNames();
    // The last item's name is used rather than an index, because entries and items need not line
    // up.
    const std::wstring last = names.back();
    ASSERT_TRUE(Testing::Click(MainWindow(), last.c_str()));
    const std::wstring title = Text(L"title_label");
    ASSERT_TRUE(Testing::RaiseNotify(MainWindow(), L"leave_btn", L"click"));
    names.pop_back();
    // Only the left conversation's item goes; the others keep their order.
    EXPECT_EQ(SessionItemNames(), names) << "exactly that conversation's item goes";
    EXPECT_EQ(Text(L"title_label"), title) << "the view keeps the conversation left";
    ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-fe"));
    ASSERT_TRUE(Testing::RaiseNotify(MainWindow(), L"leave_btn", L"click"));
    names = SessionItemNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), L"channelItem_chn-fe"), names.end());
    // The channel menu's command leaves the same way.
    ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-history"));
    ASSERT_TRUE(Testing::Click(MainWindow(), L"drop_down_btn"));
    // Choosing the quit item in the channel menu removes the item just as the leave button does.
    ASSERT_TRUE(Testing::Click(FindOwnWindow(L"GroupDropDownMenuWnd"), L"menu_quit_group"));
    names = SessionItemNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), L"channelItem_chn-history"), names.end());
    // Waiting until the core is idle lets the leave requests reach the service before its member
    // lists are read.
    ASSERT_TRUE(core::WaitIdle());
    for (const char* channel : {"chn-fe", "chn-history"}) {
      const auto members = core::ServiceChannelMembers(channel);
      EXPECT_EQ(std::find(members.begin(), members.end(), "usr-zhou"), members.end()) << channel;
    }
    CloseMainWindow();
  });
  RunMainWindow(script);
}

// The lab team's one channel: every conversation of the list can be left.
class MainWndLeavingTheLastTest : public MainWindowTest {
 protected:
  // The base SetUp runs first; the sign-in then switches to the lab team, and a failed ASSERT here
  // ends the test before its body runs.
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(core::SignIn("zhou", m_core.DataFolder(), "lab"));
  }
};

TEST_F(MainWndLeavingTheLastTest, LeavingTheLastConversationClearsTheViewAndTheTitle) {
  StepRunner script;
  // The wait lasts until the list holds exactly the lab's one channel and nothing else.
  script.WaitFor("the lab's channel", [] { return SessionItemNames() == std::vector<std::wstring>{L"channelItem_chn-lab"}; })
      .Do("leave it", [] {
        ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-lab"));
        EXPECT_EQ(Text(L"title_label"), L"#实验室");
        // A message item is added so that clearing the view can be seen.
        AddMessageItem({LinkLabel(L"text", L"欢迎")});
        ASSERT_TRUE(Testing::RaiseNotify(MainWindow(), L"leave_btn", L"click"));
        EXPECT_TRUE(SessionItemNames().empty());
        EXPECT_EQ(Text(L"title_label"), L"");
        EXPECT_EQ(ChatDisplay()->GetCount(), 0);
        CloseMainWindow();
      });
  RunMainWindow(script);
}

// A conversation of exactly two pages: the second full page still offers
// more, the third read comes back short and does not.
class MainWndLoadMoreTest : public MainWindowTest {};

TEST_F(MainWndLoadMoreTest, OlderMessagesComeAPageAtATimeByTheButtonOrByScrollingToTheTop) {
  StepRunner script;
  WaitForFilledList(script).Do("forty messages", [] {
    ASSERT_TRUE(core::WaitIdle());
    // The IM gets a cached partner, so it has an item in the list.
    core::PreloadIMs({{"im-zhou-pages", "usr-olivia"}});
    std::vector<mireloom::Message::Data> messages(40);
    // Forty messages with rising timestamps fill exactly two pages of 20, as the first load's 20
    // lines below show.
    for (int i = 0; i < 40; ++i) {
      messages[i].message_id = "msg-pages-" + std::to_string(i);
      messages[i].channel_id = "im-zhou-pages";
      messages[i].channel_type = mireloom::Message::kDirectMessage;
      messages[i].uid = "usr-olivia";
      messages[i].content = "第" + std::to_string(i) + "条";
      messages[i].timestamp = 1715400000 + i;
    }
    core::PreloadMessages(messages);
    Main()->RefreshAndSelectSession("im-zhou-pages", false);
    ASSERT_EQ(MessageLines().size(), 20u);
    // At the top by hand, where the button is.
    MessageView()->SetScrollPos({0, 0});
    UpdateWindow(MainWindow());
    ASSERT_TRUE(Testing::Click(MainWindow(), L"load_more"));
    // MessagePageCount counts the page reads; the button's read is the second one.
    EXPECT_EQ(mireloomwnd::MessagePageCount, 2);
    EXPECT_EQ(MessageLines().size(), 40u);
    EXPECT_EQ(ViewLines().front(), L"more") << "a full second page offers more, though nothing is older";
    // Scrolling that ends below the top loads nothing; back at the top it does.
    UpdateWindow(MainWindow());
    // One notch leaves the view below the top, so nothing is read. Three notches the other way
    // reach the top, and the third read comes back empty: the line count stays 40 and "more" goes.
    ASSERT_TRUE(Testing::Wheel(MainWindow(), L"chat_display", -1));
    EXPECT_EQ(mireloomwnd::MessagePageCount, 2);
    ASSERT_TRUE(Testing::Wheel(MainWindow(), L"chat_display", 3));
    EXPECT_EQ(mireloomwnd::MessagePageCount, 3);
    EXPECT_EQ(MessageLines().size(), 40u);
    EXPECT_EQ(CountLines(ViewLines(), L"more"), 0u) << "the start of the conversation";
    CloseMainWindow();
  });
  RunMainWindow(script);
}

TEST_F(MainWndChatAreaTest, TheInputsMenuGreysPasteWithoutTextOnTheClipboard) {
  StepRunner script;
  WaitForFilledList(script).Do("menus", [this] {
    ASSERT_TRUE(Testing::Click(MainWindow(), L"channelItem_chn-general"));
    // Reads the paste command's state in the last popup menu shown; the result is non-zero when
    // the command is greyed.
    auto paste = [this] {
      const auto menus = m_platform.CallsOf(PlatformCall::TrackPopupMenu);
      return GetMenuState(menus.back().menu, mireloomwnd::kPasteCommand, MF_BYCOMMAND) & MF_GRAYED;
    };
    // Emptying the clipboard first means the first menu is shown with no text to paste.
    ASSERT_TRUE(OpenClipboard(MainWindow()));
    EmptyClipboard();
    CloseClipboard();
    ASSERT_TRUE(Testing::RightClick(MainWindow(), L"chat_input"));
    EXPECT_TRUE(paste()) << "greyed";
    ASSERT_TRUE(test_support::PutOnClipboard(L"粘贴的文字", MainWindow()));
    // The recorded menu returns the paste command, so right-clicking both shows the menu and
    // pastes. It is set back to 0 afterwards so that later menus choose nothing.
    m_platform.SetMenuCommand(mireloomwnd::kPasteCommand);
    ASSERT_TRUE(Testing::RightClick(MainWindow(), L"chat_input"));
    EXPECT_FALSE(paste());
    EXPECT_EQ(Text(L"chat_input"), L"粘贴的文字") << "pasted";
    m_platform.SetMenuCommand(0);
    CloseMainWindow();
  });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
