#pragma once

// JSON text from outside (the service's rows and replies, the session cache)
// read leniently where one bad character would otherwise lose a whole record.

#include <string>

#include <nlohmann/json.hpp>

namespace mireloom::detail {

// A \u escape of half a surrogate pair without its other half names no
// character, and the JSON reader refuses the whole text for it. Each such
// escape becomes \ufffd, the replacement character, so that a bad field
// costs one character rather than the row. Everything else is kept as it is.
std::string ReplaceLoneSurrogateEscapes(const std::string& text);

// The text parsed after that replacement; a discarded value for bad JSON,
// or an exception when asked for.
nlohmann::json ParseJson(const std::string& text, bool allowExceptions = false);

}  // namespace mireloom::detail
