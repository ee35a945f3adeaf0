#pragma once

// The web token of the signed-in session: the value of the team's session
// cookie in its web pages. Sign-in writes it at each log-in; the embedded
// browser's cookies read it. Both run on the UI thread.

#include <string>

inline std::string SessionWebToken;
