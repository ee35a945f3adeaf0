// Layout of the containers: sizes, padding, inset, floats, hidden children,
// tiles and scrolling. Trees are built without a window and placed by hand.

#include <gtest/gtest.h>

#include "TestWindow.h"
#include "WindowFixture.h"

namespace duilib_test {
namespace {

using namespace DuiLib;

// Builds a control tree from XML with CDialogBuilder against this struct's own paint manager and
// attaches it. Tests then find controls by name and lay the tree out by hand, since no window ever
// sizes it.
struct Tree {
  explicit Tree(const std::wstring& xml) {
    CDialogBuilder builder;
    // Create returns null for markup it cannot build; the tree is then never attached, and the
    // destructor only releases a null pointer.
    root.reset(builder.Create(xml.c_str(), nullptr, nullptr, &manager));
    // Attaching is what lets FindControl in operator[] search the tree.
    if (root) manager.AttachDialog(root.get());
  }
  ~Tree() { (void)root.release(); }  // the manager owns it once attached
  // Returns null for an unknown name; Pos turns that into {-1,-1,-1,-1}, so a misspelled name
  // fails each EXPECT_RECT instead of crashing.
  CControlUI* operator[](LPCTSTR name) const { return manager.FindControl(name); }
  // Setting the root's position is what lays out its children; every position a test reads comes
  // from the most recent Place. It needs a non-null root.
  void Place(int width, int height) { root->SetPos(RECT{0, 0, width, height}); }
  CPaintManagerUI manager;
  // Holds the root only until the destructor releases it, so the unique_ptr never deletes what the
  // manager owns.
  std::unique_ptr<CControlUI> root;
};

// The -1 sentinel cannot match a real rectangle in these tests, whose coordinates are all zero or
// more.
RECT Pos(CControlUI* control) { return control ? control->GetPos() : RECT{-1, -1, -1, -1}; }

// Compares each side on its own so that a failure names the side that differs. The do/while(0)
// makes the macro one statement after an if.
#define EXPECT_RECT(control, l, t, r, b)                                                    \
  do {                                                                                     \
    const RECT rc_ = Pos(control);                                                         \
    EXPECT_EQ(rc_.left, l);                                                                \
    EXPECT_EQ(rc_.top, t);                                                                 \
    EXPECT_EQ(rc_.right, r);                                                               \
    EXPECT_EQ(rc_.bottom, b);                                                              \
  } while (0)

TEST(LayoutTest, VerticalFixedAndStretchedHeightsWithInsetAndChildPadding) {
  Tree tree(LR"(<VerticalLayout inset="10,5,10,5" childpadding="4">
      <Control name="top" height="40"/>
      <Control name="fill1"/>
      <Control name="narrow" height="20" width="50"/>
      <Control name="fill2"/>
    </VerticalLayout>)");
  tree.Place(200, 310);
  // Inner 180 x 300; fixed 60 plus 3 gaps of 4 leaves 228 for two stretchers.
  EXPECT_RECT(tree[L"top"], 10, 5, 190, 45);
  // 228 / 2 = 114 for each stretcher: fill1 runs from 45 + 4 = 49 to 163.
  EXPECT_RECT(tree[L"fill1"], 10, 49, 190, 163);
  // A fixed width smaller than the inner 180 is kept, and the child sits at the inner left edge,
  // 10 to 60, not centred.
  EXPECT_RECT(tree[L"narrow"], 10, 167, 60, 187);
  // 187 + 4 = 191, and 191 + 114 ends at 305, the inner bottom, so the two stretchers use up the
  // whole remainder.
  EXPECT_RECT(tree[L"fill2"], 10, 191, 190, 305);
}

TEST(LayoutTest, HorizontalMirrorsVertical) {
  Tree tree(LR"(<HorizontalLayout inset="2,2,2,2" childpadding="6">
      <Control name="a" width="30"/><Control name="b"/><Control name="c" width="30" height="10"/>
    </HorizontalLayout>)");
  tree.Place(200, 50);
  EXPECT_RECT(tree[L"a"], 2, 2, 32, 48);
  // Inner width 196 minus the fixed 60 and two gaps of 6 leaves 124 for b: 32 + 6 = 38 to 162.
  EXPECT_RECT(tree[L"b"], 38, 2, 162, 48);
  // A fixed height of 10 keeps c at the inner top, 2 to 12, rather than stretching it to the row
  // height of 46.
  EXPECT_RECT(tree[L"c"], 168, 2, 198, 12);
}

TEST(LayoutTest, RowsGiveTextControlsTheirFullHeightColumnsTheirTextWidth) {
  Tree tree(LR"(<VerticalLayout>
      <HorizontalLayout height="40"><Button name="btn" width="30"/><Label name="label"/><Label name="short" height="10"/></HorizontalLayout>
      <Label name="auto" text="abc" autocalcwidth="true"/>
    </VerticalLayout>)");
  tree.Place(200, 100);
  // Inside a 40-high row, a child with no height gets the full row height.
  EXPECT_RECT(tree[L"btn"], 0, 0, 30, 40);
  EXPECT_EQ(Pos(tree[L"label"]).bottom, 40);
  EXPECT_EQ(Pos(tree[L"short"]).bottom, 10);
  // The estimate is taken with the same 200 wide space that Place gives the root.
  const SIZE text = tree[L"auto"]->EstimateSize({200, 60});
  EXPECT_GT(text.cx, 0);
  // The laid-out width of an autocalcwidth label equals its estimated width.
  EXPECT_EQ(Pos(tree[L"auto"]).right - Pos(tree[L"auto"]).left, text.cx);
}

TEST(LayoutTest, PaddingMayBeNegativeAndIsOutsideTheSize) {
  Tree tree(LR"(<VerticalLayout>
      <Control name="a" height="20" padding="5,0,5,0"/>
      <Control name="b" height="20" padding="14,-5,0,0"/>
      <Control name="c" height="20" padding="0,10,0,0"/>
    </VerticalLayout>)");
  tree.Place(100, 200);
  // Padding 5 on the left and right narrows a from 100 to 90; the height of 20 is unchanged.
  EXPECT_RECT(tree[L"a"], 5, 0, 95, 20);
  // b starts at 20 - 5 = 15, overlapping a by 5. Its right padding of 0 keeps its right edge at
  // 100.
  EXPECT_RECT(tree[L"b"], 14, 15, 100, 35);
  // 35 + 10 = 45: top padding adds to the space after the previous child.
  EXPECT_RECT(tree[L"c"], 0, 45, 100, 65);
}

TEST(LayoutTest, HiddenChildrenTakeNoSpaceAndReportAnEmptyRectangle) {
  Tree tree(LR"(<VerticalLayout childpadding="10">
      <Control name="a" height="20"/>
      <VerticalLayout name="hidden" height="50" visible="false"><Control name="inner" height="5"/></VerticalLayout>
      <Control name="b" height="20"/>
    </VerticalLayout>)");
  tree.Place(100, 200);
  // A hidden container and its children report a zero rectangle, not their last position.
  EXPECT_RECT(tree[L"hidden"], 0, 0, 0, 0);
  EXPECT_RECT(tree[L"inner"], 0, 0, 0, 0);
  // Only one gap of 10 lies between a (0 to 20) and b; the hidden child adds neither its height
  // nor a gap.
  EXPECT_RECT(tree[L"b"], 0, 30, 100, 50);
  EXPECT_FALSE(tree[L"inner"]->IsVisible()) << "visibility includes the ancestors";

  tree[L"hidden"]->SetVisible(true);
  tree.manager.UpdateLayout();  // no window: lay out the dirty container by hand
  // Placing again lays out the root with the container now shown.
  tree.Place(100, 200);
  // 20 + 10 = 30 to 80; the container now takes its height and a gap.
  EXPECT_RECT(tree[L"hidden"], 0, 30, 100, 80);
  EXPECT_RECT(tree[L"inner"], 0, 30, 100, 35);
  // 80 + 10 = 90: b moves down by the container's 50 plus one more gap of 10.
  EXPECT_RECT(tree[L"b"], 0, 90, 100, 110);
}

TEST(LayoutTest, MinAndMaxClampStretchedChildrenAndTheRestIsShared) {
  Tree tree(LR"(<HorizontalLayout>
      <Control name="capped" maxwidth="50"/><Control name="free"/><Control name="floor" minwidth="120"/>
    </HorizontalLayout>)");
  tree.Place(240, 10);
  // An equal share would be 80: the capped one takes 50 and the floor 120, the rest goes to "free".
  EXPECT_EQ(Pos(tree[L"capped"]).right - Pos(tree[L"capped"]).left, 50);
  EXPECT_EQ(Pos(tree[L"floor"]).right - Pos(tree[L"floor"]).left, 120);
  // 240 - 50 - 120 = 70: free ends up below the equal share because the floor took more than 80.
  EXPECT_EQ(Pos(tree[L"free"]).right - Pos(tree[L"free"]).left, 70);
}

TEST(LayoutTest, FloatChildrenArePlacedByPosFromTheInnerTopLeft) {
  Tree tree(LR"(<VerticalLayout inset="10,20,0,0">
      <Button name="leftbtn" float="true" pos="5,100,45,140"/>
      <Control name="flow" height="30"/>
      <Control name="sized" pos="0,0,60,25"/>
    </VerticalLayout>)");
  tree.Place(300, 300);
  // pos 5,100,45,140 is offset by the inset's 10,20, giving 15,120,55,160.
  EXPECT_RECT(tree[L"leftbtn"], 15, 120, 55, 160);
  // Floats take no space in the flow; pos without float only fixes the size.
  EXPECT_RECT(tree[L"flow"], 10, 20, 300, 50);
  // sized follows flow at 50 and takes width 60 and height 25 from its pos: 10 + 60 = 70, 50 + 25
  // = 75.
  EXPECT_RECT(tree[L"sized"], 10, 50, 70, 75);
}

TEST(LayoutTest, TilesInReadingOrder) {
  Tree tree(LR"(<TileLayout name="tiles" itemsize="50,40" childpadding="10">
      <Control name="t0"/><Control name="t1"/><Control name="t2"/><Control name="t3"/><Control name="t4" visible="false"/><Control name="t5"/>
    </TileLayout>)");
  tree.Place(175, 200);  // (175 + 10) / 60 = 3 columns
  EXPECT_RECT(tree[L"t0"], 0, 0, 50, 40);
  // Column x is 60 × column: 0, 60, 120. Each cell is 50 wide, with 10 between cells.
  EXPECT_RECT(tree[L"t2"], 120, 0, 170, 40);
  // Rows are 40 + 10 = 50 apart, so the fourth tile starts the second row.
  EXPECT_RECT(tree[L"t3"], 0, 50, 50, 90);
  EXPECT_RECT(tree[L"t4"], 0, 0, 0, 0);
  // t4 is hidden and takes no cell, so t5 fills the slot after t3 at column 1.
  EXPECT_RECT(tree[L"t5"], 60, 50, 110, 90);

  auto* tiles = static_cast<CTileLayoutUI*>(tree[L"tiles"]);
  // Fixed columns override the count that comes from the width; with 2 columns, t2 wraps to the
  // second row.
  tiles->SetColumns(2);
  tree.Place(175, 200);
  EXPECT_RECT(tree[L"t2"], 0, 50, 50, 90);
}

TEST(LayoutTest, TilesTakeTheFirstChildsSizeWithoutAnItemSize) {
  Tree tree(LR"(<TileLayout><Control name="a" width="30" height="20"/><Control name="b"/><Control name="c"/></TileLayout>)");
  tree.Place(70, 100);
  // With no itemsize, every cell is a's 30 × 20, so 70 wide fits two columns (60) and b sits at 30
  // to 60.
  EXPECT_RECT(tree[L"b"], 30, 0, 60, 20);
  // The third tile wraps to row 2 at y 20, with no padding between rows.
  EXPECT_RECT(tree[L"c"], 0, 20, 30, 40);
}

TEST(LayoutTest, LabelsTakeOneLineAndTextsTheirWrappedHeight) {
  Tree tree(LR"(<Window><Font id="0" name="微软雅黑" size="14" default="true"/><VerticalLayout>
      <Label name="label" text="一行"/>
      <Text name="text" text="一段会自动换行的文字，用来测量高度 with some English words as well"/>
      <Control name="rest"/>
    </VerticalLayout></Window>)");
  // Font 0 is the markup's default font; its text metric height is one line.
  const int line = tree.manager.GetFontInfo(0)->tm.tmHeight;
  auto* text = static_cast<CTextUI*>(tree[L"text"]);
  const SIZE wide = text->EstimateSize({2000, 0});
  const SIZE narrow = text->EstimateSize({120, 0});
  // At 2000 wide the text fits on one line.
  EXPECT_EQ(wide.cy, line);
  EXPECT_GT(narrow.cy, 2 * line) << "the height grows as the width shrinks";
  text->SetText(L"短");
  // A short text at the narrow width is one line again, so the estimate depends on the current
  // text.
  EXPECT_EQ(text->EstimateSize({120, 0}).cy, line);
  text->SetTextPadding({0, 3, 0, 5});
  // Text padding of 3 on top and 5 below adds 8 to the estimated height.
  EXPECT_EQ(text->EstimateSize({120, 0}).cy, line + 8);

  tree.Place(120, 400);
  // The placed label is line + 4 high.
  EXPECT_EQ(Pos(tree[L"label"]).bottom - Pos(tree[L"label"]).top, line + 4);
  EXPECT_EQ(Pos(tree[L"text"]).bottom - Pos(tree[L"text"]).top, line + 8);

  // Fonts are resolved when measuring: a new default font restyles everything.
  tree.manager.SetDefaultFont(L"微软雅黑", 24, false, false, false);
  auto* label = static_cast<CLabelUI*>(tree[L"label"]);
  // Index -1 is the default font, the same one GetFontInfo(-1) reads, so the label's next estimate
  // uses the new size-24 default.
  label->SetFont(-1);
  EXPECT_EQ(label->EstimateSize({100, 0}).cy, tree.manager.GetFontInfo(-1)->tm.tmHeight + 4);
  // The new default font is taller than the first one.
  EXPECT_GT(tree.manager.GetFontInfo(-1)->tm.tmHeight, line);
}

TEST(LayoutTest, AutoWidthFollowsTheText) {
  Tree tree(LR"(<HorizontalLayout><Label name="part" text="abc" autocalcwidth="true"/><Control name="rest"/></HorizontalLayout>)");
  auto* part = static_cast<CLabelUI*>(tree[L"part"]);
  // Both estimates get a 500 × 30 space, so neither is cut off by the available width.
  const int short_width = part->EstimateSize({500, 30}).cx;
  part->SetText(L"abcabcabc");
  const int long_width = part->EstimateSize({500, 30}).cx;
  EXPECT_GT(short_width, 0);
  // Three copies of the text are measured as more than twice as wide as one.
  EXPECT_GT(long_width, 2 * short_width);
  tree.Place(500, 30);
  // part starts at 0 and takes its estimated width, so rest begins exactly where the longer text
  // ends.
  EXPECT_EQ(Pos(tree[L"rest"]).left, long_width);
}

TEST(LayoutTest, MeasuringWorksOnUnattachedAndHiddenControls) {
  CTextUI loose;
  loose.SetText(L"测量 measuring text");
  loose.SetVisible(false);
  // An unattached, hidden text still measures, and 60 wide gives more lines than 600 wide.
  EXPECT_GT(loose.EstimateSize({60, 0}).cy, loose.EstimateSize({600, 0}).cy);
}

TEST(ScrollTest, PositionSetBeforeTheFirstLayoutIsAppliedAfterItAndClamped) {
  // A scroll bar width of 0 keeps the children at the full width of 100.
  Tree tree(LR"(<VerticalLayout name="list" vscrollbar="true" vscrollbarstyle="width=&quot;0&quot;">
      <Control height="100"/><Control height="100"/><Control height="100"/><Control name="last" height="100"/>
    </VerticalLayout>)");
  auto* list = static_cast<CContainerUI*>(tree[L"list"]);
  list->SetScrollPos({0, 150});
  // The position is kept but not applied until the first layout.
  EXPECT_EQ(list->GetScrollPos().cy, 0) << "not applied before the layout";
  tree.Place(100, 250);
  // Four rows of 100 make 400; in a view of 250 the range is 400 - 250 = 150.
  EXPECT_EQ(list->GetScrollRange().cy, 150);
  EXPECT_EQ(list->GetScrollPos().cy, 150);
  // The last row moves from 300 to 300 - 150 = 150 and ends at the view's bottom, 250.
  EXPECT_RECT(tree[L"last"], 0, 150, 100, 250);

  list->SetScrollPos({0, 9999});
  EXPECT_EQ(list->GetScrollPos().cy, 150) << "clamped to the range";
  list->SetScrollPos({0, -20});
  // Negative positions are clamped to 0.
  EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST(ScrollTest, EndDownBeforeLayoutAddingKeepsThePositionRemoveAllResets) {
  Tree tree(LR"(<VerticalLayout name="list" vscrollbar="true"/>)");
  auto* list = static_cast<CContainerUI*>(tree[L"list"]);
  for (int i = 0; i < 10; ++i) {
    auto* row = new CControlUI;
    row->SetFixedHeight(30);
    list->Add(row);
  }
  // EndDown is called before any layout; the jump to the end is applied by the first layout.
  list->EndDown();
  tree.Place(100, 100);
  // Ten rows of 30 make 300; in a view of 100 the range and the end position are both 200.
  EXPECT_EQ(list->GetScrollPos().cy, 200);
  EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy);

  list->SetScrollPos({0, 50});
  for (int i = 0; i < 5; ++i) {
    auto* row = new CControlUI;
    row->SetFixedHeight(30);
    list->Add(row);
  }
  tree.Place(100, 100);
  EXPECT_EQ(list->GetScrollPos().cy, 50) << "adding children never moves the position";
  // Fifteen rows make 450; 450 - 100 = 350, while the position stays at 50.
  EXPECT_EQ(list->GetScrollRange().cy, 350);

  list->RemoveAll();
  // RemoveAll resets the position at once, without a layout.
  EXPECT_EQ(list->GetScrollPos().cy, 0);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(ScrollTest, TheScrollBarTakesItsWidthOnlyWhenNeeded) {
  Tree tree(LR"(<VerticalLayout name="list" vscrollbar="true" vscrollbarstyle="width=&quot;10&quot;">
      <Control name="row" height="60"/>
    </VerticalLayout>)");
  tree.Place(100, 100);
  // One row of 60 fits in the 100-high view, so no bar is shown and the row keeps the full width.
  EXPECT_EQ(Pos(tree[L"row"]).right, 100);
  auto* list = static_cast<CContainerUI*>(tree[L"list"]);
  auto* more = new CControlUI;
  more->SetFixedHeight(60);
  list->Add(more);
  tree.Place(100, 100);
  // Two rows make 120, more than 100, so the 10 wide bar takes 100 - 10 = 90.
  EXPECT_EQ(Pos(tree[L"row"]).right, 90);
}

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, LayoutIsLazyButCurrentRightAfterASizeChange) {
  TestWindow window(Skin(LR"(<VerticalLayout name="root"><Control name="top" height="20"/><Control name="fill"/></VerticalLayout>)"));
  RECT seenAtSize = {};
  window.onMessage = [&](TestWindow& self, UINT msg, WPARAM w, LPARAM l, bool& handled) -> LRESULT {
    if (msg != WM_SIZE) return 0;
    handled = true;
    // Runs the base size handling first, so the position read next is the one that handling
    // produced.
    const LRESULT result = self.WindowImplBase::HandleMessage(msg, w, l);
    seenAtSize = self.Find(L"fill")->GetPos();
    return result;
  };
  HWND hwnd = window.CreatePopup();
  ASSERT_NE(hwnd, nullptr);
  SetWindowPos(hwnd, nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER);
  // Read inside WM_SIZE, fill already spans the new 500 × 420 size, so the layout for a size
  // change is not deferred.
  EXPECT_EQ(seenAtSize.right, 500);
  EXPECT_EQ(seenAtSize.bottom, 420);

  auto* root = static_cast<CContainerUI*>(window.Find(L"root"));
  auto* added = new CControlUI;
  added->SetName(L"added");
  added->SetFixedHeight(10);
  root->AddAt(added, 0);
  EXPECT_EQ(window.Find(L"added"), added) << "found as soon as it is added";
  // The new control keeps its unlaid position until the next layout runs.
  EXPECT_EQ(added->GetPos().bottom, 0) << "GetPos never forces a layout";
  EXPECT_TRUE(window.Manager().IsLayoutPending());
  Testing::PumpPending();  // the paint lays out first
  // After the pending work runs, added is 0 to 10 and pushes top down by its 10.
  EXPECT_EQ(added->GetPos().bottom, 10);
  EXPECT_EQ(window.Find(L"top")->GetPos().top, 10);
}

TEST_F(WindowLayoutTest, ARunOfFixedCellsThatFillsItsRowAt100FillsItAtEveryScale) {
  // Twenty 20-pixel cells with a pixel before each fill the 420-pixel row;
  // at 150% each is 31.5 pixels, and rounding each alone would push the row
  // ten pixels past its end. A stretching cell after them starts where they end.
  std::wstring cells;
  for (int i = 0; i < 20; ++i) cells += L"<Control width=\"20\" padding=\"1,0,0,0\"/>";
  for (const UINT dpi : {96u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    // The DPI holds for this pass of the loop, so each pass makes its window at that scale.
    const Testing::ScopedWindowDpi scale(dpi);
    TestWindow window(Skin(L"<VerticalLayout><HorizontalLayout name=\"row\" height=\"20\">" + cells +
                           L"</HorizontalLayout><HorizontalLayout height=\"20\">" + cells +
                           L"<Control name=\"rest\"/></HorizontalLayout></VerticalLayout>",
                           L"size=\"440,40\""));
    HWND hwnd = window.CreatePopup();
    ASSERT_NE(hwnd, nullptr);
    // At 144 dpi (150%) the row is 420 × 1.5 = 630 pixels, and each slot of 21 (a pixel plus 20)
    // becomes 31.5.
    SetWindowPos(hwnd, nullptr, 0, 0, CPaintManagerUI::ScaleBy(420, dpi), CPaintManagerUI::ScaleBy(40, dpi),
                 SWP_NOMOVE | SWP_NOZORDER);
    // Forces the layout now instead of waiting for a paint.
    window.Manager().UpdateLayout();
    auto* row = static_cast<CContainerUI*>(window.Find(L"row"));
    const RECT last = row->GetItemAt(19)->GetPos();
    // The twentieth cell ends exactly at the scaled row width, so the rounding errors of the cells
    // do not add up.
    EXPECT_EQ(last.right, CPaintManagerUI::ScaleBy(420, dpi));
    for (int i = 0; i < 20; ++i) {
      const RECT cell = row->GetItemAt(i)->GetPos();
      // Each cell stays within one pixel of the scaled 20: at 150% the widths alternate around 30
      // rather than all rounding the same way.
      EXPECT_LE(std::abs((cell.right - cell.left) - CPaintManagerUI::ScaleBy(20, dpi)), 1) << i;
    }
    const RECT rest = window.Find(L"rest")->GetPos();
    // The stretching cell starts where the run of fixed cells ends, at the same scaled 420.
    EXPECT_EQ(rest.left, CPaintManagerUI::ScaleBy(420, dpi));
    // Each DPI pass destroys its window before the next pass makes a new one at another scale.
    DestroyWindow(hwnd);
  }
}

}  // namespace
}  // namespace duilib_test
