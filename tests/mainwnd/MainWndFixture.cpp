/*
 * Shared setup and helpers for the main window's tests. SetUp empties the core data folder,
 * attaches the UI thread, registers the window openers, arms a modal-loop watchdog, records the
 * live control count and signs zhou in; TearDown closes every window and checks that nothing
 * outlived it. A test builds a StepRunner script and hands it to RunMainWindow, so its steps run
 * inside the main window's message loop and use the control lookups here, which go through the
 * current main window and give null or a placeholder text once it is gone. PostedMessageCounter
 * counts one message through a thread hook, keeping the message and the count in static members.
 */
#include "MainWndFixture.h"

#include <algorithm>

#include "app/frame/WindowManager.h"
#include "app/storage/Settings.h"
#include "app/storage/UserFolders.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/UiThread.h"
#include "duilib/testing.h"
#include "mainwnd/shell/MainWndOpener.h"
#include "mainwnd/shell/TrayAttention.h"
#include "mireloom/ChannelManager.h"
#include "quennet/FileUtils.h"
#include "signin/SessionStart.h"
#include "support/TempFolder.h"

namespace mainwnd_test {

using namespace DuiLib;
using mireloomwnd::WindowManager;

void MainWindowTest::SetUp() {
  ASSERT_TRUE(EnsureUserDataFolder());
  // Empties the core data folder with an empty keep list, so each test signs in to fresh data
  // rather than to what an earlier test left.
  quennet::FileUtils::SharedFileUtils()->DeleteFolderContentsExcept(signin::CoreDataFolder(), {});
  mireloomwnd::NetworkOnline = true;
  CUiThread::Attach();
  mireloomwnd::RegisterMainWindowAndDialogs(WindowManager::GetInstance()->Openers());
  // A modal loop that runs longer than this is recorded as a failure, which TearDown collects and
  // reports.
  Testing::SetModalWatchdog(30000);
  // Baseline for TearDown: a control still alive beyond this count after every window has closed
  // is one that was never freed.
  m_liveControls = Testing::LiveControlCount();
  ASSERT_TRUE(mireloom::testing::SignIn("zhou", m_core.DataFolder()));
}

void MainWindowTest::TearDown() {
  Testing::CloseAllWindows();
  // A quit re-posts itself after the outermost loop.
  MSG msg;
  // Drains every pending WM_QUIT; one left in the queue would end the next test's first message
  // loop at once.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  // The slot and the chat input pointer must be cleared by the window's own teardown, not merely
  // left dangling after the window is destroyed.
  EXPECT_EQ(Main(), nullptr) << "the window's slot outlived it";
  EXPECT_EQ(mireloomwnd::ChatInputEdit, nullptr) << "the chat input outlived its window";
  EXPECT_EQ(Testing::LiveControlCount(), m_liveControls);
  for (const auto& failure : Testing::TakeWatchdogFailures()) ADD_FAILURE() << "modal loop overran: " << failure.c_str();
  // Reset before detaching, so the watchdog does not carry into the next test.
  Testing::SetModalWatchdog(0);
  CUiThread::Detach();
}

void MainWindowTest::RunMainWindow(StepRunner& script) {
  // ShowMainWnd returns only when the main window's loop ends, so every script must end by closing
  // or quitting the window; Done then tells whether each step ran, and Waiting names the one still
  // pending.
  script.Start();
  WindowManager::GetInstance()->ShowMainWnd();
  EXPECT_TRUE(script.Done()) << "the script stopped at: " << script.Waiting();
}

mireloomwnd::MainWnd* MainWindowTest::Main() { return mireloomwnd::CurrentMainWnd(); }

// Null once the main window is gone, and every control lookup below passes through this.
HWND MainWindowTest::MainWindow() { return Main() ? Main()->GetHWND() : nullptr; }

CControlUI* MainWindowTest::Control(const wchar_t* name) {
  CPaintManagerUI* manager = MainWindow() ? Testing::ManagerOf(MainWindow()) : nullptr;
  // Null when there is no window, no paint manager or no control of that name.
  return manager ? manager->FindControl(name) : nullptr;
}

std::wstring MainWindowTest::Text(const wchar_t* name) {
  CControlUI* control = Control(name);
  // A missing control reads as "<missing>", so a text comparison fails with that value instead of
  // dereferencing null.
  return control ? std::wstring(control->GetText().GetData()) : L"<missing>";
}

bool MainWindowTest::IsShown(const wchar_t* name) {
  CControlUI* control = Control(name);
  return control && control->IsVisible();
}

CListUI* MainWindowTest::SessionList() {
  CControlUI* control = Control(L"sessionList");
  // GetInterface gives null when the control is not a list, so callers must check before use.
  return control ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
}

std::vector<std::wstring> MainWindowTest::SessionItemNames() {
  std::vector<std::wstring> names;
  if (CListUI* list = SessionList()) {
    for (int i = 0; i < list->GetCount(); ++i) names.emplace_back(list->GetItemAt(i)->GetName().GetData());
  }
  return names;
}

std::wstring MainWindowTest::TitleOf(const std::wstring& itemName) {
  // The visible title comes from the item's name label, whose control name is the item's name plus
  // "_name_label_id".
  const std::wstring name = Text((itemName + L"_name_label_id").c_str());
  const std::wstring prefix = L"channelItem_";
  // The starts-with check: only channel items get a prefix, and an IM item's title is its label as
  // it stands.
  if (itemName.rfind(prefix, 0) != 0) return name;
  // A private channel's title bears a lock instead of "#".
  const auto channel = mireloom::ChannelManager::DefaultManager()->FetchChannelFromCacheByChannelId(
      WideToUtf8(itemName.substr(prefix.size())));
  // For example "channelItem_chn-general" labelled 全员 gives "#全员" unless the cached channel is
  // private; a channel missing from the cache also gets the "#".
  return channel && channel->visibility() == mireloom::Channel::kPrivate ? name : L"#" + name;
}

StepRunner& MainWindowTest::WaitForFilledList(StepRunner& script) {
  // The notice IM's item is taken as the sign that the list has been filled; the script is
  // returned so further steps can be chained after the wait.
  return script.WaitFor("the filled list", [] {
    const auto names = SessionItemNames();
    return std::find(names.begin(), names.end(), L"imItem_im-zhou-notice") != names.end();
  });
}

std::ptrdiff_t MainWindowTest::CallPosition(const std::string& operation) {
  const auto log = mireloom::testing::CallLog();
  const auto found = std::find_if(log.begin(), log.end(), [&operation](const mireloom::testing::CallRecord& record) {
    return record.kind == mireloom::testing::CallRecord::kCall && record.name == operation;
  });
  // Index of the first call record with that name, or -1 when it was never called, so tests can
  // compare the order of two calls.
  return found == log.end() ? -1 : found - log.begin();
}

void MainWindowTest::CloseMainWindow() { WindowManager::GetInstance()->CloseMainWnd(); }

void MainWindowTest::WriteCloseAction(const wchar_t* value) {
  // An empty value is passed as null, which makes WritePrivateProfileStringW remove the key; value
  // itself must not be null, since it is dereferenced.
  WritePrivateProfileStringW(settings::kSection, settings::kCloseActionKey, *value ? value : nullptr,
                             settings::FilePath().c_str());
}

std::vector<CRecordingPlatform::Call> MainWindowTest::TrayCalls() const {
  // Only the tray icon calls the recording platform took, in the order they were made.
  return m_platform.CallsOf(PlatformCall::NotifyIcon);
}

PostedMessageCounter::PostedMessageCounter(UINT message) {
  // Static because the hook procedure gets no object: only one counter may be live at a time, and
  // constructing one resets the count.
  s_message = message;
  s_count = 0;
  // A hook on the calling thread's own queue; if it fails, m_hook stays null and nothing is
  // counted or unhooked.
  m_hook = SetWindowsHookExW(WH_GETMESSAGE, &PostedMessageCounter::OnMessage, nullptr, GetCurrentThreadId());
}

PostedMessageCounter::~PostedMessageCounter() {
  if (m_hook) UnhookWindowsHookEx(m_hook);
}

LRESULT CALLBACK PostedMessageCounter::OnMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // Counted once, when a loop takes the message off the queue.
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == s_message) ++s_count;
  // The chain is always continued, so other hooks and the message itself are left unchanged.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace mainwnd_test
