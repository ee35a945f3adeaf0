/*
 * A dialog that lists cached users, except disabled ones and the signed-in user, lets the user
 * narrow them by a search, and asks the IM manager for a conversation with whoever's row is
 * clicked. The member picker does the list work: it receives the offered users, filters them, is
 * attached to the paint manager and fills rows built by CreateUserItem. A click goes to
 * RequestConversation, whose completion runs OnNewImResult and delivers WM_IM_OPENED with the IM
 * record, or WM_IM_OPEN_FAILED, to a recipient made of the guard's token and the window.
 * HandleMessage closes the dialog on either answer, and on success ShowOpenedIm takes the record
 * and selects the conversation in the main window.
 */
#include "dialogs/conversations/OpenImWnd.h"

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/ui/CachedImage.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "dialogs/common/ConversationSelection.h"
#include "dialogs/common/DialogMessages.h"
#include "dialogs/common/RowControls.h"
#include "dialogs/common/RowIds.h"
#include "mireloom/Director.h"
#include "mireloom/IMManager.h"
#include "mireloom/UserManager.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

constexpr int kRowHeight = 50;

// Only the first entry of the signed-in user goes; the cache holds one.
void EraseSignedInUser(UserList& users) {
  // With no director or no signed-in user, the list is left unchanged.
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  const mireloom::User* me = director ? director->me() : nullptr;
  if (!me) return;
  for (auto user = users.begin(); user != users.end(); ++user) {
    if ((*user)->uid() == me->uid()) {
      // Returning straight after the erase also keeps the loop from incrementing the iterator that
      // erase has invalidated.
      users.erase(user);
      return;
    }
  }
}

}  // namespace

// The lambda makes CreateUserItem the picker's row factory; avatar downloads for rows come back as
// WM_ROW_AVATAR_DOWNLOADED and go to OnRowAvatarDownloaded.
OpenImWnd::OpenImWnd()
    : m_picker(*this, m_guard, {{0, 10, 0, 0}, 1, WM_ROW_AVATAR_DOWNLOADED, &OnRowAvatarDownloaded},
               CMemberPicker::Refill::Narrow, [this](const mireloom::User& user) { return CreateUserItem(user); }) {}

CDuiString OpenImWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT OpenImWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void OpenImWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"closeBtn", "CloseTips", TextTarget::ToolTip},
                              {L"open_im_title_label", "OpenImWndTitle"}});
  // Users in the disabled state are left out by the cache query, and the signed-in user is taken
  // out next, before the picker gets the list.
  UserList offered = mireloom::UserManager::DefaultManager()->FetchUsersExceptStateFromCache(mireloom::User::kDisabled);
  EraseSignedInUser(offered);
  m_picker.Offer(std::move(offered));
  FilterUsers({});
  m_picker.Attach(m_PaintManager);
  FillResultList();
}

void OpenImWnd::FilterUsers(const std::string& keyword) { m_picker.Filter(keyword); }

void OpenImWnd::FillResultList() { m_picker.Fill(); }

CListContainerElementUI* OpenImWnd::CreateUserItem(const mireloom::User& user) {
  // The row's action controls are named from kUserIdPrefix and the uid, the form ParseUid reads
  // back from a clicked control.
  return m_picker.NewNamedRow(user, kRowHeight, NewOpenImActions(RowControlName(kUserIdPrefix, user.uid()), 4));
}

bool OpenImWnd::ParseUid(const std::wstring& name, std::string* uid) { return CMemberPicker::ParseUid(name, uid); }

void OpenImWnd::Notify(TNotifyUI& msg) {
  // The search is checked first, then a row click, then the close button; the base Notify runs in
  // every case.
  if (m_picker.OnSearch(msg, LocalizedText("AddMembersWndSearchTip"))) {
    // the rows are narrowed
  } else if (std::string uid; m_picker.RowClickOf(msg, &uid)) {
    OpenIm(uid);
  } else if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"closeBtn") {
    WindowManager::GetInstance()->CloseOpenImWnd();
  }
  WindowImplBase::Notify(msg);
}

void OpenImWnd::OpenIm(const std::string& uid) {
  // The dialog stays open until the answer closes it.
  RequestConversation({m_guard.Token(), this}, uid);
}

// The completion captures the recipient by value, so it holds the token and the window, not a
// reference into the caller's frame.
void OpenImWnd::RequestConversation(const WindowRecipient& window, const std::string& uid) {
  mireloom::IMManager::DefaultManager()->NewIM(
      uid, [window](bool ok, const std::string& error, std::unique_ptr<mireloom::IM> im) {
        OnNewImResult(window, ok, error, std::move(im));
      });
}

void OpenImWnd::OnNewImResult(const WindowRecipient& window, bool ok, const std::string& error,
                              std::unique_ptr<mireloom::IM> im) {
  // A successful answer hands the IM record on with the message; a failed one carries no record.
  if (ok) {
    DeliverRecord(window, WM_IM_OPENED, std::move(im));
  } else {
    DeliverMessage(window, WM_IM_OPEN_FAILED);
  }
}

LRESULT OpenImWnd::ShowOpenedIm(LPARAM lParam) {
  // The unique_ptr takes ownership of the record passed in lParam, so it is deleted when this
  // returns; a null lParam selects nothing.
  const std::unique_ptr<mireloom::IM> im(reinterpret_cast<mireloom::IM*>(lParam));
  if (im) SelectInMainWindow(im->im_id());
  return kRecordTaken;
}

LRESULT OpenImWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The picker sees every message first; for WM_IM_OPENED its result is replaced by
  // ShowOpenedIm's.
  LRESULT taken = m_picker.OnMessage(uMsg, lParam);
  if (uMsg == WM_IM_OPENED || uMsg == WM_IM_OPEN_FAILED) {
    // Both answers close the dialog, so it ends whether the conversation opened or not.
    WindowManager::GetInstance()->CloseOpenImWnd();
    if (uMsg == WM_IM_OPENED) taken = ShowOpenedIm(lParam);
  }
  return PassOnMessage(*this, uMsg, wParam, lParam, taken);
}

// Passes nullptr together with this when clearing the window manager's slot for the dialog.
void OpenImWnd::OnFinalMessage(HWND hWnd) { WindowManager::GetInstance()->SetOpenImWnd(nullptr, this); }

}  // namespace mireloomwnd
