/*
 * A side panel, placed at the caller's x and y with a fixed width of 320 and the caller's height,
 * that lists the members of one channel as the channel manager's cache holds them. Each row shows
 * an avatar, the name as "display name (@username)" and open-IM actions whose control names carry
 * the member's uid. Clicking such a control asks for a conversation through
 * OpenImWnd::RequestConversation, and the answer comes back to this window as WM_IM_OPENED or
 * WM_IM_OPEN_FAILED. Either answer closes the panel, as losing the focus does; an opened
 * conversation is also shown through OpenImWnd::ShowOpenedIm. Avatars arrive later as
 * WM_MEMBER_AVATAR_DOWNLOADED.
 */
#include "dialogs/conversations/ViewGroupMembersWnd.h"

#include "app/frame/WindowManager.h"
#include "app/text/TextHelpers.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "dialogs/common/DialogMessages.h"
#include "dialogs/common/RowAvatar.h"
#include "dialogs/common/RowControls.h"
#include "dialogs/common/RowIds.h"
#include "dialogs/conversations/OpenImWnd.h"
#include "mireloom/ChannelManager.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

constexpr int kPanelWidth = 320;
constexpr int kRowHeight = 50;
constexpr int kAvatarSize = 40;

}  // namespace

ViewGroupMembersWnd::ViewGroupMembersWnd(const std::string& channelId, int x, int y, int height)
    : m_channelId(channelId), m_x(x), m_y(y), m_height(height) {}

CDuiString ViewGroupMembersWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT ViewGroupMembersWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // For x 100, y 50 and height 600 the panel's rectangle is {100, 50, 420, 650}.
  const RECT placement = {m_x, m_y, m_x + kPanelWidth, m_y + m_height};
  return CreateSidePanel(*this, m_shadow, placement, uMsg, wParam, lParam, bHandled);
}

void ViewGroupMembersWnd::InitWindow() {
  // Members are read from the cache once, when the window is initialised.
  m_members = mireloom::ChannelManager::DefaultManager()->FetchMembersOfChannelFromCache(m_channelId);
  m_list = FindSkinControl<CContainerUI>(m_PaintManager, L"group_members_list", L"Container");
  ApplyTexts(m_PaintManager, {{L"close_btn", "CloseTips", TextTarget::ToolTip},
                              {L"group_members_label", "Members"}});
  BuildMemberList();
}

void ViewGroupMembersWnd::BuildMemberList() {
  // Clearing first keeps a rebuild from adding the rows a second time.
  if (m_list) m_list->RemoveAll();
  for (const auto& member : m_members) {
    CListContainerElementUI* item = CreateMemberItem(*member);
    if (m_list) {
      m_list->Add(item);
    } else {
      // Without the container no one would own the row, so it is released here.
      CControlUI::Release(item);
    }
  }
}

CListContainerElementUI* ViewGroupMembersWnd::CreateMemberItem(const mireloom::User& member) {
  auto* row = new CHorizontalLayoutUI;
  // The avatar source is computed once, for size 40, and captured; the delivery ties the download
  // to this window's handle, the guard's token and this row's button, so the finished path comes
  // back as WM_MEMBER_AVATAR_DOWNLOADED.
  row->Add(NewRowAvatar(30, {8, 10, 0, 0}, 1, [this, source = AvatarSource(member, kAvatarSize)](CButtonUI& avatar) {
    const AvatarDelivery delivery = MakeAvatarDelivery(GetHWND(), m_guard.Token(), &avatar);
    ShowAvatar(&avatar, source, source, [delivery](const std::string& path) {
      SendImageDownloadedMsg(delivery, WM_MEMBER_AVATAR_DOWNLOADED, path);
    });
  }));
  CLabelUI* name =
      NewRowLabel(Utf8ToWide(member.display_name() + " (@" + member.username() + ")"), 0xFF000000, 0);
  name->SetTextPadding({10, 2, 0, 0});
  // Long names end in an ellipsis instead of running past the row.
  name->SetAttribute(L"endellipsis", L"true");
  row->Add(name);

  // The action controls' names carry the uid under kUserIdPrefix, which GetUidFromControlName
  // reads back on a click.
  row->Add(NewOpenImActions(RowControlName(kUserIdPrefix, member.uid()), 0));
  return NewListRow(kRowHeight, row);
}

bool ViewGroupMembersWnd::GetUidFromControlName(const std::wstring& name, std::string* uid) {
  return IdFromControlName(name, kUserIdPrefix, uid);
}

void ViewGroupMembersWnd::Notify(TNotifyUI& msg) {
  // Only clicks are handled; a control whose name gives a uid is checked before the close button.
  if (msg.sType == L"click" && msg.pSender) {
    const std::wstring name = msg.pSender->GetName().GetData();
    std::string uid;
    if (GetUidFromControlName(name, &uid)) {
      OpenIm(uid);
    } else if (name == L"close_btn") {
      WindowManager::GetInstance()->CloseViewGroupMembersWnd();
    }
  }
  WindowImplBase::Notify(msg);
}

void ViewGroupMembersWnd::OpenIm(const std::string& uid) {
  // The panel stays until the answer closes it, or until it loses the focus.
  OpenImWnd::RequestConversation({m_guard.Token(), this}, uid);
}

LRESULT ViewGroupMembersWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Stays 0 unless one of the cases below takes the message.
  LRESULT taken = 0;
  switch (uMsg) {
    case WM_MEMBER_AVATAR_DOWNLOADED:
      // A zero lParam carries no download, so it is skipped.
      if (lParam) taken = ReceiveImageDownloadedMsg(lParam);
      break;
    case WM_IM_OPENED:
      // As in OpenImWnd, the panel is closed before the record is taken and the conversation
      // selected.
      WindowManager::GetInstance()->CloseViewGroupMembersWnd();
      taken = OpenImWnd::ShowOpenedIm(lParam);
      break;
    case WM_IM_OPEN_FAILED:
    // A failed request and the loss of the focus both just close the panel.
    case WM_KILLFOCUS:
      WindowManager::GetInstance()->CloseViewGroupMembersWnd();
      break;
    case WM_DESTROY:
      // The member list is released when the window is destroyed.
      m_members.clear();
      break;
    default:
      break;
  }
  return PassOnMessage(*this, uMsg, wParam, lParam, taken);
}

void ViewGroupMembersWnd::OnFinalMessage(HWND hWnd) {
  // Clears the window manager's slot for this panel, passing this with nullptr.
  WindowManager::GetInstance()->SetViewGroupMembersWnd(nullptr, this);
}

}  // namespace mireloomwnd
