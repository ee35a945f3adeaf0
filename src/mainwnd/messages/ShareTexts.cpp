/*
 * Builds the strings that share items show and link to: thumbnail sizes and addresses, cache keys,
 * control names, download addresses, share titles, comment lines and mail notices. Each function
 * stands alone, and MessageView calls them while it builds an item. Localized labels and names a
 * sender chose are passed through EscapeText, or become the display text of MakeLinkMarkup, so
 * they are never read as markup. Only ServiceShareTitle asks the message formatter anything, and
 * only to decide whether an address becomes a link.
 */
#include "mainwnd/messages/ShareTexts.h"

#include "app/storage/FileHelpers.h"
#include "app/text/MessageMarkup.h"
#include "app/text/ServiceConstants.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "mireloom/MessageFormatter.h"

namespace messageview {

namespace {

// The longer side of every measured thumbnail; the view's plain tile uses the same 120.
constexpr int kThumbnailSide = 120;

}  // namespace

ThumbnailSize ThumbnailSizeOf(int thumb_width, int thumb_height) {
  // A zero or negative side gives {} (0 x 0), which the image item takes as "no thumbnail".
  if (thumb_width <= 0 || thumb_height <= 0) return {};
  // 64-bit products: a huge side must not overflow into a negative size.
  if (thumb_width > thumb_height) {
    // 64-bit math keeps the product from overflowing. For example, 400 x 200 gives {120,
    // 200*120/400} = 120 x 60.
    return {kThumbnailSide, static_cast<int>(int64_t{thumb_height} * kThumbnailSide / thumb_width)};
  }
  // Equal sides take this branch too: 200 x 200 gives 120 x 120, and 100 x 300 gives 40 x 120.
  return {static_cast<int>(int64_t{thumb_width} * kThumbnailSide / thumb_height), kThumbnailSide};
}

std::string ThumbnailAddress(const std::string& path, const std::string& extension, ThumbnailSize size) {
  return "https://" + FileHost + "/thumb/" + path + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height) + (extension == "gif" ? ".gif" : ".png");
}

std::string ThumbnailCacheKey(const std::string& path, const std::string& extension) {
  return path + "." + extension;
}

std::wstring ImageItemNameFor(const std::string& cache_key) { return L"image_" + Utf8ToWide(cache_key); }

std::wstring SnippetItemNameFor(const std::string& entity_id) { return L"snippet_" + Utf8ToWide(entity_id); }

std::wstring FileItemNameFor(const std::string& entity_id) { return L"file_" + Utf8ToWide(entity_id); }

std::string ShareDownloadAddress(const std::string& entity_id, const std::string& team_id) {
  return FileEntitiesUrl + entity_id + "/from-s3?team_id=" + team_id;
}

std::string ShareNamePart(const std::string& content) {
  const size_t colon = content.find(':');
  // "x: a.png" gives " a.png" with its leading space, because only the colon is cut. Only the
  // first colon splits, so "x: a:b" gives " a:b".
  return colon == std::string::npos ? content : content.substr(colon + 1);
}

std::wstring ShareTitle(const std::string& download_address, const std::string& content) {
  // The name goes in as the link's display text, not as markup of its own.
  return EscapeText(LocalizedText("ShareFileTitle")) + L" " +
         MakeLinkMarkup(download_address, ShareNamePart(content), kLinkAddress);
}

std::wstring FileIconImage(const std::wstring& content) {
  const std::string icon = GetFileTypeIcon(WideToUtf8(content));
  // An empty result from GetFileTypeIcon means the type has no icon, so kDefaultFileIcon is used.
  return icon.empty() ? std::wstring(kDefaultFileIcon) : Utf8ToWide(icon);
}

std::string CommentFileAddress(const std::string& path, const std::string& extension) {
  return "https://" + FileHost + "/" + path + "." + extension;
}

std::wstring CommentText(const std::string& file_address, const std::string& file_name,
                         const std::wstring& body_markup) {
  return EscapeText(LocalizedText("CommentedOn")) + L" " + MakeLinkMarkup(file_address, file_name, kLinkAddress) + L"\n" + body_markup;
}

std::wstring ServiceShareTitle(const std::string& public_url) {
  const std::string bracketed = "[" + public_url + "]";
  // The bracketed address is parsed, and it becomes a link only if exactly one piece comes back,
  // that piece is a link spanning the whole bracketed text, and its target equals public_url.
  const auto pieces = mireloom::MessageFormatter::SharedFormatter()->ReadFormattedMessage(bracketed);
  const bool wholeAddress = pieces.size() == 1 &&
                            pieces[0]->checking_type() == mireloom::MessageCheckingResult::kLink &&
                            pieces[0]->formatted_str() == bracketed && pieces[0]->GetLink() == public_url;
  // Otherwise the brackets and address are shown escaped, as plain text.
  return wholeAddress ? MakeLinkMarkup(public_url, public_url, kLinkAddress) : EscapeText(Utf8ToWide(bracketed));
}

std::wstring MailHeading() { return FormatMessageText(LookupText("MailHeading")); }

std::string MailAddress(const std::string& team_subdomain, const std::string& entity_id) {
  return "https://" + TeamHost(team_subdomain) + "/files/" + entity_id;
}

std::wstring MailBody(const std::string& mail_address, const std::string& subject, const std::string& from) {
  // A link without a text shows its address, as the formatter's would.
  const std::string shown = subject.empty() ? mail_address : subject;
  // The "MailFrom" label and the sender are joined first and escaped together, so the sender is
  // plain text.
  return EscapeText(LocalizedText("MailSubject")) + MakeLinkMarkup(mail_address, shown, kLinkAddress) + L"\n" +
         EscapeText(LocalizedText("MailFrom") + Utf8ToWide(from));
}

}  // namespace messageview
