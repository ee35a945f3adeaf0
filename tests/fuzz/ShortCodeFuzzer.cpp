// Outside text through the short-code splitter of the message view, as a
// peer's message reaches it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mainwnd/messages/EmojiSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes a character, as the program's wide text holds it.
  std::wstring markup;
  for (size_t i = 0; i + 1 < size; i += 2) markup += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  const messageview::EmojiSplit split = messageview::SplitEmoji(markup);
  (void)split;
  return 0;
}
