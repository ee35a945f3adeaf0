// The upload dialog: a picture's preview and the typed name sent with the
// sniffed type, the upload going on in the background once the window has
// closed, another file's icon and the generic type, both ways of closing
// without sending, and a file that went away.

#include <gtest/gtest.h>

#include "app/text/TextHelpers.h"
#include "duilib/testing.h"
#include "files/BackgroundUploads.h"
#include "FilesWindowTest.h"
#include "support/TempFolder.h"
#include "TestPictures.h"

namespace {

using namespace DuiLib;
using namespace files_test;

// Fixture for the upload window; each test writes its file into the fixture's temporary folder and
// reads the upload's outcome from `mt::ServiceUploads()` and `m_platform`.
class UploadFileWndTest : public FilesWindowTest {
 protected:
  // Opens the upload window for conversation "chn-files" on the given path, converted with
  // `WideToAnsi`, and runs the script against the window once it is found in the upload window's
  // slot.
  void OpenUpload(const std::wstring& path, const std::function<void(HWND)>& script) {
    OpenAndRun(
        WindowSlot::UploadFileWnd, L"UploadFileWnd",
        [&] { WindowManager::GetInstance()->ShowUploadFileWnd("chn-files", WideToAnsi(path), 1); }, script);
  }
  // Clears the edit before typing, so the typed text replaces the prefilled file name instead of
  // being appended to it.
  static void Retype(HWND window, const wchar_t* text) {
    ControlAs<CEditUI>(window, L"file_name_edit", L"Edit")->SetText(L"");
    ASSERT_TRUE(Testing::TypeText(window, L"file_name_edit", text));
  }
  // True once the service holds exactly `count` uploads; false if `WaitFor` gives up first.
  static bool Uploaded(size_t count) {
    return WaitFor([&] { return mt::ServiceUploads().size() == count; });
  }

