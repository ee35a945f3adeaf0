/*
 * Fills the module-details opener: a call with a page path shows ModuleDetailsWnd in its slot,
 * built with that page.
 */
#include "browser/BrowserWindows.h"

#include "app/frame/WindowManager.h"
#include "browser/ModuleDetailsWnd.h"

namespace mireloomwnd {

void RegisterBrowserWindows(WindowOpeners& openers) {
  openers.moduleDetailsWnd = [](const std::string& page) {
    WindowManager::GetInstance()->Show<ModuleDetailsWnd>(WindowSlot::ModuleDetailsWnd, {}, page);
  };
}

}  // namespace mireloomwnd
