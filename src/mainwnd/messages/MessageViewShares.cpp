// Messages that are not texts or cards: notices, shared pictures, files and
// snippets, comments on files, mail notices, and the notice for kinds the
// client does not show. A share names its controls so that a click finds
// what to open (see MessageItemNames.h).

#include "mainwnd/messages/MessageView.h"

#include "app/text/MessageMarkup.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/CachedImage.h"
#include "mainwnd/MainWndMessages.h"
#include "mainwnd/messages/MessageControls.h"
#include "mainwnd/messages/MessageLayout.h"
#include "mainwnd/messages/ShareTexts.h"
#include "mireloom/Director.h"
#include "mireloom/Entity.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

using namespace DuiLib;
using namespace messagecontrols;

namespace {

constexpr DWORD kNoticeColor = 0xFFCDC9C9;
constexpr DWORD kShareTitleColor = 0xFFB2B2B2;
constexpr SIZE kPictureRound = {3, 3};
constexpr RECT kPicturePadding = {14, 6, 0, 0};
constexpr int kPlainTile = 120;
constexpr DWORD kPlainTileColor = 0xFFF2F3F5;
// The type icon is drawn in the box from 20 to 100 on each axis, centered in the 120-pixel tile.
constexpr wchar_t kPlainTileImage[] = L"file='file_type/file_type_image.png' dest='20,20,100,100'";
constexpr int kFileIconSide = 80;
constexpr RECT kFileIconPadding = {5, 6, 0, 0};
constexpr RECT kSnippetIconPadding = {14, 6, 0, 0};
constexpr RECT kMailHeadingPadding = {14, 3, 0, 0};
constexpr DWORD kMailBarColor = 0xFF51BCB6;

// Null when there is no default director. Callers then fall back to empty strings.
const mireloom::Team* CurrentTeam() {
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  return director ? director->current_team() : nullptr;
}

// With no team, ShareDownloadAddress(id, "") ends in "from-s3?team_id=" with no value.
std::string CurrentTeamId() {
  const mireloom::Team* team = CurrentTeam();
  return team ? team->team_id() : std::string();
}

// The title and the picture of a share lead to the same place.
void NameShareControl(CControlUI* control, const std::wstring& name, const std::string& downloadAddress,
                      const std::wstring& tooltip) {
  // The user data carries the download address in wide form, and the tooltip is set on the same
  // control.
  control->SetName(name.c_str());
  control->SetUserData(Utf8ToWide(downloadAddress).c_str());
  control->SetToolTip(tooltip.c_str());
}

// Adds an 80 x 80 rounded button showing the given image and returns it. A file share names it; a
// snippet share leaves it unnamed.
CButtonUI* AddFileIcon(CContainerUI* column, const std::wstring& image, RECT padding) {
  auto* icon = new CButtonUI;
  column->Add(icon);
  icon->SetFixedWidth(kFileIconSide);
  icon->SetFixedHeight(kFileIconSide);
  icon->SetBorderRound(kPictureRound);
  icon->SetPadding(padding);
  icon->SetNormalImage(image.c_str());
  return icon;
}

// Files and snippets: the title over an icon.
void FollowFileTitle(CListContainerElementUI* item, CTextUI* title) {
  // On each view width, the title's estimated height at that width goes into FileItemHeight to set
  // the item's height.
  FollowViewWidth(item, [title](int width) { return messageview::FileItemHeight(EstimatedHeight(title, width)); });
}

}  // namespace

void CMessageView::AddNoticeMessage(const mireloom::Message& message) {
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  // A null column means no item was added, so the message shows nothing.
  if (!column) return;
  // The content is formatted as markup and drawn in the notice colour.
  CTextUI* notice = AddText(column, kMessageFont, messageview::FormatMessageText(message.content()), kTextPadding);
  notice->SetTextColor(kNoticeColor);
  FollowText(item, notice);
}

void CMessageView::AddUnsupportedMessage(const mireloom::Message& message) {
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  // markup=false: the localized text is shown as written.
  FollowText(item, AddText(column, kMessageFont, LocalizedText(messageview::kUnsupportedKey).c_str(), kTextPadding,
                           /*markup=*/false));
}

