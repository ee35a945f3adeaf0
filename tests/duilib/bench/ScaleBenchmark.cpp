// A window's creation and first paint at 200% against 100%, in one run: the
// window of 200 controls, and the main window's skin at the size it opens
// at, each scale in turn so that both see the same machine load.

#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "duilib/testing.h"
#include "duilib/UIlib.h"

namespace duilib_bench {

namespace {

using namespace DuiLib;

constexpr int kRuns = 15;
constexpr UINT kScales[] = {96, 192};

class SkinFileWindow final : public WindowImplBase {
 public:
  SkinFileWindow(std::wstring folder, std::wstring file) : m_folder(std::move(folder)), m_file(std::move(file)) {}
  LPCTSTR GetWindowClassName() const override { return L"DuiBenchSkinWindow"; }
  CDuiString GetSkinFolder() override { return m_folder.c_str(); }
  CDuiString GetSkinFile() override { return m_file.c_str(); }
  CPaintManagerUI& Manager() { return m_PaintManager; }

 private:
  std::wstring m_folder, m_file;
};

struct ScaleFigures {
  Figures create, firstPaint;
};

// Creates the window, gives it its skin's size at the scale (beyond the
// screen if need be, so that 200% paints four times the pixels), and paints
// it once, with no picture decoded before.
template <class Window>
void MeasureOnce(Window& window, UINT dpi, ScaleFigures& figures) {
  Testing::ClearImageCache();
  Testing::ScopedWindowDpi scale(dpi);
  double start = Now();
  HWND hwnd = window.Create(nullptr, L"bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0);
  figures.create.Add(Now() - start);
  if (!hwnd) return;
  const SIZE size = window.Manager().GetInitSize();
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  start = Now();
  UpdateWindow(hwnd);
  figures.firstPaint.Add(Now() - start);
  DestroyWindow(hwnd);
  Testing::PumpPending();
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2] = L"";
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(full) : path;
}

void PrintRatio(const char* what, Figures& at100, Figures& at200) {
  at100.Print((std::string(what) + " at 100%").c_str());
  at200.Print((std::string(what) + " at 200%").c_str());
  std::printf("%-52s %.2f\n", (std::string(what) + ": 200% / 100% (medians)").c_str(),
              at200.Median() / at100.Median());
}

}  // namespace

void RunScaleBenchmark(const std::wstring& skinFolder) {
  const std::wstring folder = FullPath(skinFolder.empty() ? L"..\\skin" : skinFolder);
  const std::wstring controls = SkinOf200Controls();
  ScaleFigures small[2], main[2];
  for (int run = 0; run < kRuns; ++run) {
    for (int i = 0; i < 2; ++i) {
      BenchWindow window(controls);
      MeasureOnce(window, kScales[i], small[i]);
      SkinFileWindow mainWindow(folder, L"skin_main_wnd.xml");
      MeasureOnce(mainWindow, kScales[i], main[i]);
    }
  }
  std::printf("Scales, %d runs each, pictures decoded afresh each time (skin: %ls)\n", kRuns, folder.c_str());
  PrintRatio("window of 200 controls: created", small[0].create, small[1].create);
  PrintRatio("window of 200 controls: first paint", small[0].firstPaint, small[1].firstPaint);
  PrintRatio("main window skin: created", main[0].create, main[1].create);
  PrintRatio("main window skin: first paint", main[0].firstPaint, main[1].firstPaint);
}

}  // namespace duilib_bench
