/*
 * Checks the storage helpers against the real file system, using temporary folders or folders made
 * and removed by each test. The helpers covered are cache-name mapping, subfolder counting,
 * file-type icon lookup, program-folder parsing, and the user folders built on Documents. Tests
 * that change shared state restore it before they finish. The registry test saves and restores
 * Documents' recorded location, and the icon test deletes the pictures it provided.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/storage/CacheNames.h"
#include "app/storage/FileHelpers.h"
#include "app/storage/UserFolders.h"
#include "app/text/TextHelpers.h"
#include "mireloom/AccountManager.h"
#include "mireloom/Team.h"
#include "support/TempFolder.h"

using test_support::TempFolder;
using test_support::WriteFileBytes;

namespace {

// A 36-character key is kept as its own file name, so files cached under such a name are found
// again. Anything longer is renamed, and two longer keys that share those 36 characters still get
// different names.
TEST(CacheKeyTest, AUuidKeepsItsNameAndEachLongerKeyGetsItsOwn) {
  const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(CacheFileName(uuid), uuid) << "files cached under it stay found";
  EXPECT_NE(CacheFileName(uuid + "_48x48"), uuid);
  EXPECT_NE(CacheFileName(uuid + "_48x48"), CacheFileName(uuid + "_96x96"));
  EXPECT_EQ(CacheFileName("short-key1"), "short-key1");
  EXPECT_EQ(CacheFileName(""), "");
}

// Only direct subfolders count. The nested folder inside the second one is not counted, nor are
// the three files. A trailing backslash gives the same count, and a folder that does not exist
// gives 0.
TEST(CountSubfoldersTest, CountsFoldersOnly) {
  TempFolder folder;
  CreateDirectoryW((folder / L"一").c_str(), nullptr);
  CreateDirectoryW((folder / L"二").c_str(), nullptr);
  CreateDirectoryW((folder / L"二\\深").c_str(), nullptr);
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) WriteFileBytes(folder / name, "x");
  EXPECT_EQ(CountSubfolders(folder.Path()), 2);
  EXPECT_EQ(CountSubfolders(folder.Path() + L"\\"), 2);
  EXPECT_EQ(CountSubfolders(folder / L"missing"), 0);
}

// Pictures are looked up beside the program: <program folder>/../Mireloom/skin/file_type/.
class FileTypeIconTest : public testing::Test {
 protected:
  // The picture folder sits under the parent of the program's folder. CreateDirectoryW makes one
  // level per call, so each level is made in turn; a level that already exists just fails, which
  // is harmless.
  void SetUp() override {
    std::wstring parent = GetExeFolder();
    parent = parent.substr(0, parent.find_last_of(L"\\/"));
    m_folder = parent + L"\\Mireloom\\skin\\file_type";
    CreateDirectoryW((parent + L"\\Mireloom").c_str(), nullptr);
    CreateDirectoryW((parent + L"\\Mireloom\\skin").c_str(), nullptr);
    CreateDirectoryW(m_folder.c_str(), nullptr);
  }
  // Only the pictures this test wrote are deleted. The folders stay for the next test.
  void TearDown() override {
    for (const auto& file : m_created) DeleteFileW(file.c_str());
  }
  void Provide(const std::wstring& picture) {
    m_created.push_back(m_folder + L"\\" + picture);
    WriteFileBytes(m_created.back(), "png");
  }

  std::wstring m_folder;
  std::vector<std::wstring> m_created;
};

TEST_F(FileTypeIconTest, UsesTheTextAfterTheLastDotWithItsCase) {
  // Only the upper-case picture exists. The lookup still answers for a lower-case extension,
  // because the file system ignores case.
  Provide(L"file_type_PDF.png");
  EXPECT_EQ(GetFileTypeIcon("report.final.PDF"), "file_type/file_type_PDF.png");
  // File names do not differ by case here, but the answer keeps the name's case.
  EXPECT_EQ(GetFileTypeIcon("report.pdf"), "file_type/file_type_pdf.png");
}

// A name with no dot has an empty extension, so the lookup is for the bare picture. It answers
// empty while that picture is missing.
TEST_F(FileTypeIconTest, ANameWithoutADotLooksForTheBarePicture) {
  EXPECT_EQ(GetFileTypeIcon("README"), "");
  Provide(L"file_type_.png");
  EXPECT_EQ(GetFileTypeIcon("README"), "file_type/file_type_.png");
}

// Extensions containing slashes, backslashes, dots, spaces, % or bytes outside ASCII all yield an
// empty answer, even though a plain extension is served.
TEST_F(FileTypeIconTest, RefusesExtensionsThatCouldLeaveTheFolder) {
  Provide(L"file_type_png.png");
  EXPECT_EQ(GetFileTypeIcon("a.png"), "file_type/file_type_png.png");
  for (const char* name : {"a./../../x", "a.p\\ng", "a.png/..", "a.p ng", "a.\xce\xc4", "a.p%ng"}) {
    EXPECT_EQ(GetFileTypeIcon(name), "") << name;
  }
}

TEST(ExeFolderTest, DropsTheFileNameAndEmptyPieces) {
  // The file name is dropped. For a UNC path the empty pieces before the server name are dropped
  // too, so the leading backslashes vanish. A bare file name gives an empty folder.
  EXPECT_EQ(ExeFolderFromModulePath(L"C:\\Apps\\Client\\client.exe"), L"C:\\Apps\\Client");
  EXPECT_EQ(ExeFolderFromModulePath(L"\\\\server\\share\\client.exe"), L"server\\share");
  EXPECT_EQ(ExeFolderFromModulePath(L"C:\\程序\\客户端\\client.exe"), L"C:\\程序\\客户端");
  EXPECT_EQ(ExeFolderFromModulePath(L"client.exe"), L"");
  // A folder name holding a character beyond the Basic Multilingual Plane, stored as a surrogate
  // pair, does not come back unchanged.
  EXPECT_NE(ExeFolderFromModulePath(L"C:\\A\U0001F600\\client.exe"), L"C:\\A\U0001F600");
}

TEST(UserFoldersTest, AreBuiltOnTheDocumentsFolder) {
  const std::wstring documents = GetDocumentsFolder();
  ASSERT_FALSE(documents.empty());
  // Everything hangs on the Documents folder: the user data folder is a subfolder of it, and the
  // download folder is its tmp subfolder, in narrow text and ending in a backslash.
  EXPECT_EQ(GetUserDataFolder(), documents + L"\\Corvanel");
  EXPECT_EQ(GetDownloadTmpFolder(), WideToAnsi(documents) + "\\tmp\\");
  const std::string key(36, 'k');
  // A cached file lies in the bucket of its key under the download folder. A 36-character key
  // keeps its own name there.
  EXPECT_EQ(GetCachedFilePath(key),
            AnsiToWide(GetDownloadTmpFolder() + CacheBucketOf(key) + "\\") + std::wstring(36, L'k'));
  EXPECT_NE(GetCachedFilePath(key + "-longer"), GetCachedFilePath(key));
}

// A Documents folder whose name code page 936 cannot hold: the narrow path
// the core library is given must still lead to the same folder, so that its
// account store lands there and is found again.
TEST(UserFoldersTest, AFolderOutsideCodePage936IsReachedByItsShortName) {
  TempFolder root;
  // Both names hold characters code page 936 lacks. The narrow path must survive a round trip
  // through the code page unchanged, and the account store must be created in that folder and
  // opened again by a second manager.
  for (const wchar_t* name : {L"Documentos Núñez", L"문서"}) {
    const std::wstring folder = root / name + L"\\Corvanel";
    ASSERT_TRUE(CreateDirectoryW((root / name).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::string narrow = NarrowPathOf(folder);
    EXPECT_EQ(AnsiToWide(WideToAnsi(AnsiToWide(narrow))), AnsiToWide(narrow)) << "survives the code page";
    mireloom::AccountManager accounts(narrow);
    ASSERT_TRUE(accounts.InitOrDie());
    accounts.Register(mireloom::Team("team-demo", "demo", "示例团队"), "zhou");
    EXPECT_NE(GetFileAttributesW((folder + L"\\Accounts.db").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(mireloom::AccountManager(narrow).InitOrDie() ? "found" : "lost", std::string("found"));
  }
  // A path the code page can hold is converted directly, with no short name.
  EXPECT_EQ(NarrowPathOf(L"C:\\程序"), WideToAnsi(L"C:\\程序")) << "a path the code page holds stays as it is";
}

// The shell's answer is kept between calls: moving Documents, which the
// registry records, must still show at the very next call, and moving it back too.
TEST(UserFoldersTest, AMovedDocumentsFolderShowsAtTheNextCall) {
  constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  wchar_t saved[MAX_PATH] = {};
  DWORD savedType = 0;
  // The raw value is saved without expansion, together with its type, so it can be written back
  // exactly. One character is kept back for a terminator.
  DWORD size = sizeof saved - sizeof(wchar_t);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                         &savedType, saved, &size),
            ERROR_SUCCESS);
  const auto setDocuments = [&](const std::wstring& value, DWORD type) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal", type, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  };
  const std::wstring original = GetDocumentsFolder();
  // A second call answers the same: the kept answer is reused.
  EXPECT_EQ(GetDocumentsFolder(), original);
  TempFolder moved;
  // After the registry changes, the very next call must already report the new folder.
  ASSERT_TRUE(setDocuments(moved.Path(), REG_SZ));
  EXPECT_EQ(GetDocumentsFolder(), moved.Path());
  ASSERT_TRUE(setDocuments(saved, savedType));
  EXPECT_EQ(GetDocumentsFolder(), original);
}

// The folder may hold files, in which case the removal fails. EnsureUserDataFolder must report
// success in both cases and leave a directory behind.
TEST(UserFoldersTest, EnsureUserDataFolderCreatesIt) {
  const std::wstring folder = GetUserDataFolder();
  RemoveDirectoryW(folder.c_str());  // only succeeds when empty; fine either way
  EXPECT_TRUE(EnsureUserDataFolder());
  EXPECT_NE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(EnsureUserDataFolder()) << "an existing folder is fine";
}

}  // namespace