void CMessageView::AddImageMessage(const mireloom::Message& message) {
  mireloom::Entity entity;
  // An entity that fails to parse drops the whole message. Comments behave differently and still
  // show.
  if (!entity.InitWithJsonOrDie(message.entity_json())) return;
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  // A 400 x 200 thumbnail gives 120 x 60. Either side 0 gives 0 x 0, and then the 120 x 120 plain
  // tile below.
  const messageview::ThumbnailSize measured =
      messageview::ThumbnailSizeOf(entity.thumb_width(), entity.thumb_height());
  // A picture the service did not measure (one too large to, say) has no
  // thumbnail to ask for: a plain tile stands in its place, and opens it.
  const bool hasThumbnail = measured.width > 0 && measured.height > 0;
  const messageview::ThumbnailSize size = hasThumbnail ? measured : messageview::ThumbnailSize{kPlainTile, kPlainTile};
  // For the plain tile this address is built at 120 x 120 but never fetched.
  const std::string thumbnail = messageview::ThumbnailAddress(entity.path(), entity.file_extension(), size);
  // path + "." + extension. It keys the download cache and also names the title and picture
  // ("image_" + key).
  const std::string key = messageview::ThumbnailCacheKey(entity.path(), entity.file_extension());
  const std::string download = messageview::ShareDownloadAddress(entity.entity_id(), CurrentTeamId());
  if (hasThumbnail) quennet::log_event("Thumb URL is %s, local path is %s", thumbnail.c_str(), key.c_str());
  const std::wstring name = messageview::ImageItemNameFor(key);
  // The name part of the content, e.g. "x: a.png" gives " a.png".
  const std::wstring tooltip = Utf8ToWide(messageview::ShareNamePart(message.content()));

  CTextUI* title = AddText(column, kMessageFont, messageview::ShareTitle(download, message.content()), kTextPadding);
  title->SetTextColor(kShareTitleColor);
  NameShareControl(title, name, download, tooltip);
  auto* picture = new CButtonUI;
  column->Add(picture);
  NameShareControl(picture, name, download, tooltip);
  picture->SetBorderRound(kPictureRound);
  picture->SetPadding(kPicturePadding);
  // The button takes the thumbnail's scaled size, e.g. 120 x 60, or the tile's 120 x 120.
  picture->SetFixedHeight(size.height);
  picture->SetFixedWidth(size.width);
  // A plain tile until the thumbnail covers it, and for good when none comes
  // (an address that answers 404, a cache that cannot be written).
  picture->SetBkColor(kPlainTileColor);
  // Without a thumbnail the tile image stays for good and no download starts.
  if (!hasThumbnail) {
    picture->SetNormalImage(kPlainTileImage);
  } else {
    // The callback captures no this: it carries the window handle, the raw button pointer, the
    // button's lifetime token and this view's conversation id, so the result can be checked
    // against the button even if it was destroyed meanwhile.
    ShowCachedImage(picture, thumbnail, key,
                    [window = m_window.GetHWND(), picture, alive = picture->GetLifetimeToken(),
                     session = m_conversationId](const std::string& path) {
                      OnChatImageDownloaded(window, picture, alive, session, path);
                    });
  }
  // Item height comes from the title's estimated height at that width plus the thumbnail height,
  // e.g. 60 for a 400 x 200 picture.
  FollowViewWidth(item, [title, thumbnailHeight = size.height](int width) {
    return messageview::ImageItemHeight(EstimatedHeight(title, width), thumbnailHeight);
  });
}

void CMessageView::OnChatImageDownloaded(HWND window, CControlUI* button, std::weak_ptr<void> buttonAlive,
                                    const std::string& sessionId, const std::string& localPath) {
  // Hands the path to SendDownloadedImage under WM_CHAT_IMAGE_DOWNLOADED, moving the lifetime
  // token along.
  SendDownloadedImage(window, WM_CHAT_IMAGE_DOWNLOADED, button, std::move(buttonAlive), sessionId, localPath);
}

void CMessageView::AddFileMessage(const mireloom::Message& message) {
  mireloom::Entity entity;
  // A file whose entity fails to parse adds no item.
  if (!entity.InitWithJsonOrDie(message.entity_json())) return;
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  const std::string download = messageview::ShareDownloadAddress(entity.entity_id(), CurrentTeamId());
  CTextUI* title = AddText(column, kMessageFont, messageview::ShareTitle(download, message.content()), kTextPadding);
  title->SetTextColor(kShareTitleColor);
  // The title's link and the icon both open the file's details.
  const std::wstring name = messageview::FileItemNameFor(entity.entity_id());
  title->SetName(name.c_str());
  // The icon is chosen by the content's extension, or the default icon. Unlike an image share, no
  // user data or tooltip is set.
  AddFileIcon(column, messageview::FileIconImage(Utf8ToWide(message.content())), kFileIconPadding)->SetName(name.c_str());
  FollowFileTitle(item, title);
}

void CMessageView::AddSnippetMessage(const mireloom::Message& message) {
  mireloom::Entity entity;
  if (!entity.InitWithJsonOrDie(message.entity_json())) return;
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  const std::string download = messageview::ShareDownloadAddress(entity.entity_id(), CurrentTeamId());
  CTextUI* title = AddText(column, kMessageFont, messageview::ShareTitle(download, message.content()), kTextPadding);
  title->SetTextColor(kShareTitleColor);
  // Only the title carries the snippet name; the icon added next is unnamed.
  title->SetName(messageview::SnippetItemNameFor(entity.entity_id()).c_str());
  AddFileIcon(column, messageview::kSnippetFileIcon, kSnippetIconPadding);
  FollowFileTitle(item, title);
}

void CMessageView::AddCommentMessage(const mireloom::Message& message) {
  // A comment shows even when its file cannot be read.
  mireloom::Entity entity;
  (void)entity.InitWithJsonOrDie(message.entity_json());
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  // "CommentedOn" label, a link to FileHost/path.extension showing the entity's title, a line
  // break, then the formatted comment.
  const std::wstring text =
      messageview::CommentText(messageview::CommentFileAddress(entity.path(), entity.file_extension()),
                               entity.title(),
                               messageview::FormatMessageText(message.content()));
  FollowText(item, AddText(column, kMessageFont, text, kTextPadding));
}

void CMessageView::AddMailMessage(const mireloom::Message& message) {
  mireloom::Entity entity;
  // A mail whose entity fails to parse adds no item.
  if (!entity.InitWithJsonOrDie(message.entity_json())) return;
  CListContainerElementUI* item = nullptr;
  CVerticalLayoutUI* column = AppendMessageItem(message, &item);
  if (!column) return;
  CTextUI* heading = AddText(column, kLinkFont, messageview::MailHeading(), kMailHeadingPadding);
  const mireloom::Team* team = CurrentTeam();
  // An empty subdomain is passed when no team is current.
  const std::string address = messageview::MailAddress(team ? team->team_subdomain() : std::string(), entity.entity_id());
  // The heading and a quoted body with a bar in the mail colour are sized together.
  FollowBarredText(item, heading,
                   AddQuotedText(column, kMailBarColor, messageview::MailBody(address, entity.subject(), entity.from())));
}

}  // namespace mireloomwnd
