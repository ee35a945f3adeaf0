/*
 * Builds the controls inside message items, such as text labels, rows, columns, plain bars, quoted
 * texts with a side bar, and rows of emoji pictures between texts, and measures their heights.
 * Each new control is added to its parent first and set up afterwards. Heights come from the
 * framework's own estimates, taken in pixels at the window's scale and turned back into 100%
 * units. FollowViewWidth and its callers give an item a height rule that measures again at each
 * view width, with the avatar column taken off first.
 */
#include "mainwnd/messages/MessageControls.h"

#include <algorithm>
#include <utility>

#include "emoji/EmojiTables.h"
#include "mainwnd/messages/EmojiSplit.h"

namespace mireloomwnd::messagecontrols {

using namespace DuiLib;

namespace {

constexpr int kEmojiSide = 20;
constexpr SIZE kEmojiRound = {3, 3};
constexpr RECT kEmojiPadding = {14, 1, 0, 0};
constexpr int kQuoteBarWidth = 2;
// The bar stands on the text column's edge, as a card's does.
constexpr RECT kQuoteBarPadding = {14, 5, 0, 0};
constexpr RECT kQuotedTextPadding = {10, 3, 0, 0};

// The picture takes no mouse input, and its size is fixed, so it never changes with the text
// around it.
CControlUI* AddEmojiPicture(CContainerUI* row, const std::wstring& imageName) {
  auto* picture = new CButtonUI;
  row->Add(picture);
  picture->SetNormalImage(EmojiImagePath(imageName).c_str());
  picture->SetBorderRound(kEmojiRound);
  picture->SetPadding(kEmojiPadding);
  picture->SetFixedWidth(kEmojiSide);
  picture->SetFixedHeight(kEmojiSide);
  picture->SetMouseEnabled(false);
  return picture;
}

// The layout of message items works at 100%, as the controls take sizes;
// controls measure in pixels at their window's scale.
int At100(const CControlUI* control, int pixels) {
  // A control not yet in a window has no manager, so its pixels count as 100% and come back
  // unchanged.
  const CPaintManagerUI* manager = control->GetManager();
  return manager ? manager->UnscaleToFit(pixels) : pixels;
}

int InPixels(const CControlUI* control, int at100) {
  const CPaintManagerUI* manager = control->GetManager();
  return manager ? manager->Scale(at100) : at100;
}

}  // namespace

CTextUI* AddPartText(CContainerUI* row, const std::wstring& text) {
  CTextUI* part = AddText(row, kMessageFont, text, kTextPadding);
  part->SetTextColor(kMessageTextColor);
  return part;
}

void LetGrowTall(CControlUI* control) {
  // Far beyond any text a message can hold, and far from overflowing the
  // view's sums of heights.
  constexpr int kTallestItem = 1 << 26;
  // 1 << 26 is 67,108,864, which is taller than any text yet leaves room for many such heights to
  // be added up in an int.
  control->SetMaxHeight(kTallestItem);
}

void FollowViewWidth(CListContainerElementUI* item, std::function<int(int columnWidth)> heightAt) {
  LetGrowTall(item);
  // The rule gets the view's width and measures at the width left beside the avatar column; a view
  // narrower than that column measures at 0, never at a negative width.
  item->SetHeightRule(
      [heightAt = std::move(heightAt)](int width) { return heightAt(std::max(0, width - kAvatarColumnWidth)); });
}

CTextUI* AddText(CContainerUI* parent, int font, const std::wstring& text, RECT textPadding, bool markup) {
  auto* label = new CTextUI;
  parent->Add(label);
  LetGrowTall(label);
  label->SetFont(font);
  label->SetTextPadding(textPadding);
  label->SetShowHtml(markup);
  label->SetText(text.c_str());
  return label;
}

int EstimatedHeight(CControlUI* control, int width) {
  // Width and height limit go into pixels for the framework's estimate, and the height it finds
  // comes back in 100% units, so it can be added to the layout's own numbers.
  const SIZE available = {InPixels(control, width), InPixels(control, messageview::kTextAvailableHeight)};
  return At100(control, control->EstimateSize(available).cy);
}

CHorizontalLayoutUI* AddRow(CContainerUI* parent) {
  auto* row = new CHorizontalLayoutUI;
  parent->Add(row);
  LetGrowTall(row);
  return row;
}

CVerticalLayoutUI* AddColumn(CContainerUI* parent) {
  auto* column = new CVerticalLayoutUI;
  parent->Add(column);
  LetGrowTall(column);
  return column;
}

CButtonUI* AddBar(CContainerUI* parent, int width, DWORD color, RECT padding) {
  auto* bar = new CButtonUI;
  parent->Add(bar);
  bar->SetFixedWidth(width);
  bar->SetPadding(padding);
  bar->SetBkColor(color);
  bar->SetMouseEnabled(false);
  return bar;
}

QuotedText AddQuotedText(CContainerUI* parent, DWORD barColor, const std::wstring& text) {
  CHorizontalLayoutUI* row = AddRow(parent);
  QuotedText quote;
  quote.bar = AddBar(row, kQuoteBarWidth, barColor, kQuoteBarPadding);
  CVerticalLayoutUI* column = AddColumn(row);
  // An empty text makes no label: `text` stays null, the bar is hidden, and FitQuotedText then
  // gives 0.
  if (!text.empty()) quote.text = AddText(column, kLinkFont, text, kQuotedTextPadding);
  quote.bar->SetVisible(quote.text != nullptr);
  return quote;
}

int FitQuotedText(const QuotedText& quote, int columnWidth) {
  // Example: with the bar's 14 left padding and 2 width this is 16, so a 570 column measures the
  // quoted text at 554.
  const int barWidth = kQuoteBarPadding.left + kQuoteBarWidth;
  const int height = quote.text ? EstimatedHeight(quote.text, columnWidth - barWidth) : 0;
  // Each measurement also resizes the bar, so the bar always matches the height of the text it
  // stands beside.
  quote.bar->SetFixedHeight(height);
  return height;
}

void FollowText(CListContainerElementUI* item, CTextUI* text) {
  FollowViewWidth(item, [text](int width) { return messageview::SingleTextItemHeight(EstimatedHeight(text, width)); });
}

void FollowBarredText(CListContainerElementUI* item, CTextUI* heading, const QuotedText& quote) {
  FollowViewWidth(item, [heading, quote](int width) {
    return messageview::BarredItemHeight(EstimatedHeight(heading, width), FitQuotedText(quote, width));
  });
}

// Pictures and texts go into one row in the split's order, and `tallest_part` keeps the largest
// estimated height of any of them.
EmojiRowSize AddEmojiRow(CContainerUI* parent, const messageview::EmojiSplit& split) {
  CHorizontalLayoutUI* row = AddRow(parent);
  EmojiRowSize size;
  size.row = row;
  for (const messageview::EmojiPart& part : split.parts) {
    if (part.IsEmoji()) {
      size.tallest_part = std::max(size.tallest_part, EstimatedHeight(AddEmojiPicture(row, part.image_name)));
      continue;
    }
    // The texts between the pictures keep their own width: the row does not wrap.
    CTextUI* text = AddPartText(row, part.text);
    text->SetAutoCalcWidth(true);
    size.tallest_part = std::max(size.tallest_part, EstimatedHeight(text));
  }
  // Only the controls added so far are summed, so the tail added below is left out of
  // `parts_width`.
  for (int i = 0; i < row->GetCount(); ++i) {
    CControlUI* part = row->GetItemAt(i);
    const RECT padding = part->GetPadding();
    // Each control counts its estimated width plus its left and right padding, in 100% units.
    size.parts_width += At100(part, part->EstimateSize({0, 0}).cx + padding.left + padding.right);
  }
  if (split.HasTail()) {
    // The tail comes last and is the only part measured at a chosen width, the room the row leaves
    // after the other parts.
    size.tail = AddPartText(row, split.tail);
    size.tail_height = EstimatedHeight(size.tail);
  }
  return size;
}

int EmojiTailHeight(const EmojiRowSize& size, int rowWidth) {
  // Example: a 570 row with parts 200 wide measures the tail at 370; a row with no tail is 0 tall
  // here.
  return size.tail ? EstimatedHeight(size.tail, rowWidth - size.parts_width) : 0;
}

}  // namespace mireloomwnd::messagecontrols
