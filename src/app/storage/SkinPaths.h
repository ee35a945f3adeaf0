#pragma once

// Where the program finds its skin, its language files and its message
// sound: "../Mireloom/skin" of the folder the program itself is in, never of
// the working directory, which whoever starts the program chooses (anyone
// who can write beside it could plant windows and files for our parsers).
// The folder is resolved once, at start-up, into an absolute path.

#include <string>

namespace mireloomwnd {

// Resolves "../Mireloom/skin" against the program's folder (the running
// executable's unless given) and keeps the absolute path. The program calls
// it once, before its first window; tests name a laid-out program's folder.
void ResolveSkinFolder(const std::wstring& program_folder = {});

// The absolute skin folder, without a trailing separator. Resolves it on
// the first call when nobody has yet.
[[nodiscard]] const std::wstring& SkinFolder();

// The language files' folder, in code page 936 as the loader takes it,
// ending with a separator.
[[nodiscard]] std::string LanguageFolder();

// The sound played when a message arrives.
[[nodiscard]] std::wstring MessageSoundPath();

}  // namespace mireloomwnd

// The language file of a stored "Language" value, in the language folder;
// 0 follows the system's interface language.
[[nodiscard]] std::string LanguageFileFor(int stored_language, unsigned short ui_language);
