#include "JsonText.h"

namespace mireloom::detail {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code of the \uXXXX escape at `at` (a backslash); false for any other escape.
bool ReadUnicodeEscape(const std::string& text, size_t at, unsigned* code) {
  // The at >= size test comes first, so text.size() - at cannot wrap. Six characters are needed: a
  // backslash, 'u' and four hex digits.
  if (at >= text.size() || text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u') return false;
  unsigned value = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  *code = value;
  return true;
}

bool IsHighSurrogate(unsigned code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(unsigned code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace

std::string ReplaceLoneSurrogateEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t slash = text.find('\\', at);
    if (slash == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, slash - at);
    unsigned code = 0;
    if (!ReadUnicodeEscape(text, slash, &code)) {
      out.append(text, slash, 2);  // another escape, such as \\, taken whole
      at = slash + 2;
      continue;
    }
    unsigned next = 0;
    // A high half followed by a low half is copied as twelve characters. A low half after a lone
    // high half is then seen by the next step and replaced as well.
    if (IsHighSurrogate(code) && ReadUnicodeEscape(text, slash + 6, &next) && IsLowSurrogate(next)) {
      out.append(text, slash, 12);  // a whole pair
      at = slash + 12;
      continue;
    }
    if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      out += "\\ufffd";
    } else {
      out.append(text, slash, 6);
    }
    at = slash + 6;
  }
  return out;
}

nlohmann::json ParseJson(const std::string& text, bool allowExceptions) {
  return nlohmann::json::parse(ReplaceLoneSurrogateEscapes(text), nullptr, allowExceptions);
}

}  // namespace mireloom::detail
