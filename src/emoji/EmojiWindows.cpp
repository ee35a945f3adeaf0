#include "emoji/EmojiWindows.h"

#include "app/frame/WindowManager.h"
#include "emoji/SelectEmojiWnd.h"

namespace mireloomwnd {

void RegisterEmojiWindows(WindowOpeners& openers) {
  // The picker stands where the caller places it.
  openers.selectEmojiWnd = [](const std::string& chatId, int x, int y) {
    WindowManager::GetInstance()->Show<SelectEmojiWnd>(WindowSlot::SelectEmojiWnd, {x, y}, chatId, x, y);
  };
}

}  // namespace mireloomwnd
