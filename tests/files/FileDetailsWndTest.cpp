// The details of chn-files' entities: the picture with three comments (one
// by a member who left), posting with its read-back, a failed post, the
// download through the redirect, and the copy menu of a snippet's preview.

#include <gtest/gtest.h>

#include <memory>

#include "app/text/TextHelpers.h"
#include "duilib/testing.h"
#include "files/FilesMessages.h"
#include "FilesWindowTest.h"

namespace {

using namespace DuiLib;
using namespace files_test;

// Fixture for the details panel. Each test opens one entity and acts from inside the panel's loop,
// and the panel is closed when the script returns. The helpers below read the panel's controls and
// walk the controls of the comment list by position.
class FileDetailsWndTest : public FilesWindowTest {
 protected:
  void OpenDetails(const std::string& entityId, const std::function<void(HWND)>& script) {
    // The script runs inside the loop that ShowFileDetailsWnd starts. Capturing entityId by
    // reference holds because open() is called before OpenAndRun returns.
    OpenAndRun(
        WindowSlot::FileDetailsWnd, L"FileDetailsWnd",
        [&] { WindowManager::GetInstance()->ShowFileDetailsWnd(entityId, 600, 40, 680); }, script);
  }
  // Waits until the entity has filled the panel.
  static bool WaitForEntity(HWND window) {
    // The size label stays empty until the entity's reply has filled the panel. TextOf gives
    // "<missing>" for an absent label, which also ends the wait.
    return WaitFor([&] { return !TextOf(window, L"file_size_label").empty(); });
  }
  static CListUI* Comments(HWND window) { return ControlAs<CListUI>(window, L"comment_list", L"List"); }
  static CControlUI* Child(CControlUI* control, int index) {
    // A null control, or one that is not a container, gives null. Chained calls therefore stop at
    // null instead of dereferencing further.
    auto* container = control ? static_cast<CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
    return container ? container->GetItemAt(index) : nullptr;
  }
  // A comment row: its layout holds the avatar, then the heading above the text.
  static CControlUI* RowPart(HWND window, int row, int part) {
    // Part 0 is the layout's first child, the avatar. Part n (n ≥ 1) is child n−1 of the layout's
    // second child, so 1 is the heading and 2 is the text. For example, RowPart(w, 3, 2) is
    // Child(Child(layout, 1), 1).
    CControlUI* layout = Child(Comments(window)->GetItemAt(row), 0);
    return part == 0 ? Child(layout, 0) : Child(Child(layout, 1), part - 1);
  }
  static std::wstring RowText(HWND window, int row, int part) {
    CControlUI* control = RowPart(window, row, part);
    return control ? control->GetText().GetData() : L"<none>";
  }
  static std::wstring AvatarOf(HWND window, int row) {
    auto* avatar = static_cast<CButtonUI*>(RowPart(window, row, 0)->GetInterface(L"Button"));
    // The button's normal image stays empty until the avatar picture has been fetched and set.
    return avatar->GetNormalImage().GetData();
  }
  static void TypeComment(HWND window, const wchar_t* text) {
    ASSERT_TRUE(Testing::TypeText(window, L"comment_edit", text));
  }
};

TEST_F(FileDetailsWndTest, APictureWithItsCommentsAndAMemberWhoLeft) {
  OpenDetails("ent-img-wide", [&](HWND window) {
    ASSERT_TRUE(WaitForEntity(window));
    EXPECT_EQ(TextOf(window, L"file_name_label"), L"截图.png");
    EXPECT_EQ(TextOf(window, L"author_label"), L"周一鸣");
    EXPECT_EQ(TextOf(window, L"file_size_label"), L"12.0KB    PNG");
    EXPECT_TRUE(Control(window, L"download_btn")->IsVisible());
    EXPECT_EQ(TextOf(window, L"comment_number_label"), L"3");
    ASSERT_EQ(Comments(window)->GetCount(), 3);
    // The heading starts with the author's name followed by two spaces, so five characters cover
    // "周一鸣" and the gap.
    EXPECT_EQ(RowText(window, 0, 1).substr(0, 5), L"周一鸣  ");
    EXPECT_EQ(RowText(window, 2, 1).substr(0, 2), L"  ") << "the member who left has no name";
    EXPECT_EQ(RowText(window, 2, 2), L"同意。");
    EXPECT_EQ(AvatarOf(window, 2), L"") << "and no avatar";
    EXPECT_TRUE(WaitFor([&] { return !AvatarOf(window, 1).empty(); })) << "lin's avatar arrives";

    auto* preview = ControlAs<CContainerUI>(window, L"entity_preview_layout", L"Container");
    // The thumbnail is the last child of the preview layout, so its index is one less than the
    // count.
    CControlUI* thumbnail = preview->GetItemAt(preview->GetCount() - 1);
    EXPECT_EQ(thumbnail->GetFixedWidth(), 300);
    EXPECT_EQ(thumbnail->GetFixedHeight(), 75);
    EXPECT_EQ(thumbnail->GetPadding().top, 51);
    // The result is not asserted. The wait only lets the thumbnail image arrive before the
    // screenshot.
    WaitFor([&] { return !static_cast<CButtonUI*>(thumbnail->GetInterface(L"Button"))->GetNormalImage().IsEmpty(); });
    Screenshot(window, L"file_details_image");

    // The preview opens the picture in the viewer, whose loop runs inside the click.
    auto viewerShown = std::make_shared<bool>(false);
    // This task runs in the viewer's loop, nested inside the click below. It records whether the
    // viewer appeared and then closes it, which lets the click return.
    Testing::PostToLoop([viewerShown] {
      *viewerShown = Testing::WaitForWindow(L"ImageViewerWnd", nullptr, 5000) != nullptr;
      WindowManager::GetInstance()->CloseImageViewerWnd();
    });
    ASSERT_TRUE(Testing::Click(window, L"preview_picture"));
    EXPECT_TRUE(WaitFor([viewerShown] { return *viewerShown; })) << "the preview opened no viewer";
  });
}

// A comment longer than the panel is wide wraps, and its row grows to hold it.
TEST_F(FileDetailsWndTest, APostIsReadBackAndItsRowShowsTheTextThatWasPosted) {
  // The braces, the tag and the length check three things. The row shows the text exactly as
  // typed, unformatted, and the comment is long enough to wrap.
  const std::wstring posted = L"看起来不错 {ok} <b> but the legend of the second chart still overlaps its axis labels";
  // Every PostComment call is held until Release, so the test can act while the post is pending.
  mt::Script("CommentManager::PostComment").Hold();
  OpenDetails("ent-img-wide", [&](HWND window) {
    ASSERT_TRUE(WaitForEntity(window));
    TypeComment(window, posted.c_str());
    ASSERT_TRUE(Testing::Click(window, L"send_comment_btn"));
    const int post = mt::WaitForHeld("CommentManager::PostComment");
    ASSERT_NE(post, 0);
    // The edit is cleared as soon as the post is sent, before any reply.
    EXPECT_EQ(TextOf(window, L"comment_edit"), L"");
    TypeComment(window, L"next");  // typed while the post is on its way
    ASSERT_TRUE(mt::Release(post));
    // Four rows means the three comments already there plus the new one.
    ASSERT_TRUE(WaitFor([&] { return Comments(window)->GetCount() == 4; }));
    EXPECT_EQ(RowText(window, 3, 2), posted);
    EXPECT_EQ(RowText(window, 3, 1).substr(0, 5), L"周一鸣  ");
    // Text typed while the post was pending survives the reply.
    EXPECT_EQ(TextOf(window, L"comment_edit"), L"next");
    EXPECT_EQ(TextOf(window, L"comment_number_label"), L"4");
    // The new row has no position until layout has run.
    ASSERT_TRUE(WaitFor([&] { return RowPart(window, 3, 2)->GetPos().right > 0; }));
    const RECT row = Comments(window)->GetItemAt(3)->GetPos();
    const RECT text = RowPart(window, 3, 2)->GetPos();
    // Row 0's text is taken as one line, and its height is the unit used for the wrap check.
    const int lineHeight = RowPart(window, 0, 2)->GetPos().bottom - RowPart(window, 0, 2)->GetPos().top;
    EXPECT_GE(text.bottom - text.top, 2 * lineHeight) << "the long comment wraps";
    EXPECT_LE(text.bottom, row.bottom) << "and its row holds it";
    EXPECT_LE(text.right, Comments(window)->GetPos().right);
    Screenshot(window, L"file_details_posted");
  });
  // After the panel has closed, the service itself holds the comment. It is stored in UTF-8 and
  // credited to the signed-in user.
  const auto comments = mt::ServiceComments("ent-img-wide");
  ASSERT_EQ(comments.size(), 4u);
  EXPECT_EQ(comments.back().content, WideToUtf8(posted));
  EXPECT_EQ(comments.back().creator_uid, "usr-zhou");
}

TEST_F(FileDetailsWndTest, AFailedPostPutsTheTextBack) {
  // The post is answered with status 500.
  mt::Script("CommentManager::PostComment").Fail(500);
  OpenDetails("ent-minutes", [&](HWND window) {
    ASSERT_TRUE(WaitForEntity(window));
    TypeComment(window, L"第三条也要跟进");
    ASSERT_TRUE(Testing::Click(window, L"send_comment_btn"));
    // After the failure the typed text returns to the edit. The list and the count stay at the
    // entity's single comment.
    EXPECT_TRUE(WaitFor([&] { return TextOf(window, L"comment_edit") == L"第三条也要跟进"; }));
    EXPECT_EQ(Comments(window)->GetCount(), 1);
    EXPECT_EQ(TextOf(window, L"comment_number_label"), L"1");
  });
  // The service still has only the original comment.
  EXPECT_EQ(mt::ServiceComments("ent-minutes").size(), 1u);
}

TEST_F(FileDetailsWndTest, DownloadOpensWhereTheFilesAddressLeads) {
  mt::Script("EntityManager::GetEntityById").Hold();
  OpenDetails("ent-file-pdf", [&](HWND window) {
    const int entity = mt::WaitForHeld("EntityManager::GetEntityById");
    // The notify is raised while the entity is still held, so the panel has no address yet. The
    // single redirect request counted below shows that this early click fetched nothing.
    Testing::RaiseNotify(window, L"download_btn", L"click");  // before the entity: no address yet
    ASSERT_TRUE(mt::Release(entity));
    ASSERT_TRUE(WaitForEntity(window));
    EXPECT_EQ(TextOf(window, L"file_size_label"), L"240.0KB    PDF");
    ASSERT_TRUE(Testing::Click(window, L"download_btn"));
    ASSERT_TRUE(WaitFor([&] { return m_platform.Count(PlatformCall::ShellOpen) == 1; }));
  });
  const std::wstring opened = m_platform.CallsOf(PlatformCall::ShellOpen)[0].text;
  // rfind with position 0 is a prefix check, so the opened address must begin with the files host.
  EXPECT_EQ(opened.rfind(L"https://files.corvanel.test/", 0), 0u) << opened.c_str();
  EXPECT_EQ(opened.substr(opened.size() - 4), L".pdf");
  int redirects = 0;
  for (const auto& request : mt::HttpRequests()) {
    if (request.url == "https://files.corvanel.test/entities/ent-file-pdf/from-s3?team_id=team-demo") ++redirects;
  }
  // Only the click after the entity arrived asked for the redirect.
  EXPECT_EQ(redirects, 1) << "one download, asked for once the entity had arrived";
}

TEST_F(FileDetailsWndTest, TheSnippetPreviewCopiesOnlyWhenTheCopyItemIsChosen) {
  OpenDetails("ent-snip-cpp", [&](HWND window) {
    ASSERT_TRUE(WaitForEntity(window));
    EXPECT_EQ(TextOf(window, L"file_size_label"), L"79Bytes    cpp");
    auto* preview = ControlAs<CRichEditUI>(window, L"snippet_doc_richedit", L"RichEdit");
    ASSERT_TRUE(preview->IsVisible());
    EXPECT_NE(std::wstring(preview->GetText().GetData()).find(L"int main()"), std::wstring::npos);
    Screenshot(window, L"file_details_snippet");

    SetClipboard(window, L"before");
    // Clicking first places the caret in the preview, so the select-all below applies to it.
    ASSERT_TRUE(Testing::Click(window, L"snippet_doc_richedit"));  // the selection starts here
    preview->SetSel(0, -1);
    // Menu command 0 stands for a dismissed menu, so the clipboard must keep "before".
    m_platform.SetMenuCommand(0);  // dismissed
    ASSERT_TRUE(Testing::RightClick(window, L"snippet_doc_richedit"));
    EXPECT_EQ(ClipboardText(window), L"before");
    m_platform.SetMenuCommand(mireloomwnd::kCopyMenuCommand);
    ASSERT_TRUE(Testing::RightClick(window, L"snippet_doc_richedit"));
    EXPECT_NE(ClipboardText(window).find(L"int main()"), std::wstring::npos);
    EXPECT_EQ(m_platform.Count(PlatformCall::TrackPopupMenu), 2u);
    // TPM_RETURNCMD makes the menu return the chosen command instead of posting it. That is how
    // the command set above reaches the panel.
    EXPECT_EQ(m_platform.CallsOf(PlatformCall::TrackPopupMenu)[0].flags & TPM_RETURNCMD, UINT(TPM_RETURNCMD));
  });
}

TEST_F(FileDetailsWndTest, AnEntityArrivingAfterThePanelClosedIsDropped) {
  mt::Script("EntityManager::GetEntityById").Hold();
  int held = 0;
  // The panel closes while the entity request is still held. The reply is released only after the
  // panel has gone.
  OpenDetails("ent-img-wide", [&](HWND) { held = mt::WaitForHeld("EntityManager::GetEntityById"); });
  ASSERT_TRUE(mt::Release(held));
  mt::WaitIdle();
  // Pumping delivers the late reply to the closed panel. TearDown then checks that every slot is
  // empty and that no controls are left alive.
  Testing::PumpPending();
}

}  // namespace
