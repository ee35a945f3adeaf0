/*
 * Maps sign-in, team-lookup and initial-password failure codes to user-facing text. It also checks
 * a new password and its confirmation before anything is sent, and makes the random number that
 * each sign-in request carries.
 */
#include "signin/SigninTexts.h"

#include <cstdlib>
#include <ctime>

#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"

namespace signin {
namespace {

constexpr int64_t kUnreachable = -1;
constexpr int64_t kWrongUserNameOrPassword = 8000;
// The account is disabled: its member has left the team.
constexpr int64_t kAccountLeftTeam = 8001;
// The service cannot keep anything: its store is another program's, or it
// cannot be written.
constexpr int64_t kServiceStoreInUse = 8003;
constexpr int64_t kServiceStoreNotWritable = 8004;
constexpr size_t kMinPasswordBytes = 6;

}  // namespace

// For example, code 8001 gives " (code:8001)".
std::wstring CodeSuffix(int64_t code) { return L" (code:" + std::to_wstring(code) + L")"; }

std::wstring TeamLookupFailureText(int32_t code) { return LocalizedText("DomainError") + CodeSuffix(code); }

std::wstring LoginFailureText(int64_t code) {
  // Unreachable and wrong-credential answers carry no code; a left team and unknown codes do.
  if (code == kUnreachable) return LocalizedText("ConnectServerFailed");
  if (code == kWrongUserNameOrPassword) return LocalizedText("UsernameOrPasswordError");
  if (code == kAccountLeftTeam) return LocalizedText("AccountLeftTeam") + CodeSuffix(code);
  if (code == kServiceStoreInUse) return LocalizedText("ServiceStoreInUse");
  if (code == kServiceStoreNotWritable) return LocalizedText("ServiceStoreNotWritable");
  return LocalizedText("LogInFailed") + CodeSuffix(code);
}

std::wstring InitPasswordFailureText(int64_t code) {
  if (code == kUnreachable) return LocalizedText("InitPasswordUnreachable");
  return LocalizedText("InitPasswordFailed") + CodeSuffix(code);
}

NewPasswordCheck CheckNewPassword(const std::wstring& password, const std::wstring& confirmation) {
  // Mismatch is checked before length, so two different short entries report Mismatch.
  if (password != confirmation) return NewPasswordCheck::Mismatch;
  // Length is counted in UTF-8 bytes, not characters. For example, "abc12" is 5 bytes and
  // TooShort, while two CJK characters of 3 bytes each make 6 bytes and pass.
  if (WideToUtf8(password).size() < kMinPasswordBytes) return NewPasswordCheck::TooShort;
  return NewPasswordCheck::Accepted;
}

std::wstring NewPasswordCheckText(NewPasswordCheck check) {
  switch (check) {
    case NewPasswordCheck::Mismatch: return LocalizedText("PasswordsDiffer");
    case NewPasswordCheck::TooShort: return LocalizedText("PasswordTooShort");
    case NewPasswordCheck::Accepted: break;
  }
  // Accepted has no text and gives an empty string.
  return {};
}

int MakeLoginRequestNumber() {
  // Reseeded from the current second on every call, so calls within the same second return the
  // same number.
  srand(static_cast<unsigned>(time(nullptr)));
  int number = rand() % 10;
  double power = 1;
  // Adds the eight further digits times 1, 10 and so on up to 10^7 to the first draw. The result
  // is at most 9 + 99999999 and fits an int.
  for (int i = 0; i < 8; ++i, power *= 10) {
    number = static_cast<int>(number + (rand() % 10) * power);
  }
  return number;
}

}  // namespace signin
