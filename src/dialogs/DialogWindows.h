#pragma once

// The dialogs' entries in the window manager's openers: each Show of a
// dialog builds it in its slot and runs it modally.

#include "app/frame/WindowOpeners.h"

namespace mireloomwnd {

void RegisterDialogWindows(WindowOpeners& openers);

}  // namespace mireloomwnd
