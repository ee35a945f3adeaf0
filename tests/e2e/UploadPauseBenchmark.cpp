// Figures, not a timed test: the longest time the main window goes without
// answering while a 300 MB file uploads in the background, against the same
// window idle for as long, in the same run. Run by hand (see the README).

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "ProgramRoad.h"
#include "support/TempFolder.h"

namespace e2e {
namespace {

constexpr int kMegabytes = 300;
constexpr int kFilesChannel = 8;
constexpr DWORD kUploadTimeoutMs = 600000;
// A window that has not answered in this long counts as this long.
constexpr UINT kProbeTimeoutMs = 30000;
constexpr DWORD kProbeGapMs = 5;

struct Pauses {
  double longestMs = 0;
  double totalMs = 0;
  int samples = 0;
  [[nodiscard]] double MeanMs() const { return samples ? totalMs / samples : 0; }
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Round trips of an empty message through the window's queue while `going` holds.
Pauses ProbeWhile(HWND window, const std::function<bool()>& going) {
  Pauses pauses;
  while (going()) {
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kProbeTimeoutMs, &result);
    QueryPerformanceCounter(&after);
    const double ms = Milliseconds(before, after);
    pauses.longestMs = std::max(pauses.longestMs, ms);
    pauses.totalMs += ms;
    ++pauses.samples;
    Sleep(kProbeGapMs);
  }
  return pauses;
}

class UploadPauseBenchmark : public ProgramRoadTest {};

TEST_F(UploadPauseBenchmark, TheMainWindowWhileAThreeHundredMegabyteFileUploads) {
  const test_support::BigFile file(L"pause-upload.bin", kMegabytes);
  ASSERT_TRUE(file.Written());
  ProgramDriver program;
  HWND main = StartSignedInAsZhou(program, L"pause-team.png");
  ASSERT_NE(main, nullptr);
  const POINT channel = SessionItem(kFilesChannel);
  ProgramDriver::ClickAt(main, channel.x, channel.y);
  HWND upload = OpenUploadWindow(program, main, file.Path());
  ASSERT_NE(upload, nullptr);
  const char* shared = "分享了文件: pause-upload.bin";
  ProgramDriver::ClickAt(upload, UploadWindowButton().x, UploadWindowButton().y);

  const DWORD start = GetTickCount();
  int probes = 0;
  const Pauses uploading = ProbeWhile(main, [&] {
    // The log is read now and then: reading it is no part of the figure.
    return (++probes % 20 != 0 || EventLog().find(shared) == std::string::npos) &&
           GetTickCount() - start < kUploadTimeoutMs;
  });
  const DWORD duration = GetTickCount() - start;
  ASSERT_NE(EventLog().find(shared), std::string::npos) << "the upload never ended";
  const DWORD idleStart = GetTickCount();
  const Pauses idle = ProbeWhile(main, [&] { return GetTickCount() - idleStart < duration; });

  std::printf("upload of a %d MB file in the background: %.1f s\n", kMegabytes, duration / 1000.0);
  std::printf("  main window's longest pause: %.1f ms while uploading, %.1f ms idle as long (ratio %.2f)\n",
              uploading.longestMs, idle.longestMs, idle.longestMs > 0 ? uploading.longestMs / idle.longestMs : 0.0);
  std::printf("  mean round trip: %.2f ms while uploading (%d probes), %.2f ms idle (%d probes)\n", uploading.MeanMs(),
              uploading.samples, idle.MeanMs(), idle.samples);
  CloseMainWindow(main);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
