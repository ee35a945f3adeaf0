// The tray icon's pictures and balloon as the connection comes and goes, and
// the network check that reconnects.

#include <algorithm>

#include "duilib/testing.h"
#include "mainwnd/MainWndMessages.h"
#include "mainwnd/shell/TrayAttention.h"
#include "MainWndFixture.h"

namespace mainwnd_test {
namespace {

namespace core = mireloom::testing;

class MainWndAttentionTest : public MainWindowTest {
 protected:
  // The tray calls made after the first `from` ones.
  std::vector<CRecordingPlatform::Call> TrayCallsAfter(size_t from) const {
    auto calls = TrayCalls();
    // Clamping with min lets a mark past the log's end give an empty list instead of running past
    // it; for example, from 5 with 3 calls, all 3 are erased.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())));
    return calls;
  }
  // Every test takes the first tray call as the one that put the normal icon up, so the tray log
  // must not be empty when this is read.
  HICON AppIcon() const { return TrayCalls().front().icon; }

  // SendMessage runs the check before it returns, so a step can tick the check at will and read
  // its effects at once, without waiting for the real timer.
  static void TickNetworkCheck() { SendMessageW(MainWindow(), WM_TIMER, mireloomwnd::kNetworkCheckTimer, 0); }

  // Counts every reconnect in the core's call log since it was last cleared, so a test clears the
  // log first to count only the reconnects it causes.
  static size_t ReconnectCount() {
    const auto log = core::CallLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const core::CallRecord& record) {
      return record.kind == core::CallRecord::kCall && record.name == "Director::ConnectToIMServer";
    }));
  }
};

TEST_F(MainWndAttentionTest, ALostConnectionGreysTheIconAndSaysWhy) {
  size_t mark = 0;
  HICON grey = nullptr;
  StepRunner script;
  script.Do("interrupted", [&] {
          // The mark is taken before the state is injected, so only the tray's answer to that
          // state is read.
          mark = TrayCalls().size();
          core::InjectConnectionState(mireloom::kInterrupted);
        })
      .WaitFor("the balloon", [&] { return TrayCallsAfter(mark).size() >= 2; })
      .Do("failed", [&] {
        const auto calls = TrayCallsAfter(mark);
        // Order matters here: the icon change comes first and the balloon second.
        grey = calls[0].icon;
        EXPECT_NE(grey, nullptr);
        EXPECT_NE(grey, AppIcon());
        EXPECT_EQ(calls[1].flags, static_cast<UINT>(NIF_INFO));
        EXPECT_EQ(calls[1].title, L"Connection to the server lost");
        EXPECT_EQ(calls[1].text, L"Corvanel is trying to reconnect.");
        mark = TrayCalls().size();
        core::InjectConnectionState(mireloom::kConnectionFailed);
      })
      .WaitFor("the second balloon", [&] { return TrayCallsAfter(mark).size() >= 2; })
      .Do("connected", [&] {
        const auto calls = TrayCallsAfter(mark);
        // A failed connection keeps the same grey icon that the interruption set.
        EXPECT_EQ(calls[0].icon, grey);
        EXPECT_EQ(calls[1].text, L"Could not connect to the server.");
        mark = TrayCalls().size();
        core::InjectConnectionState(mireloom::kConnected);
      })
      .WaitFor("the state delivered", [] { return core::WaitIdle(0); })
      .Do("check and close", [&] {
        // This pumps any posted tray update, so a late change would still show up in the check
        // below.
        DuiLib::Testing::PumpPending();
        EXPECT_TRUE(TrayCallsAfter(mark).empty()) << "a good connection changes nothing";
        EXPECT_FALSE(mireloomwnd::NetworkOnline) << "the next check that finds the network reconnects";
        CloseMainWindow();
      });
  RunMainWindow(script);
}

TEST_F(MainWndAttentionTest, TheNetworkCheckReconnectsOnceTheNetworkIsBack) {
  size_t mark = 0;
  StepRunner script;
  script.Do("the network goes", [&] {
          TickNetworkCheck();
          // A size of 1 means the tray log still holds only the first call, the one that put up
          // the normal icon.
          EXPECT_EQ(TrayCalls().size(), 1u) << "online at start: the first check does nothing";
          m_platform.SetOnline(false);
          TickNetworkCheck();
          TickNetworkCheck();
          // Two offline ticks bring exactly one tray change: the second tick finds nothing new.
          const auto calls = TrayCallsAfter(1);
          ASSERT_EQ(calls.size(), 1u);
          EXPECT_NE(calls[0].icon, AppIcon());
          // The log is cleared so that ReconnectCount sees only what follows the network's return;
          // the two online ticks below must still give just one reconnect.
          core::ClearCallLog();
          mark = TrayCalls().size();
          m_platform.SetOnline(true);
          TickNetworkCheck();
          TickNetworkCheck();
        })
      .WaitFor("the reconnection", [] { return ReconnectCount() > 0; })
      .Do("check and close", [&] {
        EXPECT_EQ(ReconnectCount(), 1u);
        const auto calls = TrayCallsAfter(mark);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].icon, AppIcon());
        EXPECT_EQ(calls[0].caption, L"Corvanel");
        CloseMainWindow();
      });
  RunMainWindow(script);
}

}  // namespace
}  // namespace mainwnd_test
