/*
 * Fills the dialog entries of the window openers with lambdas that show each dialog through the
 * window manager. Each lambda passes Show the dialog's slot, a placement, and the arguments the
 * dialog's constructor takes, so nothing is built until an opener is called. Conversation and call
 * dialogs are grouped in two helpers that only RegisterDialogWindows calls, and registration has
 * to run before any opener is used.
 */
#include "dialogs/DialogWindows.h"

#include "app/frame/WindowManager.h"
#include "dialogs/FeedbackWnd.h"
#include "dialogs/SwitchLanguageWnd.h"
#include "dialogs/calls/GroupTelephoneCallingWnd.h"
#include "dialogs/calls/SelectGroupCallMembersWnd.h"
#include "dialogs/calls/TelephoneCallingWnd.h"
#include "dialogs/conversations/AddMembersWnd.h"
#include "dialogs/conversations/CreateChannelWnd.h"
#include "dialogs/conversations/JoinChannelWnd.h"
#include "dialogs/conversations/OpenImWnd.h"
#include "dialogs/conversations/ViewGroupMembersWnd.h"
#include "dialogs/conversations/ViewImMemberWnd.h"

namespace mireloomwnd {
namespace {

// Looks the singleton up at each call rather than once at registration, so the lambdas capture
// nothing.
WindowManager& Manager() { return *WindowManager::GetInstance(); }

void RegisterConversationDialogs(WindowOpeners& openers) {
  // The visibility number goes unchanged to JoinChannelWnd's constructor; nothing here reads it.
  openers.joinChannelWnd = [](int visibility) {
    Manager().Show<JoinChannelWnd>(WindowSlot::JoinChannelWnd, {}, visibility);
  };
  openers.openImWnd = [] { Manager().Show<OpenImWnd>(WindowSlot::OpenImWnd, {}); };
  openers.createChannelWnd = [] { Manager().Show<CreateChannelWnd>(WindowSlot::CreateChannelWnd, {}); };
  openers.addMembersWnd = [](const std::string& channelId) {
    Manager().Show<AddMembersWnd>(WindowSlot::AddMembersWnd, {}, channelId);
  };
  // The side panels stand where the caller places them.
  openers.viewImMemberWnd = [](const std::string& uid, int x, int y, int height) {
    // x, y and height are passed twice: once as the placement Show gets, and again as the panel's
    // own constructor arguments.
    Manager().Show<ViewImMemberWnd>(WindowSlot::ViewImMemberWnd, {x, y, height}, uid, x, y, height);
  };
  openers.viewGroupMembersWnd = [](const std::string& channelId, int x, int y, int height) {
    Manager().Show<ViewGroupMembersWnd>(WindowSlot::ViewGroupMembersWnd, {x, y, height}, channelId, x, y, height);
  };
}

// The call dialogs take only ids: one callee, a list of callees, or the channel whose members are
// picked.
void RegisterCallDialogs(WindowOpeners& openers) {
  openers.telephoneCallingWnd = [](const std::string& uid) {
    Manager().Show<TelephoneCallingWnd>(WindowSlot::TelephoneCallingWnd, {}, uid);
  };
  openers.groupTelephoneCallingWnd = [](const std::vector<std::string>& uids) {
    Manager().Show<GroupTelephoneCallingWnd>(WindowSlot::GroupTelephoneCallingWnd, {}, uids);
  };
  openers.selectGroupCallMembersWnd = [](const std::string& channelId) {
    Manager().Show<SelectGroupCallMembersWnd>(WindowSlot::SelectGroupCallMembersWnd, {}, channelId);
  };
}

}  // namespace

// The order of these calls has no effect: each helper fills entries of its own, and no entry is
// written twice.
void RegisterDialogWindows(WindowOpeners& openers) {
  RegisterConversationDialogs(openers);
  RegisterCallDialogs(openers);
  openers.switchLanguageWnd = [] { Manager().Show<SwitchLanguageWnd>(WindowSlot::SwitchLanguageWnd, {}); };
  openers.feedbackWnd = [] { Manager().Show<FeedbackWnd>(WindowSlot::FeedbackWnd, {}); };
}

}  // namespace mireloomwnd
