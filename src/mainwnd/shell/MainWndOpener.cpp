#include "mainwnd/shell/MainWndOpener.h"

#include "app/frame/WindowManager.h"
#include "browser/BrowserWindows.h"
#include "dialogs/DialogWindows.h"
#include "emoji/EmojiWindows.h"
#include "files/FileWindows.h"
#include "mainwnd/MainWnd.h"

namespace mireloomwnd {
namespace {

// Built like every managed window, but centred only the first time: a stored
// placement is where the user left it.
void ShowMainWindow() {
  WindowManager& manager = *WindowManager::GetInstance();
  if (manager.Get(WindowSlot::MainWnd)) return;
  MainWnd window;
  manager.Set(WindowSlot::MainWnd, &window);
  if (!manager.CreateInSlot(window, WindowSlot::MainWnd, {})) {
    manager.Set(WindowSlot::MainWnd, nullptr, &window);
    return;
  }
  if (!window.HasRestoredPlacement()) window.CenterWindow();
  window.ShowModal();
  manager.Set(WindowSlot::MainWnd, nullptr, &window);
}

}  // namespace

void RegisterMainWindowAndDialogs(WindowOpeners& openers) {
  openers.mainWnd = &ShowMainWindow;
  RegisterDialogWindows(openers);
  RegisterEmojiWindows(openers);
  RegisterFileWindows(openers);
  RegisterBrowserWindows(openers);
}

MainWnd* CurrentMainWnd() { return static_cast<MainWnd*>(WindowManager::GetInstance()->Get(WindowSlot::MainWnd)); }

}  // namespace mireloomwnd
