#pragma once

// The browser's window in the window manager's openers: a page of the team's
// web site.

#include "app/frame/WindowOpeners.h"

namespace mireloomwnd {

void RegisterBrowserWindows(WindowOpeners& openers);

}  // namespace mireloomwnd
