// The main window's logic that needs no window: the session order, the kind
// of an id, item names, badge texts and where things are placed.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "mainwnd/sessions/BadgeTexts.h"
#include "mainwnd/sessions/SessionEntry.h"
#include "mainwnd/sessions/SessionItemNames.h"
#include "mainwnd/shell/MainWndGeometry.h"
#include "mireloom/Channel.h"
#include "mireloom/IM.h"

namespace mireloomwnd {
namespace {

std::vector<std::string> SortedIds(std::vector<std::pair<std::string, int64_t>> sessions) {
  SessionEntries entries;
  for (const auto& [id, time] : sessions) entries.push_back(std::make_unique<SessionEntry>(id, time, false));
  std::sort(entries.begin(), entries.end(), CompareSessions);
  std::vector<std::string> ids;
  for (const auto& entry : entries) ids.push_back(entry->id());
  return ids;
}

TEST(SessionOrderTest, NewestFirstWithSignedTimes) {
  EXPECT_EQ(SortedIds({{"five", 5}, {"nine", 9}}), (std::vector<std::string>{"nine", "five"}));
  // A negative time is older than no message at all.
  EXPECT_EQ(SortedIds({{"negative", -3}, {"empty", 0}, {"one", 1}}),
            (std::vector<std::string>{"one", "empty", "negative"}));
}

TEST(SessionOrderTest, IndexesAndKindsOfIds) {
  SessionEntries entries;
  entries.push_back(std::make_unique<SessionEntry>("c1", 9, false));
  entries.push_back(std::make_unique<SessionEntry>("i1", 5, true));
  EXPECT_EQ(FindSessionIndex(entries, "c1"), 0);
  EXPECT_EQ(FindSessionIndex(entries, "i1"), 1);
  EXPECT_EQ(FindSessionIndex(entries, "C1"), -1);

  std::vector<std::unique_ptr<mireloom::Channel>> channels;
  channels.push_back(std::make_unique<mireloom::Channel>(mireloom::Channel::Data{"shared"}));
  std::vector<std::unique_ptr<mireloom::IM>> ims;
  ims.push_back(std::make_unique<mireloom::IM>(mireloom::IM::Data{"shared"}));
  ims.push_back(std::make_unique<mireloom::IM>(mireloom::IM::Data{"im"}));
  EXPECT_EQ(SessionTypeOf("shared", channels, ims), kSessionChannel) << "channels are searched first";
  EXPECT_EQ(SessionTypeOf("im", channels, ims), kSessionIm);
  EXPECT_EQ(SessionTypeOf("nobody", channels, ims), kSessionNone);
}

TEST(SessionItemNameTest, NamesReadBackToTheirConversation) {
  SessionType type = kSessionNone;
  std::string id;
  EXPECT_TRUE(ParseSessionItemName(SessionItemName(kSessionIm, "42"), &type, &id));
  EXPECT_EQ(type, kSessionIm);
  EXPECT_EQ(id, "42");
  EXPECT_TRUE(ParseSessionItemName(SessionItemName(kSessionChannel, "chn-general"), &type, nullptr));
  EXPECT_EQ(type, kSessionChannel);

  // An id holding "_" is never read back.
  for (const char* name : {"", "imItem", "imItem_4_2", "other_42"}) {
    std::string unchanged = "kept";
    EXPECT_FALSE(ParseSessionItemName(name, &type, &unchanged)) << name;
    EXPECT_EQ(unchanged, "kept") << name;
  }
}

TEST(BadgeTextTest, CountsAndDots) {
  EXPECT_FALSE(IsBadgeShown(0));
  EXPECT_FALSE(IsBadgeShown(-1));
  EXPECT_FALSE(UnreadBadgeText(0).has_value());
  EXPECT_EQ(UnreadBadgeText(7), L"7");
  EXPECT_EQ(UnreadBadgeText(99), L"99");
  EXPECT_EQ(UnreadBadgeText(100), L"99+");
  // The dot follows the second number, whatever the count says.
  EXPECT_FALSE(ShowsChannelDot({5, 0}));
  EXPECT_TRUE(ShowsChannelDot({0, 1}));
}

TEST(PlacementTest, SideCardsEmojiPickerAndListScroll) {
  const Placement card = SideCardPlacement({100, 50, 1180, 770}, 57);
  EXPECT_EQ(card.x, 860);
  EXPECT_EQ(card.y, 107);
  EXPECT_EQ(card.height, 663);
  for (const int unknown : {0, -5, 720}) EXPECT_EQ(SideCardPlacement({100, 50, 1180, 770}, unknown).y, 80) << unknown;
  const POINT picker = EmojiPickerPosition({400, 600, 432, 632});
  EXPECT_EQ(picker.x, 184);
  EXPECT_EQ(picker.y, 364);
  // At 200% the card and the picker are twice as large; a known header's
  // bottom is already in the window's pixels.
  const Placement largeCard = SideCardPlacement({100, 50, 2260, 1490}, 0, 192);
  EXPECT_EQ(largeCard.x, 1620);
  EXPECT_EQ(largeCard.y, 110);
  EXPECT_EQ(largeCard.height, 1380);
  EXPECT_EQ(SideCardPlacement({100, 50, 2260, 1490}, 114, 192).y, 164);
  EXPECT_EQ(EmojiPickerPosition({400, 600, 464, 664}, 192).y, 128);
  // The main window left at 200% is stored at its size at 100% and comes
  // back at 150% as large as it was left, in the same place.
  const RECT stored = NormalRectAtScale({200, 80, 2360, 1520}, 192, 96);
  EXPECT_EQ(stored.left, 200);
  EXPECT_EQ(stored.top, 80);
  EXPECT_EQ(stored.right, 1280);
  EXPECT_EQ(stored.bottom, 800);
  const RECT restored = NormalRectAtScale(stored, 96, 144);
  EXPECT_EQ(restored.left, 200);
  EXPECT_EQ(restored.right - restored.left, 1620);
  EXPECT_EQ(restored.bottom - restored.top, 1080);
  const RECT absurd = {-2147483647, 0, 2147483647, 10};
  EXPECT_EQ(NormalRectAtScale(absurd, 96, 192).right, absurd.right) << "a damaged file's rectangle is left alone";
  EXPECT_EQ(SessionScrollOffset(3, true), 140);
  EXPECT_FALSE(SessionScrollOffset(0, true).has_value());
  EXPECT_FALSE(SessionScrollOffset(3, false).has_value());
}

TEST(PlacementTest, AWindowMostlyOffTheWorkAreaIsMovedWhollyOntoIt) {
  const RECT work = {0, 0, 1280, 800};
  struct Case {
    RECT window;
    RECT kept;
  };
  const Case cases[] = {
      // Dragged down and left until a strip showed: moved back inside.
      {{-455, 766, 625, 1486}, {0, 80, 1080, 800}},
      // Half of it shows: the user's choice is kept.
      {{600, 100, 1680, 820}, {600, 100, 1680, 820}},
      // On a monitor that is gone, far off: brought to the nearest edge.
      {{3000, -2000, 4080, -1280}, {200, 0, 1280, 720}},
      // Larger than the work area: shrunk to it.
      {{-5000, -5000, 5000, 5000}, {0, 0, 1280, 800}},
      // A stored record with corners at the ends of the range.
      {{LONG_MIN, LONG_MIN, LONG_MAX, LONG_MAX}, {0, 0, 1280, 800}},
      // Empty: nothing to place.
      {{10, 10, 10, 10}, {10, 10, 10, 10}},
  };
  for (const Case& test : cases) {
    const RECT kept = KeptOnWorkArea(test.window, work);
    EXPECT_TRUE(EqualRect(&kept, &test.kept)) << test.window.left << "," << test.window.top << " -> " << kept.left
                                              << "," << kept.top << "," << kept.right << "," << kept.bottom;
  }
}

}  // namespace
}  // namespace mireloomwnd
