/*
 * Shared steps of a call window: placing state, hang-up, clicks and callee avatars. A hang-up
 * asked for before the call is placed waits in m_waitingHangUp until OnCallPlaced runs, which then
 * cancels the call by its id or, if placing failed, reports the hang-up as done. Results from the
 * call manager are wrapped so that they are posted to the UI thread together with the core's guard
 * token. Downloaded avatars come back either through a caller's completion or as the core's avatar
 * message.
 */
#include "dialogs/calls/CallCore.h"

#include <memory>

#include "app/ui/WindowRecords.h"
#include "mireloom/CallManager.h"

namespace mireloomwnd {

// Makes the cache key differ from the plain avatar's. A large callee gets '+' as its second
// character and any other mark gets '!' as its first, so "ab" becomes "a+" or "!b". A source under
// two characters gives an empty key.
std::string MarkedAvatarKey(const std::string& source, CallAvatarMark mark) {
  if (source.size() < 2) return {};
  std::string key = source;
  if (mark == CallAvatarMark::LargeCallee) {
    key[1] = '+';
  } else {
    key[0] = '!';
  }
  return key;
}

// Each result is posted with the weak token, and the handler, flags and call id are copied into
// the posted task.
CCallCore::PlacedHandler CCallCore::OnUiThread(PlacedHandler handler) const {
  std::weak_ptr<void> alive = m_guard.Token();
  return [alive, handler = std::move(handler)](bool ok, const std::string& error, std::string callId) {
    CUiThread::Post(alive, [handler, ok, error, callId = std::move(callId)] { handler(ok, error, callId); });
  };
}

CCallCore::DoneHandler CCallCore::OnUiThread(DoneHandler handler) const {
  std::weak_ptr<void> alive = m_guard.Token();
  return [alive, handler = std::move(handler)](bool ok, const std::string& error) {
    CUiThread::Post(alive, [handler, ok, error] { handler(ok, error); });
  };
}

// Marks the call placed even when placing failed, so later hang-ups go straight to the manager;
// the id is kept only on success.
void CCallCore::OnCallPlaced(bool ok, std::string callId) {
  m_placed = true;
  if (ok) m_callId = std::move(callId);
  if (!m_waitingHangUp) return;
  // The handler is taken out of the member first, so the member is empty whatever HangUp or the
  // handler then does.
  DoneHandler handler = std::move(m_waitingHangUp);
  m_waitingHangUp = nullptr;
  if (ok) {
    HangUp(std::move(handler));
  } else {
    handler(true, {});  // nothing rings: the hang-up is done
  }
}

void CCallCore::HangUp(DoneHandler handler) const {
  if (!m_placed) {
    m_waitingHangUp = std::move(handler);
    return;
  }
  mireloom::CallManager::DefaultManager()->CancelCallById(m_callId, OnUiThread(std::move(handler)));
}

void CCallCore::OnHungUp(bool ok) const {
  // Closes only on success, and only while the window still has a handle.
  if (ok && m_window.GetHWND()) CloseWindow();
}

void CCallCore::CloseWindow() const { (WindowManager::GetInstance()->*m_close)(); }

void CCallCore::OnNotify(const DuiLib::TNotifyUI& msg, DoneHandler onHungUp) const {
  if (msg.sType != L"click" || !msg.pSender) return;
  const DuiLib::CDuiString name = msg.pSender->GetName();
  if (name == L"closeBtn") {
    CloseWindow();
  } else if (name == L"delete_calling_btn") {
    // A caller's handler replaces the default one, which closes the window on success.
    HangUp(onHungUp ? std::move(onHungUp) : [this](bool ok, const std::string&) { OnHungUp(ok); });
  }
}

LRESULT CCallCore::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the core's avatar message with a non-zero lParam is taken as a download; every message,
  // taken or not, goes on to PassOnMessage.
  const LRESULT taken = message == m_avatarMessage && lParam ? ReceiveImageDownloadedMsg(lParam) : 0;
  return PassOnMessage(m_window, message, wParam, lParam, taken);
}

void CCallCore::ShowCallAvatar(DuiLib::CButtonUI* button, const mireloom::User* user, int size, CallAvatarMark mark,
                               AvatarCompletion downloaded) const {
  const std::string source = user ? AvatarSource(*user, size) : std::string();
  const std::string cacheKey = MarkedAvatarKey(source, mark);
  // A callee without a picture, or not in the cache, shows the default face.
  if (!button) return;
  // The delivery carries the window handle, the guard token and the button to whatever receives
  // the path.
  const AvatarDelivery delivery = MakeAvatarDelivery(m_window.GetHWND(), Token(), button);
  ShowAvatar(button, source, cacheKey, [delivery, downloaded, message = m_avatarMessage](const std::string& path) {
    // A caller's completion gets the delivery and path; otherwise they are sent with the core's
    // avatar message, the one HandleMessage takes.
    if (downloaded) {
      downloaded(delivery, path);
    } else {
      SendImageDownloadedMsg(delivery, message, path);
    }
  });
}

}  // namespace mireloomwnd
