/*
 * Hands a chosen conversation or channel to the main window's conversation host, and does nothing
 * when there is no host.
 */
#include "dialogs/common/ConversationSelection.h"

#include "app/frame/WindowManager.h"
#include "app/ui/ConversationHost.h"

namespace mireloomwnd {

void SelectInMainWindow(const std::string& conversationId) {
  if (CConversationHost* main = WindowManager::GetInstance()->GetConversationHost()) {
    main->RefreshAndSelectSession(conversationId, true);
  }
}

void OpenChannelInMainWindow(const std::string& channelId) {
  if (CConversationHost* main = WindowManager::GetInstance()->GetConversationHost()) main->JoinChannel(channelId);
}

}  // namespace mireloomwnd
