#pragma once

// Double and triple clicks in a rich edit child, taken here rather than by
// the child.
//
// Wine's rich edit selects a word on a second click by moving a cursor word
// by word; when the word runs to the end of the last paragraph (a message's
// last word, or a whole line of Chinese), the move steps past the final
// paragraph mark and leaves the cursor on the end of the document. Copying
// the selection (Ctrl+C, WM_COPY) or extending it then walks off into nothing
// and the process dies. So the child only ever sees single clicks: a press it
// would count as the second or later of a series never reaches it, and the
// word under the pointer is selected here by its offsets.

#include <windows.h>

namespace DuiLib::detail {

// Called with every message for a child before the child sees it; true when
// the press was a repeated click and was handled here.
bool TakeRepeatedClick(HWND hRichEdit, UINT uMsg, LPARAM lParam);

}  // namespace DuiLib::detail
