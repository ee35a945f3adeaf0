// The real program's private memory over a long run of incoming messages:
// zhou signs in to the demo team, opens the demo robot's conversation and
// asks it for bursts of notices, which land in a conversation not in view;
// then the notices' own conversation is shown, and left again. The memory
// is printed after every burst, with its growth a message and as a share of
// the memory after sign-in. The demo service runs inside the program: its
// store of the messages counts too. A benchmark, not a test.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/storage/UserFolders.h"
#include "app/text/TextHelpers.h"
#include "ProgramDriver.h"
#include "quennet/FileUtils.h"

namespace {

constexpr POINT kFirstSessionItem = {160, 154};
constexpr int kSessionItemHeight = 46;
constexpr POINT kChatInput = {700, 640};
constexpr int kListedItems = 12;
constexpr int kBurst = 500;
constexpr int kDefaultBursts = 6;
constexpr DWORD kBurstTimeoutMs = 120000;
constexpr double kMegabyte = 1048576.0;

// Committed private memory of another process: its address space walked, as
// Wine leaves the counters' private usage at zero.
double PrivateMegabytes(HANDLE process) {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* address = nullptr;
       VirtualQueryEx(process, address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return committed / kMegabyte;
}

// Waits until the window has handled everything posted to it so far.
void Drain(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
}

size_t CountInEventLog(const std::string& line) {
  std::string all;
  if (FILE* file = _wfopen(e2e::EventLogPath().c_str(), L"rb")) {
    char chunk[65536];
    for (size_t read = 0; (read = fread(chunk, 1, sizeof chunk, file)) > 0;) all.append(chunk, read);
    fclose(file);
  }
  size_t count = 0;
  for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + line.size())) ++count;
  return count;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info = {sizeof info};
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Clicks the item, then into the chat input: the input once it has the keyboard.
HWND OpenChatInput(HWND main, int item) {
  e2e::ProgramDriver::ClickAndWait(main, kFirstSessionItem.x, kFirstSessionItem.y + item * kSessionItemHeight);
  Drain(main);
  e2e::ProgramDriver::ClickAndWait(main, kChatInput.x, kChatInput.y);
  for (int i = 0; i < 500 && FocusOf(main) == main; ++i) Sleep(10);
  const HWND focus = FocusOf(main);
  return focus != main ? focus : nullptr;
}

// The demo robot's conversation is found as a user would: "help" sent into
// each conversation in turn until one answers with the robot's commands (the
// list's order follows the demo's times). Its input, or null.
HWND OpenRobotInput(HWND main) {
  const std::string answer = "Recv direct message : 可用命令";
  for (int item = 0; item < kListedItems; ++item) {
    HWND input = OpenChatInput(main, item);
    if (!input) continue;
    const size_t before = CountInEventLog(answer);
    e2e::ProgramDriver::SetText(input, L"help");
    e2e::ProgramDriver::PressEnter(input);
    for (int i = 0; i < 30; ++i) {
      Sleep(100);
      if (CountInEventLog(answer) > before) return input;
    }
  }
  return nullptr;
}

class Run {
 public:
  Run(HANDLE process, HWND main) : m_process(process), m_main(main), m_start(PrivateMegabytes(process)) {
    printf("after sign-in: %.1f MB private\n", m_start);
  }

  // Sends "burst" to the robot and waits for the last notice of it.
  bool Burst(HWND input) {
    const std::string last = "Recv direct message : 通知 " + std::to_string(kBurst);
    const size_t before = CountInEventLog(last);
    e2e::ProgramDriver::SetText(input, L"burst " + std::to_wstring(kBurst));
    e2e::ProgramDriver::PressEnter(input);
    const DWORD started = GetTickCount();
    for (;;) {
      if (CountInEventLog(last) > before) break;
      if (GetTickCount() - started > kBurstTimeoutMs) return false;
      Sleep(100);
    }
    Drain(m_main);
    m_messages += kBurst;
    return true;
  }

  void Print(const char* where) const {
    const double now = PrivateMegabytes(m_process);
    printf("%-13s %5d messages: %6.1f MB private (%.2fx sign-in), %+6.1f MB, %5.2f KB a message\n", where,
           m_messages, now, now / m_start, now - m_start, m_messages > 0 ? (now - m_start) * 1024 / m_messages : 0.0);
    fflush(stdout);
  }

 private:
  HANDLE m_process;
  HWND m_main;
  double m_start;
  int m_messages = 0;
};

std::wstring FreshStorePath() {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"corvanel-memory-benchmark-store.db";
  DeleteFileW(path.c_str());
  return path;
}

}  // namespace

int Fail(const char* step) {
  printf("stopped: %s\n", step);
  return 1;
}

int main(int argc, char** argv) {
  // The number of bursts may follow the program's name.
  const int bursts = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultBursts;
  // A first sign-in: nothing cached from an earlier run.
  quennet::FileUtils::SharedFileUtils()->DeleteFolderContentsExcept(WideToAnsi(GetUserDataFolder()), {});
  e2e::ProgramDriver program;
  const std::wstring store = FreshStorePath();
  if (!program.Launch({{L"MIRELOOM_SERVICE_STORE", store}})) return Fail("launch");
  HWND team = program.WaitForWindow(L"SubdomainWnd", L"登录团队");
  if (!team || !e2e::ProgramDriver::TypeIntoFocus(team, L"demo")) return Fail("team window");
  e2e::ProgramDriver::PressEnter(team);
  HWND login = program.WaitForWindow(L"LoginWindow", L"登录");
  if (!login || !e2e::ProgramDriver::TypeIntoFocus(login, L"zhou") ||
      !e2e::ProgramDriver::TabAndType(login, L"demo1234")) {
    return Fail("log-in window");
  }
  e2e::ProgramDriver::PressEnter(login);
  HWND main = program.WaitForWindow(L"MainWindow", L"Corvanel", 60000);
  if (!main) return Fail("main window");
  for (int i = 0; i < 3000 && !e2e::ShowsFilledMainWindow(main); ++i) Sleep(10);
  Sleep(2000);  // the start-up work after the first paint
  Drain(main);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.ProcessId());
  Run run(process, main);

  HWND input = OpenRobotInput(main);
  if (!input) return Fail("the robot's input");
  for (int i = 0; i < bursts; ++i) {
    if (!run.Burst(input)) return Fail("a burst");
    run.Print("out of view");
  }
  // The notices' conversation now leads the list: shown, then left again.
  e2e::ProgramDriver::ClickAndWait(main, kFirstSessionItem.x, kFirstSessionItem.y);
  Drain(main);
  Sleep(1000);
  run.Print("notices shown");
  e2e::ProgramDriver::ClickAndWait(main, kFirstSessionItem.x, kFirstSessionItem.y + 2 * kSessionItemHeight);
  Drain(main);
  Sleep(1000);
  run.Print("notices left");
  CloseHandle(process);
  RECT client = {};
  GetClientRect(main, &client);
  e2e::ProgramDriver::ClickAt(main, client.right - 26, 28);
  program.WaitForExit();
  DeleteFileW(store.c_str());
  return 0;
}
