// The snippet viewer: main.cpp shown and copied through its menu; an entity
// the core cannot deliver leaves the text empty and the window open.

#include <gtest/gtest.h>

#include "duilib/testing.h"
#include "files/FilesMessages.h"
#include "FilesWindowTest.h"

namespace {

using namespace DuiLib;
using namespace files_test;

// Fixture for the snippet viewer, opened by entity id.
class ViewSnippetWndTest : public FilesWindowTest {
 protected:
  void OpenSnippet(const std::string& entityId, const std::function<void(HWND)>& script) {
    OpenAndRun(
        WindowSlot::ViewSnippetWnd, L"ViewSnippetWnd", [&] { WindowManager::GetInstance()->ShowViewSnippetWnd(entityId); },
        script);
  }
  // Looks up the rich edit afresh on each call rather than holding a pointer.
  static CRichEditUI* Text(HWND window) { return ControlAs<CRichEditUI>(window, L"snippet_richedit", L"RichEdit"); }
};

TEST_F(ViewSnippetWndTest, ShowsTheSnippetAndCopiesTheSelection) {
  OpenSnippet("ent-snip-cpp", [&](HWND window) {
    // A 32-character buffer is enough for the expected title; `GetWindowTextW` cuts anything
    // longer.
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"代码片段");
    // The snippet's text arrives after the window opens, so the test waits for it before
    // comparing.
    ASSERT_TRUE(WaitFor([&] { return !Text(window)->GetText().IsEmpty(); }));
    EXPECT_EQ(std::wstring(Text(window)->GetText().GetData()),
              L"#include <cstdio>\n\nint main() {\n  std::printf(\"hello %d\\n\", 42);\n  return 0;\n}\n");
    EXPECT_EQ(TextOf(window, L"snippet_title"), L"main.cpp");
    // Code keeps its columns only in a fixed-width face.
    const HDC dc = GetDC(window);
    // Selects the rich edit's own font into the window's DC, so the metrics below describe the
    // face the code is shown in.
    const HGDIOBJ old = SelectObject(dc, Testing::ManagerOf(window)->GetFont(Text(window)->GetFont()));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // The previous object goes back in before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // In `TEXTMETRIC`, the `TMPF_FIXED_PITCH` bit is set for variable-pitch fonts, so zero here
    // means a fixed-width face.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the flag is set for a proportional face";
    Screenshot(window, L"snippet_viewer");
    // A known earlier content makes a copy that did nothing fail the `find` below.
    SetClipboard(window, L"before");
    ASSERT_TRUE(Testing::Click(window, L"snippet_richedit"));
    // Selects from 0 to the end (-1 means all), so the copy carries the whole snippet.
    Text(window)->SetSel(0, -1);
    // The context menu opened by the right click below returns the copy command without a real
    // choice being made.
    m_platform.SetMenuCommand(mireloomwnd::kCopyMenuCommand);
    ASSERT_TRUE(Testing::RightClick(window, L"snippet_richedit"));
    EXPECT_NE(ClipboardText(window).find(L"std::printf"), std::wstring::npos);
    ASSERT_TRUE(Testing::Click(window, L"closeBtn"));
    EXPECT_TRUE(WaitFor([&] { return WindowOf(L"ViewSnippetWnd") == nullptr; }));
  });
}

TEST_F(ViewSnippetWndTest, AnUnknownSnippetLeavesTheTextEmpty) {
  OpenSnippet("ent-nothing", [&](HWND window) {
    // Waits for the core and then pumps the window's queue, so any reply would already have
    // reached the rich edit.
    mt::WaitIdle();
    Testing::PumpPending();
    EXPECT_TRUE(Text(window)->GetText().IsEmpty());
    EXPECT_TRUE(IsWindow(window));
  });
}

}  // namespace
