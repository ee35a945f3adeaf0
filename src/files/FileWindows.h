#pragma once

// The file windows' entries in the window manager's openers: each Show of a
// file window builds it in its slot and runs it modally.

#include "app/frame/WindowOpeners.h"

namespace mireloomwnd {

void RegisterFileWindows(WindowOpeners& openers);

}  // namespace mireloomwnd
