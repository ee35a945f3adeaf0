#include "app/storage/SkinPaths.h"

#include <windows.h>

#include "app/storage/UserFolders.h"
#include "app/text/StringTable.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

namespace {

constexpr wchar_t kSkinBesideProgram[] = L"\\..\\Mireloom\\skin";

// A name no file can have ('<' is refused): nothing can be planted there.
constexpr wchar_t kNoSkinFolder[] = L"<no skin folder>";

std::wstring& ResolvedSkinFolder() {
  static std::wstring folder;
  return folder;
}

// The running executable's folder, in its wide form (any length, any
// characters); empty when Windows does not say.
std::wstring RunningProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

void ResolveSkinFolder(const std::wstring& program_folder) {
  const std::wstring folder = program_folder.empty() ? RunningProgramFolder() : program_folder;
  const std::wstring relative = folder + kSkinBesideProgram;
  const DWORD needed = folder.empty() ? 0 : GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  std::wstring absolute(needed, L'\0');
  const DWORD length = needed ? GetFullPathNameW(relative.c_str(), needed, absolute.data(), nullptr) : 0;
  if (length == 0 || length >= needed) {
    // Never the working directory: no skin is better than a planted one.
    quennet::log_error("Skin folder could not be resolved (error %lu)", GetLastError());
    ResolvedSkinFolder() = folder.empty() ? kNoSkinFolder : relative;
    return;
  }
  absolute.resize(length);
  ResolvedSkinFolder() = std::move(absolute);
}

const std::wstring& SkinFolder() {
  if (ResolvedSkinFolder().empty()) ResolveSkinFolder();
  return ResolvedSkinFolder();
}

std::string LanguageFolder() {
  // NarrowPathOf gives the short form of a folder the code page cannot hold.
  return NarrowPathOf(SkinFolder() + L"\\i18n") + "\\";
}

std::wstring MessageSoundPath() { return SkinFolder() + L"\\sound\\knock_brush.wav"; }

}  // namespace mireloomwnd

std::string LanguageFileFor(int stored_language, unsigned short ui_language) {
  auto language = static_cast<settings::Language>(stored_language);
  if (language == settings::Language::FollowSystem) language = SystemLanguage(ui_language);
  const char* file = "english.xml";
  switch (language) {
    case settings::Language::SimplifiedChinese: file = "simplified_chinese.xml"; break;
    case settings::Language::TraditionalChinese: file = "traditional_chinese.xml"; break;
    default: break;  // English and every value nobody stores
  }
  return mireloomwnd::LanguageFolder() + file;
}
