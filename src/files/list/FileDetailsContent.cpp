// What the file details show once the entity has arrived: the file's
// particulars, its preview by kind, and its comments.

#include <algorithm>

#include "app/text/ServiceConstants.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/CachedImage.h"
#include "app/ui/MemberAvatar.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "files/FileAddresses.h"
#include "files/FilesMessages.h"
#include "files/FileTexts.h"
#include "files/list/FileDetailsWnd.h"
#include "files/list/ThumbnailBoxes.h"
#include "mireloom/Director.h"
#include "mireloom/Entity.h"
#include "mireloom/UserManager.h"

namespace mireloomwnd {

using namespace DuiLib;

namespace {

// Four spaces between the size and what follows it. With an extension of png, an image of "1.0KB"
// shows "1.0KB    PNG".
constexpr char kSizeGap[] = "    ";
// A comment row: the avatar's column, the gap before the texts, the heading's
// top gap and the room below the text; a row is never lower than the avatar's.
constexpr int kAvatarColumn = 42;
constexpr int kTextGap = 8;
constexpr int kHeadingTop = 4;
constexpr int kRowBottom = 6;
constexpr int kLowestRow = 45;
// Far beyond any comment, and far from overflowing the list's sums.
constexpr int kTallestRow = 1 << 20;

// Reads only the user cache. Callers treat a null result as an unknown user, with no name and an
// empty avatar key.
std::unique_ptr<mireloom::User> CachedUser(const std::string& uid) {
  return mireloom::UserManager::DefaultManager()->FetchUserFromCacheByUid(uid);
}

}  // namespace

void FileDetailsWnd::ShowEntityDetails(std::unique_ptr<mireloom::Entity> entity) {
  if (!entity) return;  // the panel keeps the skin's own content
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  const mireloom::Team* team = director ? director->current_team() : nullptr;
  // With no director or no current team, the address is built with an empty team id.
  m_downloadAddress = files::DownloadAddress(entity->entity_id(), team ? team->team_id() : std::string());
  ShowCreator(entity->creator_uid());
  const std::wstring title = Utf8ToWide(entity->title());
  if (m_fileNameLabel) {
    m_fileNameLabel->SetText(title.c_str());
    m_fileNameLabel->SetToolTip(title.c_str());
  }
  if (m_createTimeLabel) {
    m_createTimeLabel->SetText(files::FileDetailTimeText(entity->created_at()).c_str());
  }
  const std::string sizeText = FormatFileSize(entity->file_size());
  // Each kind picks its preview: a thumbnail for pictures, the text for documents and snippets,
  // and otherwise the icon of the file's type. The size text is formatted once above, and each
  // case adds its own tail to it.
  switch (entity->entity_type()) {
    case mireloom::Entity::kImage:
      ShowImagePreview(*entity, sizeText);
      break;
    case mireloom::Entity::kDocument:
      ShowTextPreview(*entity, sizeText + kSizeGap, L"file_type/file_type_document.png");
      break;
    case mireloom::Entity::kSnippet:
      ShowTextPreview(*entity, sizeText + kSizeGap + entity->snippet_type(), L"file_type/file_type_snippet.png");
      break;
    default:
      ShowFilePreview(*entity, sizeText);
      break;
  }
  // The count is kept, so AppendPostedComment can raise it by one without fetching the entity
  // again.
  m_commentCount = static_cast<int>(entity->comments().size());
  ShowCommentCount();
  // Rows are appended in the order the entity lists its comments.
  for (const auto& comment : entity->comments()) AppendCommentRow(*comment);
}

void FileDetailsWnd::ShowCreator(const std::string& creatorUid) {
  const std::unique_ptr<mireloom::User> creator = CachedUser(creatorUid);
  // An uncached creator gives an empty key, and the avatar is still shown with MemberPictureNamed
  // of that empty key.
  const std::string key = creator ? files::AvatarKey(creator->header_uri()) : std::string();
  auto* avatar = FindSkinControl<CButtonUI>(m_PaintManager, L"avatar_btn", L"Button");
  ShowMemberAvatar(GetHWND(), WM_FILE_AVATAR_DOWNLOADED, avatar, MemberPictureNamed(key));
  // When the creator is not cached, the author label keeps the skin's text.
  if (creator && m_authorLabel) m_authorLabel->SetText(Utf8ToWide(creator->display_name()).c_str());
}

void FileDetailsWnd::ShowImagePreview(const mireloom::Entity& entity, std::string sizeText) {
  // Pictures and other files show the download button; documents and snippets leave it as the skin
  // has it.
  if (m_downloadButton) m_downloadButton->SetVisible(true);
  SetSizeText(sizeText + kSizeGap + files::UpperAscii(entity.file_extension()));
  if (m_fileTypeButton) m_fileTypeButton->SetNormalImage(L"file_type/file_type_image.png");
  // Without the layout, the size and type icon are still set, but no thumbnail is made.
  if (!m_previewLayout) return;
  // The box gives the thumbnail's width and height within the panel, and the padding that places
  // it.
  const files::FittedBox box = files::DetailsThumbnailBox(entity.thumb_width(), entity.thumb_height());
  auto* thumbnail = new CButtonUI;
  // A click on the preview opens the picture in the viewer.
  thumbnail->SetName(kPreviewPictureName);
  // Kept for Notify, where a click on the preview opens the cached file under this key, titled
  // with this name.
  m_previewKey = files::DetailsThumbnailKey(entity.path(), entity.file_extension());
  m_previewTitle = Utf8ToWide(entity.title());
  thumbnail->SetFixedWidth(box.width);
  thumbnail->SetFixedHeight(box.height);
  thumbnail->SetPadding(box.padding);
  m_previewLayout->Add(thumbnail);
  // The image is fetched at the box's own size under m_previewKey. WM_FILE_IMAGE_DOWNLOADED is the
  // message passed for it, which HandleMessage hands to ReceiveDownloadedImage.
  ShowCachedImage(GetHWND(), WM_FILE_IMAGE_DOWNLOADED, thumbnail,
                  files::ThumbnailAddress(entity.path(), box.width, box.height), m_previewKey);
}

void FileDetailsWnd::ShowTextPreview(const mireloom::Entity& entity, const std::string& sizeText,
                                     const wchar_t* typeIcon) {
  SetSizeText(sizeText);
  if (m_fileTypeButton) m_fileTypeButton->SetNormalImage(typeIcon);
  if (!m_previewText) return;
  m_previewText->SetVisible(true);
  // Whatever the skin set, the text preview gets a fixed box 310 wide and 177 high, padded 10
  // pixels on the left.
  m_previewText->SetFixedHeight(177);
  m_previewText->SetFixedWidth(310);
  m_previewText->SetPadding({10, 0, 0, 0});
  m_previewText->SetText(Utf8ToWide(entity.content()).c_str());
}

void FileDetailsWnd::ShowFilePreview(const mireloom::Entity& entity, std::string sizeText) {
  if (m_downloadButton) m_downloadButton->SetVisible(true);
  // The icon is picked from the file's title. The same path serves the 100-pixel preview and the
  // small type button.
  const std::wstring icon = AnsiToWide(files::FileTypeIconPath(entity.title()));
  if (m_previewLayout) {
    auto* iconButton = new CButtonUI;
    iconButton->SetFixedWidth(100);
    iconButton->SetFixedHeight(100);
    iconButton->SetPadding({8, 10, 0, 0});
    iconButton->SetNormalImage(icon.c_str());
    // The layout itself is set to 300 by 120 with a one-pixel border, framing the icon.
    m_previewLayout->SetFixedHeight(120);
    m_previewLayout->SetFixedWidth(300);
    m_previewLayout->SetBorderSize(1);
    m_previewLayout->SetBorderColor(0xFFECEFF4);
    m_previewLayout->SetPadding({12, 12, 0, 0});
    m_previewLayout->Add(iconButton);
  }
  SetSizeText(sizeText + kSizeGap + files::UpperAscii(entity.file_extension()));
  if (m_fileTypeButton) m_fileTypeButton->SetNormalImage(icon.c_str());
}

void FileDetailsWnd::SetSizeText(const std::string& sizeText) {
  // The extension and the snippet type are the core library's UTF-8.
  if (m_fileSizeLabel) m_fileSizeLabel->SetText(Utf8ToWide(sizeText).c_str());
}

void FileDetailsWnd::ShowCommentCount() {
  if (m_commentCountLabel) m_commentCountLabel->SetText(std::to_wstring(m_commentCount).c_str());
}

void FileDetailsWnd::AppendCommentRow(const mireloom::Comment& comment) {
  // The author is the comment's creator; one who left the team has no name or avatar.
  const std::unique_ptr<mireloom::User> author = CachedUser(comment.creator_uid());
  const std::wstring name = author ? Utf8ToWide(author->display_name()) : std::wstring();
  const std::wstring heading = name + L"  " + files::FileTimeText(comment.created_at());
  auto* text = new CTextUI;
  // Markup is on for this text, so the content is escaped before it is set.
  text->SetShowHtml(true);
  // Whatever the comment says shows as written, not as markup.
  text->SetText(EscapeMarkup(Utf8ToWide(comment.content()).c_str()));
  // Rows for fetched comments get rounded avatar corners; AppendPostedComment passes false.
  AppendRow(author ? files::AvatarKey(author->header_uri()) : std::string(), heading, text, true);
}

void FileDetailsWnd::AppendRow(const std::string& avatarKey, const std::wstring& heading, CLabelUI* text,
                               bool roundAvatar) {
  // The row takes the text control as a child. With no comment list, the row is deleted at the end
  // instead of being added.
  auto* row = new CListContainerElementUI;
  auto* layout = new CHorizontalLayoutUI;
  row->Add(layout);
  auto* avatar = new CButtonUI;
  avatar->SetFixedWidth(32);
  avatar->SetFixedHeight(32);
  avatar->SetPadding({10, 8, 0, 0});
  if (roundAvatar) avatar->SetBorderRound({3, 3});
  layout->Add(avatar);
  auto* column = new CVerticalLayoutUI;
  layout->Add(column);
  auto* headingLabel = new CLabelUI;
  headingLabel->SetText(heading.c_str());
  headingLabel->SetTextColor(0xFFBCC6D6);
  headingLabel->SetFont(0);
  headingLabel->SetPadding({8, 4, 0, 0});
  column->Add(headingLabel);
  text->SetTextColor(0xFF2D3E50);
  // Fonts 0 and 1 are indices the skin defines: the smaller heading uses 0 and the comment text
  // uses 1.
  text->SetFont(1);
  text->SetPadding({kTextGap, 0, 0, 0});
  // A long comment wraps, and its row grows to hold it.
  text->SetTextStyle(DT_WORDBREAK | DT_LEFT | DT_TOP);
  text->SetTextPadding({0, 0, kTextGap, 0});
  text->SetMaxHeight(kTallestRow);
  column->Add(text);
  // Both maxima are lifted so the height rule's result is not capped.
  row->SetMaxHeight(kTallestRow);
  // The rule gets the row's width and returns its height. For example, at width 320 the text width
  // is 320-42-8=270. A 16-pixel heading and a 34-pixel text give 4+16+34+6=60. An empty text gives
  // 26, which is raised to 45.
  row->SetHeightRule([headingLabel, text](int width) {
    // Clamped at zero, so a very narrow row never measures with a negative width.
    const int textWidth = std::max(0, width - kAvatarColumn - kTextGap);
    const int height = kHeadingTop + headingLabel->EstimateSize({textWidth, 0}).cy +
                       text->EstimateSize({textWidth, 0}).cy + kRowBottom;
    return std::max(kLowestRow, height);
  });
  // A later avatar download is reported with WM_FILE_AVATAR_DOWNLOADED, which HandleMessage takes.
  ShowMemberAvatar(GetHWND(), WM_FILE_AVATAR_DOWNLOADED, avatar, MemberPictureNamed(avatarKey));
  if (m_commentList) {
    m_commentList->Add(row);
  } else {
    delete row;
  }
}

}  // namespace mireloomwnd
