/*
 * Shows a group call's window and places the group call when the window initialises. It builds one
 * tile per callee uid, each with an avatar and a name, and a line with the number of people in the
 * call. The call core gets the call's answer on the user-interface thread and keeps the call's id.
 * It also handles the close and hang-up buttons and takes the message that carries a downloaded
 * tile avatar. When the final message comes, the window manager's record of this window is
 * cleared.
 */
#include "dialogs/calls/GroupTelephoneCallingWnd.h"

#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "dialogs/common/RowControls.h"
#include "mireloom/CallManager.h"
#include "mireloom/UserManager.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

constexpr int kAvatarSize = 60;
constexpr int kTileNameFont = 5;

}  // namespace

GroupTelephoneCallingWnd::GroupTelephoneCallingWnd(const std::vector<std::string>& uids) : m_calleeUids(uids) {}

CDuiString GroupTelephoneCallingWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT GroupTelephoneCallingWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void GroupTelephoneCallingWnd::InitWindow() {
  auto* tiles = FindSkinControl<CContainerUI>(m_PaintManager, L"group_phone_members_tile_layout", L"Container");
  // The container's tiles are removed first, so only the tiles built here for the uids remain.
  if (tiles) tiles->RemoveAll();
  for (const std::string& uid : m_calleeUids) {
    CVerticalLayoutUI* tile = CreateTile(uid);
    if (tiles) {
      tiles->Add(tile);
    } else {
      // Without the container nothing would own the new tile, so it is released at once.
      CControlUI::Release(tile);
    }
  }
  // The count includes the signed-in user, and a uid given twice counts twice.
  if (CControlUI* line = FindSkinControl(m_PaintManager, L"calling_name")) {
    line->SetText(LocalizedText("GroupCallingCount", std::to_wstring(m_calleeUids.size())).c_str());
  }
  // OnUiThread drops the answer once the core is gone, so `this` is used only while the window
  // lives.
  mireloom::CallManager::DefaultManager()->MakeGroupCall(
      m_calleeUids, {}, m_call.OnUiThread([this](bool ok, const std::string& error, std::string callId) {
        OnMakeCallResult(ok, error, std::move(callId));
      }));
}

CVerticalLayoutUI* GroupTelephoneCallingWnd::CreateTile(const std::string& uid) {
  auto* tile = new CVerticalLayoutUI;
  // An 80-pixel tile takes the 60-pixel avatar with 10 pixels on each side.
  tile->SetFixedHeight(90);
  tile->SetFixedWidth(80);
  tile->SetPadding({10, 10, 0, 0});
  const std::unique_ptr<mireloom::User> user = mireloom::UserManager::DefaultManager()->FetchUserFromCacheByUid(uid);
  // With 10 pixels on the left, the avatar sits in the middle of the tile: 10 + 60 + 10 = 80.
  CButtonUI* avatar = NewAvatarButton(kAvatarSize, {10, 0, 0, 0}, 3);
  // A participant missing from the cache gets an empty name and no picture.
  m_call.ShowCallAvatar(avatar, user.get(), kAvatarSize, CallAvatarMark::GroupTile, &OnCalleeAvatarDownloaded);
  CLabelUI* name = NewRowLabel(user ? Utf8ToWide(user->display_name()) : std::wstring(), 0xFF627180, kTileNameFont);
  name->SetAttribute(L"align", L"center");
  name->SetAttribute(L"endellipsis", L"true");
  tile->Add(avatar);
  tile->Add(name);
  return tile;
}

void GroupTelephoneCallingWnd::OnMakeCallResult(bool ok, const std::string& error, std::string callId) {
  // A failed call changes nothing the user sees; the id stays empty.
  m_call.OnCallPlaced(ok, std::move(callId));
}

// The core closes the window after a successful hang-up and leaves it open after a failed one.
void GroupTelephoneCallingWnd::OnCancelCallResult(bool ok, const std::string& error) { m_call.OnHungUp(ok); }

void GroupTelephoneCallingWnd::OnCalleeAvatarDownloaded(const AvatarDelivery& delivery, const std::string& localPath) {
  // Tile avatars arrive under the group window's own message.
  SendImageDownloadedMsg(delivery, WM_GROUP_CALLEE_AVATAR_DOWNLOADED, localPath);
}

void GroupTelephoneCallingWnd::Notify(TNotifyUI& msg) {
  // The core handles "closeBtn" and "delete_calling_btn"; the framework still gets every message
  // after it.
  m_call.OnNotify(msg, [this](bool ok, const std::string& error) { OnCancelCallResult(ok, error); });
  WindowImplBase::Notify(msg);
}

LRESULT GroupTelephoneCallingWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_call.HandleMessage(uMsg, wParam, lParam);
}

void GroupTelephoneCallingWnd::OnFinalMessage(HWND hWnd) {
  WindowManager::GetInstance()->SetGroupTelephoneCallingWnd(nullptr, this);
}

}  // namespace mireloomwnd
