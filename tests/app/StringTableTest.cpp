/*
 * Tests loading language XML files into a key-to-text map and the lookups over the global
 * StringTable, then checks the shipped language files against the program's own source. The
 * fixture writes each XML document to a fresh, numbered file with a CJK name. It passes that path
 * in code page 936, so LoadLanguageFile is exercised with a narrow non-ASCII path. The source
 * checks collect every string literal under src and treat the key-shaped narrow ones as text keys,
 * each of which needs a non-empty text in all three languages. CJK helpers then check that each
 * language keeps to its script and that the code holds no CJK text beyond a fixed list.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/storage/SkinPaths.h"
#include "app/text/StringTable.h"
#include "quennet/testing.h"
#include "support/TempFolder.h"

using test_support::TempFolder;
using test_support::WriteFileBytes;
using Table = std::map<std::string, std::string>;

namespace {

class LanguageFileTest : public testing::Test {
 protected:
  // Writes the XML to a file of the temp folder and loads it into the table.
  void Load(const std::string& xml, Table& table) {
    // The counter gives every Load call its own file, so a second load in one test never
    // overwrites the first file.
    const std::wstring path = m_folder / (L"语言" + std::to_wstring(++m_count) + L".xml");
    ASSERT_TRUE(WriteFileBytes(path, xml));
    // Load returns nothing; a failed load shows only in the table and the log.
    LoadLanguageFile(test_support::ToCp936(path), table);
  }

  TempFolder m_folder;
  int m_count = 0;
};

TEST_F(LanguageFileTest, ReadsEveryEntryAfterTheFirstStringInKeyOrder) {
  Table table;
  // The expected table shows that element names are not checked. Each element from the first
  // String on gives its first child as key and its second as text, while the Other before it is
  // skipped.
  Load("<Language>"
       "<Other><K>Before</K><T>ignored: before the first String</T></Other>"
       "<String><Key>SignIn</Key><Text>登录</Text></String>"
       "<Entry><Key>CloseTips</Key><Text>关闭</Text><Extra>x</Extra></Entry>"
       "<String><a>Version</a><b>版本 2</b></String>"
       "</Language>",
       table);
  // Map equality compares keys and texts only, so the order of entries in the file does not
  // matter.
  EXPECT_EQ(table, (Table{{"CloseTips", "关闭"}, {"SignIn", "登录"}, {"Version", "版本 2"}}));
}

TEST_F(LanguageFileTest, TheFirstTextOfAKeyWins) {
  Table table;
  Load("<L><String><Key>A</Key><Text>first</Text></String><String><Key>A</Key><Text>second</Text></String></L>", table);
  // The same table is reused, so a later file cannot replace A but still adds the new key B.
  Load("<L><String><Key>A</Key><Text>other file</Text></String><String><Key>B</Key><Text>b</Text></String></L>", table);
  EXPECT_EQ(table, (Table{{"A", "first"}, {"B", "b"}}));
}

TEST_F(LanguageFileTest, SkipsEntriesWithoutAKeyAndKeepsMissingTextsEmpty) {
  Table table;
  // A missing Text gives an empty text, and a self-closed String or an empty Key adds nothing.
  // Whitespace inside Text is kept exactly.
  Load("<L><String><Key>NoText</Key></String><String/><String><Key></Key><Text>no key</Text></String>"
       "<String><Key>Spaces</Key><Text>  two  spaces  </Text></String></L>",
       table);
  EXPECT_EQ(table, (Table{{"NoText", ""}, {"Spaces", "  two  spaces  "}}));
}

// Nothing is added, and each bad file is logged by name.
TEST_F(LanguageFileTest, MissingOrMalformedFilesAddNothingAndAreLogged) {
  quennet::ScopedLogCapture log;
  Table table{{"Kept", "yes"}};
  // A path that does not exist is logged as missing; no file is written for it.
  LoadLanguageFile(m_folder.NarrowPath() + "\\missing.xml", table);
  // An unterminated root and an empty file both count as malformed, which is why two malformed log
  // lines are expected.
  Load("<L><String><Key>Broken</Key><Text>x</Text></String>", table);  // unterminated
  Load("", table);
  // The entry present before the three failed loads survives them all.
  EXPECT_EQ(table, (Table{{"Kept", "yes"}}));
  size_t missing = 0, malformed = 0;
  for (const auto& entry : log.Entries()) {
    // Log lines are matched by substring, so each count is the number of entries naming that kind
    // of failure.
    missing += entry.text.find("missing.xml is missing") != std::string::npos ? 1 : 0;
    malformed += entry.text.find(".xml is malformed") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(missing, 1u);
  EXPECT_EQ(malformed, 2u);
}

TEST_F(LanguageFileTest, EntitiesAreDecoded) {
  Table table;
  // Standard XML entities are decoded before the text is stored.
  Load("<L><String><Key>Amp</Key><Text>A &amp; B &lt;c&gt;</Text></String></L>", table);
  EXPECT_EQ(table["Amp"], "A & B <c>");
}

TEST(StringTableTest, LookupOfAMissingKeyGivesEmptyTextWithoutInserting) {
  // StringTable is global, so it is cleared at both ends to leave no keys behind for other tests.
  StringTable.clear();
  StringTable["Known"] = "已知";
  // LookupText gives empty text for an unknown key without inserting it; the size check that
  // follows proves nothing was added.
  EXPECT_EQ(LookupText("Unknown"), "");
  // LocalizedText returns the wide form of the stored UTF-8 text.
  EXPECT_EQ(LocalizedText("Known"), L"已知");
  EXPECT_EQ(StringTable.size(), 1u);
  EXPECT_EQ(StringTable["Unknown"], "") << "the map's own lookup yields empty text";
  StringTable.clear();
}

TEST(StringTableTest, ChoosesTheLanguageFileFromTheStoredValue) {
  const std::string folder = mireloomwnd::LanguageFolder();
  // A stored 1, 2 or 3 picks simplified, traditional or English whatever the locale, and any other
  // non-zero value, negatives too, picks English. Only 0 defers to the locale: 0x0804 gives
  // simplified, 0x0404 traditional, and everything else English.
  EXPECT_EQ(LanguageFileFor(1, 0x0409), folder + "simplified_chinese.xml");
  EXPECT_EQ(LanguageFileFor(2, 0x0804), folder + "traditional_chinese.xml");
  EXPECT_EQ(LanguageFileFor(3, 0x0804), folder + "english.xml");
  EXPECT_EQ(LanguageFileFor(7, 0x0804), folder + "english.xml");
  EXPECT_EQ(LanguageFileFor(-1, 0x0804), folder + "english.xml");
  EXPECT_EQ(LanguageFileFor(0, 0x0404), folder + "traditional_chinese.xml");
  EXPECT_EQ(LanguageFileFor(0, 0x0804), folder + "simplified_chinese.xml");
  EXPECT_EQ(LanguageFileFor(0, 0x0C04), folder + "english.xml") << "Hong Kong falls back to English";
  EXPECT_EQ(LanguageFileFor(0, 0x0409), folder + "english.xml");
}

// The shipped language files must offer the same texts in every language.
TEST(ShippedLanguageFilesTest, HoldTheSameNonEmptyKeys) {
  std::map<std::string, Table> tables;
  for (const char* name : {"simplified_chinese", "traditional_chinese", "english"}) {
    const std::wstring path = test_support::SourcePath(L"skin/i18n/" + std::wstring(name, name + strlen(name)) + L".xml");
    // A file that fails to load leaves its table empty, and the next assertion reports that by the
    // file's name.
    LoadLanguageFile(test_support::ToCp936(path), tables[name]);
    ASSERT_FALSE(tables[name].empty()) << name;
    for (const auto& [key, text] : tables[name]) EXPECT_FALSE(text.empty()) << name << ": " << key;
  }
  auto keys = [](const Table& table) {
    std::set<std::string> set;
    for (const auto& entry : table) set.insert(entry.first);
    return set;
  };
  // Both Chinese key sets are compared with the English one, so a key missing on either side shows
  // as a set difference.
  EXPECT_EQ(keys(tables["simplified_chinese"]), keys(tables["english"]));
  EXPECT_EQ(keys(tables["traditional_chinese"]), keys(tables["english"]));
}

// The string literals of a C++ source, comments skipped: (text, wide).
std::vector<std::pair<std::string, bool>> StringLiterals(const std::string& source) {
  std::vector<std::pair<std::string, bool>> literals;
  for (size_t i = 0; i < source.size(); ++i) {
    // A line comment jumps to its newline, and the loop's own ++i then steps past it.
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
    } else if (source.compare(i, 2, "/*") == 0) {
      // For a block comment, i lands on the star of the closing pair; this ++i and the loop's ++i
      // step past the slash.
      i = source.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (source[i] == '\'' || source[i] == '"') {
      const char quote = source[i];
      // A literal counts as wide when an L sits directly before its opening quote.
      const bool wide = i > 0 && source[i - 1] == 'L';
      std::string text;
      for (++i; i < source.size() && source[i] != quote; ++i) {
        // An escape is copied with its backslash and the next character, so an escaped quote does
        // not end the literal and the kept text stays undecoded.
        if (source[i] == '\\' && i + 1 < source.size()) text += source[i++];
        text += source[i];
      }
      if (quote == '"') literals.emplace_back(text, wide);
    }
  }
  return literals;
}

std::vector<std::pair<std::string, bool>> LiteralsOfTheProgram() {
  std::vector<std::pair<std::string, bool>> all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test_support::SourcePath(L"src"))) {
    const auto extension = entry.path().extension();
    // Only C++ sources and headers are scanned; every other file under src is skipped.
    if (extension != ".cpp" && extension != ".h") continue;
    for (auto& literal : StringLiterals(test_support::ReadFileBytes(entry.path().wstring()))) all.push_back(literal);
  }
  return all;
}

// A capital, then a small letter, then letters and digits ("CloseTips").
bool IsKeyShaped(const std::string& text) {
  // "CloseTips" passes; "OK" fails on its second capital, and "Save_As" fails on the underscore.
  if (text.size() < 2 || !isupper(static_cast<unsigned char>(text[0])) || !islower(static_cast<unsigned char>(text[1]))) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](char c) { return isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Code points of UTF-8 text (lead bytes only decide the length: the files
// are our own and valid).
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte below 0x80 starts one byte, below 0xE0 two, below 0xF0 three, and otherwise
    // four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead keeps 0x3F >> (length - 1) bits: 5 for two bytes, 4 for three and 3 for four.
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    // Each continuation byte adds its low six bits. For E5 9B BE: 0xE5 & 0x0F = 5, then (5 << 6) |
    // 0x1B = 0x15B, then (0x15B << 6) | 0x3E = 0x56FE. The bound on i + k stops a cut-off sequence
    // at the end of the text.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

bool IsCjk(char32_t c) {
  // CJK symbols and punctuation, the span from Extension A through the unified ideographs,
  // compatibility ideographs, and half- and full-width forms.
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

bool HasCjk(const std::string& text) {
  for (const char32_t c : CodePoints(text)) {
    if (IsCjk(c)) return true;
  }
  return false;
}

Table ShippedTable(const char* name) {
  Table table;
  const std::wstring path = test_support::SourcePath(L"skin/i18n/" + std::wstring(name, name + strlen(name)) + L".xml");
  // A file that fails to load yields an empty table, so every key lookup against it fails.
  LoadLanguageFile(test_support::ToCp936(path), table);
  return table;
}

// Every key-shaped literal of the program is a text key with a text in every
// language, unless it is one of these names of other things.
TEST(ShippedLanguageFilesTest, EveryKeyTheCodeLooksUpHasATextInEveryLanguage) {
  const std::set<std::string> notKeys = {
      "Bytes",       "FindMimeFromData",      "GetOpenFileNameW", "GetSaveFileNameW",  "GetServices", "GetTeamMembers",
      "GetUsersStatus", "Location",          "OnInitPasswordSuccess", "PlaySoundW", "String",   "URLDownloadToFileW",
      "UpdateLayeredWindow", "Upload",       "WebSite"};
  const Table tables[] = {ShippedTable("simplified_chinese"), ShippedTable("traditional_chinese"),
                          ShippedTable("english")};
  size_t keys = 0;
  for (const auto& [text, wide] : LiteralsOfTheProgram()) {
    // Wide literals are never treated as keys; only narrow key-shaped literals are looked up.
    if (wide || !IsKeyShaped(text) || notKeys.count(text)) continue;
    ++keys;
    for (const Table& table : tables) {
      const auto found = table.find(text);
      EXPECT_TRUE(found != table.end() && !found->second.empty()) << "no text for \"" << text << "\"";
    }
  }
  // The lower bound keeps a scan that finds nothing, through a wrong source path or a broken
  // literal parser, from passing every check vacuously.
  EXPECT_GT(keys, 150u) << "the scan found the program's keys";
}

// English shows no Chinese, and traditional Chinese none of the simplified
// forms; the code's own texts come from the table, but for the window titles
// that windows find each other by, and names of fonts.
TEST(ShippedLanguageFilesTest, EachLanguageKeepsToItsScript) {
  for (const auto& [key, text] : ShippedTable("english")) {
    EXPECT_FALSE(HasCjk(text)) << "english " << key << ": " << text;
  }
  // Characters that exist only in simplified form; any one of them in a traditional text fails the
  // test.
  const std::u32string simplifiedOnly =
      U"与两个为仅传会储关写创务单双发号员团围图坏复夹审对将尝应开张录报择损换数断无显机来标档检现电盘码确离称级"
      U"组绍绑络绝继续编缩缺网职联装见览认记论设证评试话该详语误说请读败账贴资转载辑输运还这进连选邮链错长门闭问间"
      U"队页预频题颜馈验";
  for (const auto& [key, text] : ShippedTable("traditional_chinese")) {
    const auto points = CodePoints(text);
    const auto simplified = [&](char32_t c) { return simplifiedOnly.find(c) != std::u32string::npos; };
    EXPECT_TRUE(std::none_of(points.begin(), points.end(), simplified)) << "traditional " << key << ": " << text;
  }
  const std::set<std::string> fixedTitles = {
      "登录团队", "登录",     "更新",     "重置初始密码", "更多频道", "发起私聊",       "创建群组", "添加成员",
      "发送表情", "上传文件", "文件",     "查看资料",     "查看群组成员", "发起通话", "消息详情", "代码片段",
      "切换语言", "意见反馈", "个人设置", "微软雅黑",     "输入成员名查找"};
  // Here wide and narrow literals alike are checked for CJK text.
  for (const auto& [text, wide] : LiteralsOfTheProgram()) {
    if (fixedTitles.count(text)) continue;
    EXPECT_FALSE(HasCjk(text)) << "a text of the code: " << text;
  }
}

}  // namespace
