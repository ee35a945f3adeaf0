/*
 * Tests the seam the UI goes through to reach the operating system for shell opens, message boxes,
 * file dialogs, connectivity, downloads and MIME sniffing. IsOpenableAddress is checked against a
 * table of addresses under both policies. OpenAddress is then driven while a CRecordingPlatform is
 * alive, so each shell open it passes on can be read back in order and each refusal found in the
 * captured log. Constructing a CRecordingPlatform makes Platform() return it for its lifetime;
 * afterwards Platform() is a CWin32Platform again. The last two tests drive CWin32Platform
 * directly against a scripted HTTP core and a temp folder.
 */
#include <gtest/gtest.h>

#include "app/ui/PlatformSeam.h"
#include "mireloom/testing.h"
#include "quennet/testing.h"
#include "support/RecordingPlatform.h"
#include "support/TempFolder.h"

namespace {

// Only http or https, in any case and with a non-empty host, passes under Web. WebAndMail also
// lets a mailto with a recipient through. A file URL, a bare path, a script scheme, or a space or
// newline inside the address fails under both.
TEST(OpenAddressTest, OnlyAbsoluteWebAddressesAreOpenable) {
  struct Case {
    const wchar_t* address;
    bool web;
    bool mail;
  };
  // Each row gives the address, what Web must answer, and what WebAndMail must answer.
  const Case cases[] = {
      {L"https://demo.corvanel.test/forgot", true, true},
      {L"HTTP://www.corvanel.test/signup", true, true},
      {L"http://example.com", true, true},
      {L"mailto:someone@corvanel.test", false, true},
      {L"", false, false},
      {L"https://", false, false},
      {L"http:///path", false, false},
      {L"file:///C:/windows/system32/calc.exe", false, false},
      {L"C:\\windows\\system32\\cmd.exe", false, false},
      {L"calc", false, false},
      {L"javascript:alert(1)", false, false},
      {L"https://a.test/x y", false, false},
      {L"https://a.test/\n", false, false},
      {L"mailto:", false, false},
  };
  for (const auto& c : cases) {
    // Streaming the address names the failing row in the test output.
    EXPECT_EQ(IsOpenableAddress(c.address, AddressPolicy::Web), c.web) << c.address;
    EXPECT_EQ(IsOpenableAddress(c.address, AddressPolicy::WebAndMail), c.mail) << c.address;
  }
}

TEST(OpenAddressTest, OpensThroughThePlatformAndLogsRefusals) {
  CRecordingPlatform platform;
  quennet::ScopedLogCapture log;
  // OpenAddress defaults to the Web policy, so the first mailto is refused and the same address
  // goes through once WebAndMail is passed.
  EXPECT_TRUE(OpenAddress(L"https://demo.corvanel.test/admin/members"));
  EXPECT_FALSE(OpenAddress(L"C:\\evil.exe"));
  EXPECT_FALSE(OpenAddress(L"mailto:a@b.test"));
  EXPECT_TRUE(OpenAddress(L"mailto:a@b.test", AddressPolicy::WebAndMail));
  // What an address may not hold reaches the shell percent-encoded, so no
  // handler's command line reads a piece of it as an argument.
  EXPECT_TRUE(OpenAddress(L"mailto:a@b.c\" /x \"y", AddressPolicy::WebAndMail));
  EXPECT_TRUE(OpenAddress(L"https://a.test/\u56fe?q=\"x\"&p=100%&e=%41^`{|}<>\\"));

  const auto opened = platform.CallsOf(PlatformCall::ShellOpen);
  // Four of the six calls pass their policy; the two refused ones never reach the shell.
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0].text, L"https://demo.corvanel.test/admin/members");
  EXPECT_EQ(opened[1].text, L"mailto:a@b.test");
  EXPECT_EQ(opened[2].text, L"mailto:a@b.c%22%20/x%20%22y");
  // Characters outside the URL set become percent escapes of their UTF-8 bytes, so the CJK
  // character becomes three escapes. The lone % of 100% becomes %25, while %41, already a valid
  // escape, is kept as written.
  EXPECT_EQ(opened[3].text, L"https://a.test/%E5%9B%BE?q=%22x%22&p=100%25&e=%41%5E%60%7B%7C%7D%3C%3E%5C");
  EXPECT_TRUE(log.Contains("Refused to open address C:\\evil.exe"));
}

TEST(RecordingPlatformTest, AnswersFromItsScriptAndRestoresTheRealPlatform) {
  {
    CRecordingPlatform platform;
    // A queued result answers exactly one message box; the next one falls back to IDOK.
    platform.QueueMessageBoxResult(IDCANCEL);
    EXPECT_EQ(Platform().ShowMessageBox(nullptr, L"text", L"caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Platform().ShowMessageBox(nullptr, L"again", L"caption", MB_OK), IDOK);

    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog = {};
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    // With no scripted file name the dialog reports a cancel. Once a name is set, it is copied
    // into the caller's lpstrFile buffer, CJK characters included.
    EXPECT_FALSE(Platform().ShowOpenFileDialog(&dialog)) << "no scripted file: cancelled";
    platform.SetOpenFileName(L"C:\\文件\\a.png");
    EXPECT_TRUE(Platform().ShowOpenFileDialog(&dialog));
    EXPECT_STREQ(file, L"C:\\文件\\a.png");

    platform.SetOnline(false);
    EXPECT_FALSE(Platform().IsOnline());
    EXPECT_EQ(platform.Count(PlatformCall::MessageBox), 2u);
    EXPECT_EQ(platform.CallsOf(PlatformCall::MessageBox)[0].caption, L"caption");
    EXPECT_EQ(&Platform(), &platform);
  }
  // Leaving the scope destroyed the recorder, so Platform() must answer with the Win32
  // implementation again.
  EXPECT_NE(dynamic_cast<CWin32Platform*>(&Platform()), nullptr);
}

}  // namespace

namespace {

TEST(Win32PlatformTest, DownloadsFromTheServicesHostsGoThroughTheHttpClientAndKeepOnlyWholeReplies) {
  mireloom::testing::ScopedCore core;
  // The scripted core answers each URL with a status, headers and body, without any network.
  mireloom::testing::HttpScript("https://files.corvanel.test/saved.png", 200, {}, "picture bytes");
  mireloom::testing::HttpScript("https://files.corvanel.test/moved.png", 302,
                                {{"Location", "https://files.corvanel.test/saved.png"}}, "");
  test_support::TempFolder folder;
  CWin32Platform platform;
  EXPECT_TRUE(platform.DownloadUrlToFile(L"https://files.corvanel.test/saved.png", folder / L"图.png"));
  EXPECT_EQ(test_support::ReadFileBytes(folder / L"图.png"), "picture bytes");
  // A 302 is not followed and counts as failure, and the target file must not be created at all.
  EXPECT_FALSE(platform.DownloadUrlToFile(L"https://files.corvanel.test/moved.png", folder / L"b.png"))
      << "a redirect is not the file";
  EXPECT_EQ(GetFileAttributesW((folder / L"b.png").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32PlatformTest, TheSniffNamesAPictureFromItsBytes) {
  // The eight-byte PNG signature followed by the length and type of the IHDR chunk.
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const std::wstring mime = CWin32Platform().SniffMimeType(png, sizeof png);
  // Only the presence of "png" is checked, so any spelling of the PNG type the sniffer returns
  // passes.
  EXPECT_NE(mime.find(L"png"), std::wstring::npos) << mime.c_str();
}

}  // namespace
