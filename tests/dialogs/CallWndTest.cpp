// The one-to-one and the group call windows: what they place, how hanging up
// and closing end them, and the avatars under their own keys.

#include "app/frame/WindowManager.h"
#include "app/storage/CacheNames.h"
#include "app/storage/UserFolders.h"
#include "DialogFixture.h"
#include "duilib/testing.h"
#include "mireloom/Types.h"
#include "mireloom/UserManager.h"

namespace dialogs_test {
namespace {

using namespace DuiLib;
using mireloomwnd::WindowManager;
namespace mt = mireloom::testing;

// Shown both for a member without a phone number and for a uid missing from the user cache.
constexpr wchar_t kNoPhone[] = L"This member has no phone number";

// The cache name of a user's avatar at the given size; the uid must be in the user cache.
std::string Source(const std::string& uid, int size) {
  auto user = mireloom::UserManager::DefaultManager()->FetchUserFromCacheByUid(uid);
  return mireloom::avatar_url(user->header_uri(), size, size, 1);
}

// The service's call to these callees (the caller left out); a default one when none.
mt::PhoneCall CallTo(const std::vector<std::string>& callees) {
  // Returns the first recorded call whose callee list equals the one given, order included. When
  // none matches it returns a default PhoneCall, whose call_id is empty.
  for (const auto& call : mt::ServiceCalls()) {
    if (call.callees == callees) return call;
  }
  return {};
}

class CallWndTest : public DialogTest {
 protected:
  // Drive runs the script on the window of this class once show() has opened it, and fails the
  // test if the window is still open afterwards.
  static void Call(const std::string& uid, const std::function<void(HWND)>& script) {
    Drive(L"TelephoneCallingWnd", [&] { WindowManager::GetInstance()->ShowTelephoneCallingWnd(uid); }, script);
  }
  static void GroupCall(const std::vector<std::string>& uids, const std::function<void(HWND)>& script) {
    Drive(L"GroupTelephoneCallingWnd", [&] { WindowManager::GetInstance()->ShowGroupTelephoneCallingWnd(uids); },
          script);
  }
  // Each case below shows the hang-up button only when a call is placed.
  static bool HangUpShown(HWND window) { return Find(window, L"delete_calling_btn")->IsVisible(); }
};

TEST_F(CallWndTest, CallingLinPlacesTheCallAndHangingUpCancelsIt) {
  Call("usr-lin", [&](HWND window) {
    EXPECT_EQ(TextOf(window, L"calling_name"), L"Calling 林晓…");
    EXPECT_TRUE(HangUpShown(window));
    ASSERT_TRUE(WaitUntil([] { return CallTo({"usr-lin"}).state == "ringing"; }));
    WindowManager::GetInstance()->ShowTelephoneCallingWnd("usr-sun");  // opens nothing while one is open
    Settle();
    EXPECT_TRUE(CallTo({"usr-sun"}).call_id.empty());
    SaveShot(window, L"call");
    Testing::Click(window, L"delete_calling_btn");
  });
  EXPECT_EQ(CallTo({"usr-lin"}).state, "cancelled");
}

// For each of the three uids no call is placed: the window shows the reason, hides the hang-up
// button, and is closed with its close button.
TEST_F(CallWndTest, NoCallForAMemberWithoutAPhoneARobotOrAUserMissingFromTheCache) {
  struct Case {
    const char* uid;
    const wchar_t* reason;
  };
  for (const Case& c : {Case{"usr-zhao", kNoPhone}, Case{"usr-bot", L"Robots cannot take phone calls"}, Case{"usr-nobody", kNoPhone}}) {
    Settle();
    const size_t requests = mt::HttpRequests().size();
    Call(c.uid, [&](HWND window) {
      EXPECT_EQ(TextOf(window, L"calling_name"), c.reason) << c.uid;
      EXPECT_FALSE(HangUpShown(window)) << c.uid;
      // This compares pointers, not text, so only the two cases that use the kNoPhone constant
      // save a screenshot, and the second overwrites the first.
      if (c.reason == kNoPhone) SaveShot(window, L"call_no_phone");
      Testing::Click(window, L"closeBtn");
    });
    Settle();
    // A uid missing from the cache has no avatar key, so the number of HTTP requests must not
    // grow.
    if (std::string(c.uid) == "usr-nobody") {
      EXPECT_EQ(mt::HttpRequests().size(), requests) << "no key, nothing fetched";
    }
  }
  EXPECT_TRUE(mt::ServiceCalls().empty());
}

// The call window keeps its 160 avatar under a marked key. The plain key is marked as cached to
// show that the window does not reuse that copy, and the marked key starts out absent.
TEST_F(CallWndTest, TheLargeAvatarIsFetchedOnceAndKeptUnderItsOwnKey) {
  const std::string source = Source("usr-lin", 160);
  // "s+" replaces the first two characters of the plain name, so "s160x160-…" becomes
  // "s+60x160-…".
  const std::string marked = "s+" + source.substr(2);
  SetCached(marked, false);
  SetCached(source, true);  // the other windows' copy is not the call window's
  const auto requests = [&] {
    size_t count = 0;
    // Counts the requests whose URL contains the plain name anywhere.
    for (const auto& request : mt::HttpRequests()) count += request.url.find(source) != std::string::npos;
    return count;
  };
  // The first round fetches the picture once. The second finds the marked file and fetches
  // nothing, so the count stays at 1 in both rounds.
  for (size_t round = 1; round <= 2; ++round) {
    Call("usr-lin", [&](HWND window) {
      EXPECT_TRUE(WaitUntil([&] { return ImageOf(Find(window, L"avatar_btn")) == GetCachedFilePath(marked); }));
      Testing::Click(window, L"closeBtn");
    });
    Settle();
    EXPECT_EQ(requests(), 1u) << "fetched from the unmarked address, and not again once cached (round " << round << ")";
  }
}

// A hang-up pressed before the service answered the call waits for the
// call's id and then ends it; one the service refuses keeps the window, and
// the close button leaves the call ringing.
TEST_F(CallWndTest, AHangUpBeforeTheIdEndsTheCallOnceItIsPlacedAndOneInVainKeepsTheWindow) {
  const auto check = [&](const char* place, const std::vector<std::string>& callees,
                         const std::function<void(const std::function<void(HWND)>&)>& open) {
    const size_t first = mt::ServiceCalls().size();
    // Only the first placement is held at this service call; the window opened later in the same
    // check goes through without a hold.
    mt::Script(place).Hold().Times(1);
    open([&](HWND window) {
      // A handle of 0 would mean no request was held.
      const int held = mt::WaitForHeld(place);
      ASSERT_NE(held, 0);
      Testing::Click(window, L"delete_calling_btn");
      Settle();
      EXPECT_TRUE(IsWindow(window)) << place << ": the hang-up waits for the call's id";
      mt::Release(held);
      ASSERT_TRUE(WaitUntil([&] {
        Settle();
        return !IsWindow(window);
      })) << place << ": the placed call was never hung up";
    });
    ASSERT_EQ(mt::ServiceCalls().size(), first + 1);
    EXPECT_EQ(mt::ServiceCalls()[first].callees, callees);
    EXPECT_EQ(mt::ServiceCalls()[first].state, "cancelled") << place << ": the callee rings on after the hang-up";
    open([&](HWND window) {
      // Waits until the second call is recorded, so the hang-up has a call id to cancel.
      ASSERT_TRUE(WaitUntil([&] { return mt::ServiceCalls().size() == first + 2; }));
      Settle();
      // Only this one cancel fails with 500; the window must stay open after it.
      mt::Script("CallManager::CancelCallById").Fail(500).Times(1);
      Testing::Click(window, L"delete_calling_btn");
      Settle();
      EXPECT_TRUE(IsWindow(window)) << place << ": a failed hang-up";
      Testing::Click(window, L"closeBtn");
    });
    EXPECT_EQ(mt::ServiceCalls().back().state, "ringing") << place << ": the close button does not end the call";
  };
  check("CallManager::MakeCallByUid", {"usr-lin"}, [&](const auto& script) { Call("usr-lin", script); });
  // The group list also contains the signed-in user, but the call is recorded with only the other
  // member as callee.
  check("CallManager::MakeGroupCall", {"usr-sun"}, [&](const auto& script) { GroupCall({"usr-zhou", "usr-sun"}, script); });
}

TEST_F(CallWndTest, GroupTilesFollowTheUidsAndTheCallGetsThemAsSent) {
  // The duplicated uid gets a tile of its own and is sent twice: requested must equal the list
  // exactly as given.
  const std::vector<std::string> uids = {"usr-zhou", "usr-lin", "usr-lin"};
  const auto tileNames = [](HWND window) {
    auto* tiles = static_cast<CContainerUI*>(Find(window, L"group_phone_members_tile_layout"));
    std::vector<std::wstring> names;
    // In each tile the second child holds the name and the first holds the picture.
    for (int i = 0; i < tiles->GetCount(); ++i) names.push_back(tiles->GetItemAt(i)->GetChildAt(1)->GetText().str());
    return names;
  };
  GroupCall(uids, [&](HWND window) {
    EXPECT_EQ(tileNames(window), (std::vector<std::wstring>{L"周一鸣", L"林晓", L"林晓"}));
    EXPECT_EQ(TextOf(window, L"calling_name"), L"On a call with 3 people");
    ASSERT_TRUE(WaitUntil([] { return !CallTo({"usr-lin"}).call_id.empty(); }));
    EXPECT_EQ(CallTo({"usr-lin"}).requested, uids);
    EXPECT_TRUE(CallTo({"usr-lin"}).phone_numbers.empty());
    SaveShot(window, L"group_call");
    Testing::Click(window, L"delete_calling_btn");
  });
  EXPECT_EQ(CallTo({"usr-lin"}).state, "cancelled");

  // A uid missing from the cache still gets a tile, with an empty name and no image.
  GroupCall({"usr-zhou", "usr-nobody"}, [&](HWND window) {
    EXPECT_EQ(tileNames(window), (std::vector<std::wstring>{L"周一鸣", L""})) << "missing from the cache: no name";
    auto* tiles = static_cast<CContainerUI*>(Find(window, L"group_phone_members_tile_layout"));
    EXPECT_EQ(ImageOf(tiles->GetItemAt(1)->GetChildAt(0)), L"") << "and no picture";
    Testing::Click(window, L"closeBtn");
  });
}

}  // namespace
}  // namespace dialogs_test
