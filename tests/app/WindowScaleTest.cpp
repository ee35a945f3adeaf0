// Every window's skin built at 100%, 150% and 200%: the window's size and
// every control's rectangle scale with the display, and a text that shows
// whole at 100% still shows whole at the larger scales.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppWindowFixture.h"
#include "duilib/testing.h"
#include "duilib/UIlib.h"

namespace {

using namespace DuiLib;

constexpr UINT kScales[] = {144, 192};
// The skins of the source tree, as the build lays them out.
const std::wstring kSkinFolder = [] {
  const std::string root = CORVANEL_SOURCE_DIR;
  return std::wstring(root.begin(), root.end()) + L"/skin";
}();
// Latin with descenders and CJK: the two kinds of glyph the windows show.
constexpr wchar_t kSampleText[] = L"Wg 示例 Ag";

class SkinWindow final : public WindowImplBase {
 public:
  explicit SkinWindow(std::wstring file) : m_file(std::move(file)) {}
  LPCTSTR GetWindowClassName() const override { return L"WindowScaleProbe"; }
  CDuiString GetSkinFolder() override { return kSkinFolder.c_str(); }
  CDuiString GetSkinFile() override { return m_file.c_str(); }
  CPaintManagerUI& Manager() { return m_PaintManager; }

 private:
  std::wstring m_file;
};

struct ControlBox {
  std::wstring name;
  RECT pos;
  // A single-line text that fits its text rectangle.
  bool textWhole;
};

// What the labels show while the skin is measured: nothing, so that no text
// sizes a control; a sample of the glyphs the windows show; or the skin's own
// texts, some of which are given a width that just holds them.
enum class Texts { kNone, kSample, kOwn };

struct Layout {
  SIZE initSize;
  SIZE createdSize;
  SIZE minSize;
  RECT caption;
  std::vector<ControlBox> controls;
};

std::vector<CControlUI*> ControlsInOrder(CControlUI* root) {
  std::vector<CControlUI*> order;
  std::vector<CControlUI*> pending{root};
  while (!pending.empty()) {
    CControlUI* control = pending.back();
    pending.pop_back();
    if (!control) continue;
    order.push_back(control);
    for (int i = control->GetChildCount() - 1; i >= 0; --i) pending.push_back(control->GetChildAt(i));
  }
  return order;
}

CLabelUI* TextLabel(CControlUI* control) {
  if (control->GetInterface(L"Edit")) return nullptr;
  return static_cast<CLabelUI*>(control->GetInterface(L"Label"));
}

bool ShowsWhole(CPaintManagerUI& manager, CLabelUI& label) {
  if (!(label.GetTextStyle() & DT_SINGLELINE) || !label.IsVisible()) return false;
  const CDuiString text = label.GetText();
  if (text.IsEmpty()) return false;
  const TFontInfo* font = manager.GetFontInfo(label.GetFont());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font->hFont);
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
  SelectObject(dc, previous);
  DeleteDC(dc);
  const RECT pos = label.GetPos();
  const RECT pad = label.GetTextPadding();
  return extent.cx <= pos.right - pos.left - pad.left - pad.right &&
         font->tm.tmHeight <= pos.bottom - pos.top - pad.top - pad.bottom;
}