  test_support::TempFolder m_folder;
};

TEST_F(UploadFileWndTest, APictureIsPreviewedAndSentUnderTheTypedName) {
  const std::wstring path = m_folder / L"预览图.png";
  ASSERT_TRUE(files_test::WriteTestPicture(path, 800, 400, L"image/png"));
  // The sent type comes from this sniff result, not from the file's extension.
  m_platform.SetSniffedMimeType(L"image/png");
  OpenUpload(path, [&](HWND window) {
    EXPECT_EQ(TextOf(window, L"file_name_edit"), L"预览图.png");
    auto* preview = ControlAs<CButtonUI>(window, L"preview_file", L"Button");
    // The 800x400 picture is scaled to 160x80, a fifth of each side, keeping its 2:1 shape.
    EXPECT_EQ(preview->GetFixedWidth(), 160);
    EXPECT_EQ(preview->GetFixedHeight(), 80);
    EXPECT_EQ(preview->GetPadding().left, 152);
    EXPECT_EQ(preview->GetPadding().top, 45);
    // The preview's image is the picture file itself, read from its path.
    EXPECT_EQ(std::wstring(preview->GetNormalImage().GetData()), path);
    Screenshot(window, L"upload_picture");
    Retype(window, L"季度图表.png");
    ASSERT_TRUE(Testing::Click(window, L"upload_btn"));
    // The upload has not happened yet, so the service is checked only after the script returns.
    EXPECT_TRUE(WaitFor([&] { return WindowOf(L"UploadFileWnd") == nullptr; })) << "closes at once";
  });
  ASSERT_TRUE(Uploaded(1));
  const auto upload = mt::ServiceUploads()[0];
  EXPECT_EQ(upload.name, "季度图表.png");
  EXPECT_EQ(upload.mime, "image/png");
  EXPECT_EQ(upload.conversation_id, "chn-files");
  // The bytes sent are the file's whole content, compared with what is on disk.
  EXPECT_EQ(upload.bytes, test_support::ReadFileBytes(path));
  ASSERT_EQ(m_platform.Count(PlatformCall::SniffMimeType), 1u);
  // The picture file is longer than 260 bytes, so the sniff receives only its head; the 12-byte
  // file in a later test is sniffed whole.
  EXPECT_EQ(m_platform.CallsOf(PlatformCall::SniffMimeType)[0].count, 260u) << "the first 260 bytes";
}

// The window closes as soon as the user confirms; the upload goes on in the
// background. While it goes, leaving asks first (the answer No stays); a
// failure is told with the file's name, and then nothing is left to ask about.
TEST_F(UploadFileWndTest, TheWindowClosesAtOnceAndTheUploadGoesOnInTheBackground) {
  const std::wstring path = m_folder / L"report.pdf";
  ASSERT_TRUE(test_support::WriteFileBytes(path, "%PDF-1.4 report"));
  auto& uploads = files::CBackgroundUploads::Instance();
  // `CBackgroundUploads` is a single instance shared by every test, so an upload left over from an
  // earlier test would change `Running()` here.
  ASSERT_TRUE(WaitFor([&] { return uploads.Running().empty(); })) << "an earlier test's upload still goes";
  // The first send is held until released and then fails with 500, which keeps the upload running
  // while the window is already gone.
  mt::Script("ChatManager::SendFileMessage").Hold().Fail(500).Times(1);
  OpenUpload(path, [&](HWND window) {
    Retype(window, L"季度报告.pdf");
    ASSERT_TRUE(Testing::Click(window, L"upload_btn"));
    EXPECT_TRUE(WaitFor([&] { return WindowOf(L"UploadFileWnd") == nullptr; })) << "closes at once";
  });
  // A zero from `WaitForHeld` means no call was held, and the release below would have nothing to
  // let go.
  const int held = mt::WaitForHeld("ChatManager::SendFileMessage");
  ASSERT_NE(held, 0);
  EXPECT_EQ(uploads.Running(), std::vector<std::wstring>{L"季度报告.pdf"});
  // The queued No answers the question that `ConfirmDropping` asks, so it returns false and the
  // upload keeps going.
  m_platform.QueueMessageBoxResult(IDNO);
  EXPECT_FALSE(uploads.ConfirmDropping(nullptr)) << "the user stays";
  ASSERT_EQ(m_platform.Count(PlatformCall::MessageBox), 1u);
  // The question names each running upload on its own line, here the typed name rather than the
  // file's.
  EXPECT_NE(m_platform.CallsOf(PlatformCall::MessageBox)[0].text.find(L"\n季度报告.pdf"), std::wstring::npos);

  ASSERT_TRUE(mt::Release(held));
  // Releasing the held call lets the 500 through; the failure message is the second box.
  EXPECT_TRUE(WaitFor([&] { return m_platform.Count(PlatformCall::MessageBox) == 2; })) << "the failure is told";
  EXPECT_EQ(m_platform.CallsOf(PlatformCall::MessageBox)[1].text, L"The file could not be uploaded.\n季度报告.pdf");
  EXPECT_TRUE(uploads.Running().empty());
  // With nothing running, leaving is allowed without asking, so the box count stays at two.
  EXPECT_TRUE(uploads.ConfirmDropping(nullptr));
  EXPECT_EQ(m_platform.Count(PlatformCall::MessageBox), 2u) << "nothing left to ask about";
}

TEST_F(UploadFileWndTest, AnotherFileShowsTheDefaultIconAndGoesAsGenericData) {
  const std::wstring path = m_folder / L"data.qqq";
  ASSERT_TRUE(test_support::WriteFileBytes(path, "twelve bytes"));
  OpenUpload(path, [&](HWND window) {
    auto* preview = ControlAs<CButtonUI>(window, L"preview_file", L"Button");
    // An extension without its own icon falls back to the default file-type image.
    EXPECT_EQ(std::wstring(preview->GetNormalImage().GetData()), L"file_type/file_type_default.png");
    Screenshot(window, L"upload_file");
    ASSERT_TRUE(Testing::Click(window, L"upload_btn"));
  });
  ASSERT_TRUE(Uploaded(1));
  // No sniffed type was set in this test, so the generic type is sent.
  EXPECT_EQ(mt::ServiceUploads()[0].mime, "application/octet-stream") << "the sniff named no type";
  EXPECT_EQ(m_platform.CallsOf(PlatformCall::SniffMimeType)[0].count, 12u);
}

TEST_F(UploadFileWndTest, CancelAndCloseSendNothing) {
  const std::wstring path = m_folder / L"notes.txt";
  ASSERT_TRUE(test_support::WriteFileBytes(path, "notes"));
  // Cancel and close each get a fresh window; neither may start an upload.
  OpenUpload(path, [&](HWND window) { ASSERT_TRUE(Testing::Click(window, L"cancel_btn")); });
  OpenUpload(path, [&](HWND window) { ASSERT_TRUE(Testing::Click(window, L"close_btn")); });
  // Lets any background work finish, so an upload started by mistake would already show.
  mt::WaitIdle();
  EXPECT_TRUE(mt::ServiceUploads().empty());
  // The sniff runs only when uploading, so it is never called here.
  EXPECT_EQ(m_platform.Count(PlatformCall::SniffMimeType), 0u);
}

TEST_F(UploadFileWndTest, AFileThatWentAwayIsNotSentAndTheUserIsTold) {
  const std::wstring path = m_folder / L"gone.txt";
  ASSERT_TRUE(test_support::WriteFileBytes(path, "soon gone"));
  OpenUpload(path, [&](HWND window) {
    // The file disappears after the window has opened, so the name and preview were read while it
    // still existed.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(Testing::Click(window, L"upload_btn"));
    EXPECT_TRUE(WaitFor([&] { return WindowOf(L"UploadFileWnd") == nullptr; })) << "closed";
  });
  mt::WaitIdle();
  EXPECT_TRUE(mt::ServiceUploads().empty());
  ASSERT_EQ(m_platform.Count(PlatformCall::MessageBox), 1u) << "the failure is told";
  EXPECT_EQ(m_platform.CallsOf(PlatformCall::MessageBox)[0].text, L"The file could not be uploaded.\ngone.txt");
  // The failure comes before the sniff, so the missing file is never read.
  EXPECT_EQ(m_platform.Count(PlatformCall::SniffMimeType), 0u);
}

}  // namespace
