#pragma once

// The emoji picker's entry in the window manager's openers.

#include "app/frame/WindowOpeners.h"

namespace mireloomwnd {

void RegisterEmojiWindows(WindowOpeners& openers);

}  // namespace mireloomwnd
