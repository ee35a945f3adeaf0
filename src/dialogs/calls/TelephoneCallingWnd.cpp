/*
 * Shows a one-to-one call window for one callee uid. If the callee is in the cache and has a phone
 * number, the call is placed at once, with a calling line and the large avatar. Otherwise the line
 * says why there is no call (a bot, or no bound number) and the hang-up button is hidden. The call
 * core gets the placed call's id, handles the buttons and takes the downloaded avatar's message.
 */
#include "dialogs/calls/TelephoneCallingWnd.h"

#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "mireloom/CallManager.h"
#include "mireloom/UserManager.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

constexpr int kAvatarSize = 160;

}  // namespace

TelephoneCallingWnd::TelephoneCallingWnd(const std::string& uid) : m_calleeUid(uid) {}

CDuiString TelephoneCallingWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT TelephoneCallingWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void TelephoneCallingWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"closeBtn", "CloseTips", TextTarget::ToolTip},
                              {L"call_wnd_title", "SingleCallWndTitle"},
                              {L"delete_calling_btn", "HangUpBtn"}});
  const std::unique_ptr<mireloom::User> callee =
      mireloom::UserManager::DefaultManager()->FetchUserFromCacheByUid(m_calleeUid);
  m_avatar = FindSkinControl<CButtonUI>(m_PaintManager, L"avatar_btn", L"Button");
  m_callingName = FindSkinControl(m_PaintManager, L"calling_name");
  // A callee missing from the cache also goes to ShowWhyNoCall, which then shows the no-phone
  // text.
  if (callee && !callee->phone_number().empty()) {
    PlaceCall(*callee);
  } else {
    ShowWhyNoCall(callee.get());
  }
}

void TelephoneCallingWnd::PlaceCall(const mireloom::User& callee) {
  SetCallingLine(LocalizedText("SingleCallLableFront") + Utf8ToWide(callee.display_name()) +
                 LocalizedText("SingleCallLableBack"));
  ShowCalleeAvatar(&callee);
  mireloom::CallManager::DefaultManager()->MakeCallByUid(
      m_calleeUid, m_call.OnUiThread([this](bool ok, const std::string&, std::string callId) {
        m_call.OnCallPlaced(ok, std::move(callId));
      }));
}

void TelephoneCallingWnd::ShowWhyNoCall(const mireloom::User* callee) {
  // Only a cached bot gets the robot tip; any other case gets the no-phone tip.
  SetCallingLine(callee && callee->IsBot() ? LocalizedText("CallRobotTip") : LocalizedText("NotBoundPhoneTip"));
  ShowCalleeAvatar(callee);
  // No call was placed, so there is nothing to hang up; the close button still closes the window.
  if (CControlUI* hangUp = FindSkinControl(m_PaintManager, L"delete_calling_btn")) hangUp->SetVisible(false);
}

void TelephoneCallingWnd::ShowCalleeAvatar(const mireloom::User* callee) {
  // A callee missing from the cache has no key to mark: no picture, no download.
  m_call.ShowCallAvatar(m_avatar, callee, kAvatarSize, CallAvatarMark::LargeCallee);
}

void TelephoneCallingWnd::SetCallingLine(const std::wstring& text) {
  if (m_callingName) m_callingName->SetText(text.c_str());
}

void TelephoneCallingWnd::Notify(TNotifyUI& msg) {
  // Without a handler, the core sends the hang-up's answer to its own OnHungUp.
  m_call.OnNotify(msg);
  WindowImplBase::Notify(msg);
}

LRESULT TelephoneCallingWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_call.HandleMessage(uMsg, wParam, lParam);
}

void TelephoneCallingWnd::OnFinalMessage(HWND hWnd) {
  WindowManager::GetInstance()->SetTelephoneCallingWnd(nullptr, this);
}

}  // namespace mireloomwnd