// The skin built at a scale with its client sized as the 100% size scaled,
// beyond the screen if need be, its labels showing the texts asked for.
Layout Build(const std::wstring& file, UINT dpi, SIZE size96, Texts texts) {
  Testing::ScopedWindowDpi scale(dpi);
  Layout layout = {};
  SkinWindow window(file);
  EXPECT_NE(window.Create(nullptr, L"scale probe", WS_POPUP, WS_EX_TOOLWINDOW), nullptr) << file;
  if (!window.GetHWND()) return layout;
  CPaintManagerUI& manager = window.Manager();
  RECT created;
  GetWindowRect(window.GetHWND(), &created);
  layout.initSize = manager.GetInitSize();
  layout.createdSize = {created.right - created.left, created.bottom - created.top};
  layout.minSize = manager.GetMinInfo();
  layout.caption = manager.GetCaptionRect();
  if (size96.cx > 0 && size96.cy > 0) {
    SetWindowPos(window.GetHWND(), nullptr, 0, 0, CPaintManagerUI::ScaleBy(size96.cx, dpi),
                 CPaintManagerUI::ScaleBy(size96.cy, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const std::vector<CControlUI*> controls = ControlsInOrder(manager.GetRoot());
  for (CControlUI* control : controls) {
    CLabelUI* label = TextLabel(control);
    if (label && texts != Texts::kOwn) label->SetText(texts == Texts::kSample ? kSampleText : L"");
  }
  manager.UpdateLayout();
  for (CControlUI* control : controls) {
    CLabelUI* label = TextLabel(control);
    layout.controls.push_back({control->GetClass() + (L" " + control->GetName()).str(), control->GetPos(),
                               texts != Texts::kNone && label && ShowsWhole(manager, *label)});
  }
  window.Close(IDCANCEL);
  DestroyWindow(window.GetHWND());
  return layout;
}

std::vector<std::wstring> SkinFiles() {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((kSkinFolder + L"\\skin_*.xml").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    files.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

bool Near(LONG actual, LONG at100, UINT dpi, LONG tolerance = 1) {
  return std::abs(actual - CPaintManagerUI::ScaleBy(at100, dpi)) <= tolerance;
}

// Each size is rounded to the pixel on its own, so a control below a run of
// odd-sized ones at 150% is placed up to half a pixel lower for each, and a
// control that takes the room left over gives it back: a pixel more than
// rounding one value may differ.
bool NearRect(const RECT& actual, const RECT& at100, UINT dpi) {
  return Near(actual.left, at100.left, dpi, 2) && Near(actual.top, at100.top, dpi, 2) &&
         Near(actual.right, at100.right, dpi, 2) && Near(actual.bottom, at100.bottom, dpi, 2);
}

std::wstring Text(const RECT& rc) {
  return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," + std::to_wstring(rc.right) + L"," +
         std::to_wstring(rc.bottom);
}

using WindowScaleTest = AppWindowTest;

TEST_F(WindowScaleTest, EveryWindowScalesItsSizeControlsAndTextsWithTheDisplay) {
  const std::vector<std::wstring> files = SkinFiles();
  ASSERT_GT(files.size(), 20u) << "the skin folder holds every window";
  const RECT work = WindowImplBase::WorkAreaOf(nullptr);
  for (const std::wstring& file : files) {
    SCOPED_TRACE(file);
    const Layout base = Build(file, 96, {0, 0}, Texts::kNone);
    const Layout baseSamples = Build(file, 96, base.initSize, Texts::kSample);
    const Layout baseOwnTexts = Build(file, 96, base.initSize, Texts::kOwn);
    for (UINT dpi : kScales) {
      SCOPED_TRACE(dpi);
      const Layout scaled = Build(file, dpi, base.initSize, Texts::kNone);
      EXPECT_TRUE(Near(scaled.initSize.cx, base.initSize.cx, dpi) && Near(scaled.initSize.cy, base.initSize.cy, dpi));
      EXPECT_TRUE(Near(scaled.minSize.cx, base.minSize.cx, dpi) && Near(scaled.minSize.cy, base.minSize.cy, dpi));
      EXPECT_TRUE(Near(scaled.caption.bottom, base.caption.bottom, dpi));
      if (base.initSize.cx > 0) {
        const SIZE expected = WindowImplBase::ClampWindowSize(scaled.initSize, scaled.minSize, work);
        EXPECT_EQ(scaled.createdSize.cx, expected.cx) << "kept within the work area";
        EXPECT_EQ(scaled.createdSize.cy, expected.cy);
      }
      ASSERT_EQ(scaled.controls.size(), base.controls.size());
      for (size_t i = 0; i < base.controls.size(); ++i) {
        EXPECT_TRUE(NearRect(scaled.controls[i].pos, base.controls[i].pos, dpi))
            << base.controls[i].name << " at 100% " << Text(base.controls[i].pos) << " scaled "
            << Text(scaled.controls[i].pos);
      }
      for (const Layout* base96 : {&baseSamples, &baseOwnTexts}) {
        const Layout texts = Build(file, dpi, base.initSize, base96 == &baseSamples ? Texts::kSample : Texts::kOwn);
        ASSERT_EQ(texts.controls.size(), base96->controls.size());
        for (size_t i = 0; i < texts.controls.size(); ++i) {
          if (base96->controls[i].textWhole) {
            EXPECT_TRUE(texts.controls[i].textWhole) << texts.controls[i].name << " cuts its text";
          }
        }
      }
    }
  }
}

}  // namespace
