#pragma once

// The main window's entry in the window manager's openers, with those of the
// windows it opens, and the open main window for those that link it.

#include "app/frame/WindowOpeners.h"

namespace mireloomwnd {

class MainWnd;

// The main window's entry and those of every window it opens, each from the
// library that holds it: what the program fills in at start-up.
void RegisterMainWindowAndDialogs(WindowOpeners& openers);

// The main window while it is open, else null.
[[nodiscard]] MainWnd* CurrentMainWnd();

}  // namespace mireloomwnd
