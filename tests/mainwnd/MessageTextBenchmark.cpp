// Times the emoji split (and the markup conversion before it) of a long
// message: 2,000 characters of mixed Chinese and Latin text with 50 short
// codes, some of them unknown, and a few links; and of 200 KB of code spans
// ("`a` " repeated), where each span costs what its neighbours cost when the
// conversion is linear, and of 200 KB of "[" that no "]" closes. Run by hand
// after a build:
//   cd build && WINEPREFIX=$PWD/wineprefix wine tests/message_text_benchmark.exe

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/text/MessageMarkup.h"
#include "app/text/TextHelpers.h"
#include "mainwnd/messages/EmojiSplit.h"

namespace {

std::string LongMessage() {
  const char* words[] = {"今天的站会改到十点 ", "please review ", ":smile: ", "[https://a.test/x|设计稿] ",
                         "会议 12:30:45 ", ":thumbsup: ", "没问题 ", ":foo: ", "[@usr-lin|林晓] "};
  std::string text;
  size_t i = 0;
  while (Utf8ToWide(text).size() < 2000) text += words[i++ % (sizeof words / sizeof words[0])];
  return text;
}

// "`a` " repeated to 200 KB: 51,200 spans.
std::string FormattedMessage() {
  std::string text;
  while (text.size() < 200 * 1024) text += "`a` ";
  return text;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Work>
double MedianMs(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    times.push_back(Milliseconds(start, end));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const std::string text = LongMessage();
  const std::wstring markup = messageview::FormatMessageText(text);
  const messageview::EmojiSplit split = messageview::SplitEmoji(markup);
  size_t emoji = 0;
  for (const auto& part : split.parts) emoji += part.IsEmoji() ? 1 : 0;

  // Results go somewhere the compiler cannot drop.
  volatile size_t sink = 0;
  const double split_ms = MedianMs(200, [&] { sink = sink + messageview::SplitEmoji(markup).parts.size(); });
  const double format_ms = MedianMs(200, [&] { sink = sink + messageview::FormatMessageText(text).size(); });
  std::printf("text: %zu characters, markup %zu, %zu parts (%zu emoji)\n", Utf8ToWide(text).size(), markup.size(),
              split.parts.size(), emoji);
  std::printf("emoji split:        %.3f ms (median of 200)\n", split_ms);
  std::printf("markup conversion:  %.3f ms (median of 200)\n", format_ms);

  const std::string formatted = FormattedMessage();
  const std::wstring formatted_markup = messageview::FormatMessageText(formatted);
  const double big_format_ms = MedianMs(5, [&] { sink = sink + messageview::FormatMessageText(formatted).size(); });
  const double big_split_ms =
      MedianMs(5, [&] { sink = sink + messageview::SplitEmoji(formatted_markup).parts.size(); });
  std::printf("200 KB of code spans: markup conversion %.3f ms, emoji split %.3f ms (median of 5)\n", big_format_ms,
              big_split_ms);
  const std::string brackets(200 * 1024, '[');
  const double brackets_ms = MedianMs(5, [&] { sink = sink + messageview::FormatMessageText(brackets).size(); });
  std::printf("200 KB of open brackets: markup conversion %.3f ms (median of 5)\n", brackets_ms);
  return 0;
}
