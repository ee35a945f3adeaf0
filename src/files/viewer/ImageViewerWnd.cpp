/*
 * Runs a window that shows one picture from a list of local paths, fitted to the primary work
 * area, and lets the user zoom, turn, drag, page through and save it. SetImageList must come
 * before Open, because Open reads the list and the current index to show the cached picture at
 * once. FetchPicture then resolves the service address and downloads the picture into the cache
 * off the user-interface thread; the result returns through a post tied to m_guard's token, so it
 * is dropped once the viewer is gone. Mouse handlers share m_buttonDown, m_pictureDrag and the
 * press and last points across down, move and up messages. SaveAs asks for a path and hands the
 * download to a detached thread that reports failures back through the user-interface thread.
 */
#include "files/viewer/ImageViewerWnd.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/frame/WindowManager.h"
#include "app/storage/DownloadCache.h"
#include "app/storage/UserFolders.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/PlatformSeam.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "duilib/ImageFiles.h"
#include "files/FilesMessages.h"
#include "files/UploadLogic.h"
#include "files/viewer/SavedImageDownloads.h"
#include "files/viewer/UUCenterUI.h"
#include "quennet/EventLog.h"

using namespace DuiLib;
using mireloomwnd::kZoomBadgeMs;
using mireloomwnd::kZoomBadgeTimer;

namespace {

// Without OFN_NOCHANGEDIR the dialog leaves the working directory in the
// folder the picture was saved to.
constexpr DWORD kSaveDialogFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
// How close to a bottom corner the page buttons of a maximised viewer appear.
constexpr int kCornerReach = 100;

// The primary monitor's work area, which bounds the client size.
SIZE GetPrimaryWorkAreaSize() {
  // Only cbSize is set by hand; GetMonitorInfoW fills the rest, including the work area that
  // excludes the taskbar.
  MONITORINFO info = {sizeof info};
  GetMonitorInfoW(MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTOPRIMARY), &info);
  // A work area from (0,0) to (1920,1040) gives 1920 x 1040.
  return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

// Changes the visibility only when it differs: every change lays the window out again.
void SetShown(CControlUI* control, bool shown) {
  // A null control is ignored, so a control the skin does not define costs nothing here.
  if (control && control->IsSelfVisible() != shown) control->SetVisible(shown);
}

// The picture itself is cached apart from its thumbnail, under the
// thumbnail's own name.
std::string PictureCacheKey(const std::wstring& thumbnailPath) {
  // Both slash kinds count as separators, so "C:\cache/ab.png" splits before "ab.png".
  const size_t separator = thumbnailPath.find_last_of(L"\\/");
  // For "C:\cache\ab12.png" the key is "picture-ab12.png"; a path with no separator is used whole.
  return "picture-" + WideToUtf8(separator == std::wstring::npos ? thumbnailPath : thumbnailPath.substr(separator + 1));
}

void LogFetchFailure(const std::string& reason) {
  quennet::log_error("The picture itself could not be fetched (%s): the thumbnail stays", reason.c_str());
}

// From any thread: a message box over the main window names the file not saved.
void TellSaveFailed(const std::wstring& path) {
  // The path is captured by value because the caller may be a download thread whose string is gone
  // by the time the post runs.
  CUiThread::Post([path] {
    // The box is owned by the main window rather than the viewer, which may already be closed when
    // a background save fails.
    const HWND main = mireloomwnd::WindowManager::GetInstance()->FindParent(mireloomwnd::ParentKind::MainWindow);
    Platform().ShowMessageBox(main, LocalizedText("SavePictureFailed") + L"\n" + path, LocalizedText("SaveAsLabel"),
                              MB_OK | MB_ICONWARNING);
  });
}

bool PointIn(const CControlUI* control, POINT point) {
  // A hidden control never counts as hit, so a hidden toolbar or list panel does not block a drag.
  if (!control || !control->IsVisible()) return false;
  const RECT rect = control->GetPos();
  return PtInRect(&rect, point) != FALSE;
}

}  // namespace

ImageViewerWnd::ImageViewerWnd() {
  const SIZE workArea = GetPrimaryWorkAreaSize();
  // The client is kept 10 pixels short in each direction: a 1920 x 1040 work area allows at most
  // 1910 x 1030.
  m_maximumClient = {workArea.cx - 10, workArea.cy - 10};
}

ImageViewerWnd::~ImageViewerWnd() = default;

CDuiString ImageViewerWnd::GetSkinFolder() { return mireloomwnd::SkinFolder(); }

CControlUI* ImageViewerWnd::CreateControl(LPCTSTR pstrClass) {
  // Only the skin class "UUCenter" maps to the picture control; a null or other class name goes to
  // the base factory.
  if (pstrClass && wcscmp(pstrClass, L"UUCenter") == 0) return new CUUCenterUI;
  return WindowImplBase::CreateControl(pstrClass);
}

LRESULT ImageViewerWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return mireloomwnd::CreateWithShadow(*this, m_shadow, uMsg, wParam, lParam, bHandled);
}

void ImageViewerWnd::InitWindow() {
  using mireloomwnd::TextTarget;
  mireloomwnd::ApplyTexts(m_PaintManager, {{L"closeBtn", "CloseTips", TextTarget::ToolTip},
                                           {L"amplifybtn", "AmplifyBtn", TextTarget::ToolTip},
                                           {L"reducebtn", "ReduceBtn", TextTarget::ToolTip},
                                           {L"rotationbtn", "RotateBtn", TextTarget::ToolTip},
                                           {L"saveasbtn", "SaveImageBtn", TextTarget::ToolTip}});
  // Control pointers are looked up once here; the code that uses them checks each for null.
  FindControls();
  WindowImplBase::InitWindow();
}

void ImageViewerWnd::FindControls() {
  using mireloomwnd::FindSkinControl;
  m_picture = FindSkinControl<CUUCenterUI>(m_PaintManager, L"imgpanel", L"UUCenter");
  m_backgroundPanel = FindSkinControl<CControlUI>(m_PaintManager, L"bkpanel", L"Control");
  m_toolbar = FindSkinControl<CControlUI>(m_PaintManager, L"toolbar", L"Control");
  m_bottomListPanel = FindSkinControl<CControlUI>(m_PaintManager, L"bottomlistpanel", L"Control");
  m_zoomBadge = FindSkinControl<CControlUI>(m_PaintManager, L"transfernumber", L"Control");
  m_zoomLabel = FindSkinControl<CControlUI>(m_PaintManager, L"numberlabel", L"Control");
  m_fullScreenCloseButton = FindSkinControl<CControlUI>(m_PaintManager, L"fullscreenclosebtn", L"Control");
  m_previousButton = FindSkinControl<CControlUI>(m_PaintManager, L"leftbtn", L"Control");
  m_fullScreenPreviousButton = FindSkinControl<CControlUI>(m_PaintManager, L"fullscreenleftbtn", L"Control");
  m_nextButton = FindSkinControl<CControlUI>(m_PaintManager, L"rightbtn", L"Control");
  m_fullScreenNextButton = FindSkinControl<CControlUI>(m_PaintManager, L"fullscreenrightbtn", L"Control");
  m_pageUpButton = FindSkinControl<CControlUI>(m_PaintManager, L"uppagebtn", L"Control");
  m_pageDownButton = FindSkinControl<CControlUI>(m_PaintManager, L"downpagebtn", L"Control");
  m_noticeBar = FindSkinControl<CControlUI>(m_PaintManager, L"picture_notice_bar", L"Control");
  m_notice = FindSkinControl<CControlUI>(m_PaintManager, L"picture_notice", L"Control");
  m_missingTile = FindSkinControl<CControlUI>(m_PaintManager, L"picture_missing_tile", L"Control");
  m_missingText = FindSkinControl<CControlUI>(m_PaintManager, L"picture_missing", L"Control");
}

void ImageViewerWnd::SetImageList(const std::vector<CDuiString>& images, int current) {
  // The index is not checked here; Open, ShowFetchedPicture and ShownPictureType each test it
  // against the list's size.
  m_images = images;
  m_currentIndex = current;
}

void ImageViewerWnd::Open(const std::wstring& address, const std::wstring& title) {
  m_imageAddress = address;
  m_title = title;
  // With a negative or past-the-end index the window still opens, but it shows no picture and
  // starts no fetch.
  const bool hasImage = m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_images.size();
  if (m_picture && hasImage) m_picture->SetImage(m_images[static_cast<size_t>(m_currentIndex)]);
  // Resizing comes first because PlaceOnClient reads the client rectangle that ResizeClient has
  // just set.
  FitClientToPicture();
  PlaceOnClient();
  // The toolbar stays hidden until the mouse moves inside the client (OnMouseMove shows it).
  SetShown(m_toolbar, false);
  HideNeighbourButtons();
  SetShown(m_zoomBadge, false);
  if (hasImage) LayOutShownPicture();
  ShowWindow(true, true);
  CenterWindow();
  // The fetch starts last, so the cached picture is already on screen while the download runs.
  if (hasImage) FetchPicture();
}

void ImageViewerWnd::FetchPicture() {
  // The index is captured so that a result arriving after the user has paged away is stored in its
  // own slot rather than the current one.
  const int index = m_currentIndex;
  // The weak token lets CUiThread::Post skip the posted work once m_guard, the last member, has
  // been destroyed with the viewer.
  const std::weak_ptr<void> token = m_guard.Token();
  auto failed = [this, index, token](const std::string& reason) {
    LogFetchFailure(reason);
    // Logging happens on the calling thread; only the notice is posted to the user-interface
    // thread.
    CUiThread::Post(token, [this, index] { ShowWhyNotShown(index, false); });
  };
  // The address comes from the server: only the web is asked.
  if (!IsOpenableAddress(m_imageAddress, AddressPolicy::Web)) return failed("no web address");
  // The index is in range here because Open calls FetchPicture only when hasImage holds.
  const std::string key = PictureCacheKey(m_images[static_cast<size_t>(index)].GetData());
  auto show = [this, index, token](const std::string& path) {
    CUiThread::Post(token, [this, index, path] { ShowFetchedPicture(index, AnsiToWide(path).c_str()); });
  };
  // Two steps: the service address is first resolved to a location, then that location is
  // downloaded into the cache under key; either step's failure ends in failed.
  RequestRedirectLocation(
      WideToAnsi(m_imageAddress),
      [key, show, failed](const std::string& location) {
        // The location comes from the service too, so it is checked against the web policy again
        // before any download.
        if (!IsOpenableAddress(AnsiToWide(location), AddressPolicy::Web)) {
          return failed("the service named no web address");
        }
        DownloadToCache(location, key, show, failed);
      },
      failed);
}

void ImageViewerWnd::ShowFetchedPicture(int index, const CDuiString& path) {
  // The post can arrive after the window is destroyed or the list has been replaced by a shorter
  // one; both cases do nothing.
  if (!GetHWND() || index < 0 || static_cast<size_t>(index) >= m_images.size()) return;
  // The size first: a picture that cannot be decoded leaves the thumbnail
  // in its place, and one too large to decode is said so.
  SIZE size = {};
  // A file whose size cannot be read is treated as undecodable, and the thumbnail stays.
  if (!DuiLib::GetImageFileSize(path.GetData(), &size)) {
    LogFetchFailure("no picture the viewer reads");
    return ShowWhyNotShown(index, false);
  }
  // Pixel dimensions are checked before decoding, so an oversized picture is refused without being
  // loaded.
  if (!DuiLib::FitsPictureBudget(size.cx, size.cy)) {
    quennet::log_error("The picture itself is %ld x %ld pixels, too large to decode: the thumbnail stays", size.cx,
                       size.cy);
    return ShowWhyNotShown(index, true);
  }
  // The path is stored even when the picture is not current, so paging back to it later shows the
  // fetched picture.
  m_images[static_cast<size_t>(index)] = path;
  // A result for a picture the user has paged away from changes nothing on screen.
  if (index != m_currentIndex) return;
  SetShown(m_missingTile, false);
  // The picture takes the thumbnail's place at its own size: the window is
  // fitted to it as at opening, unless the user has maximised it.
  m_zoomStep = 0;
  if (m_picture) m_picture->SetImage(path);
  // When maximised the window keeps its size and only the controls are placed again.
  if (!m_maximised) {
    FitClientToPicture();
    CenterWindow();
  }
  PlaceOnClient();
  LayOutShownPicture();
}

void ImageViewerWnd::FitClientToPicture() {
  if (!m_picture) return;
  const std::optional<SIZE> size =
      files::FitClientSize(m_picture->GetImageWidth(), m_picture->GetImageHeight(), m_maximumClient);
  if (size) ResizeClient(size->cx, size->cy);
}

RECT ImageViewerWnd::ClientRect() const {
  RECT client;
  GetClientRect(GetHWND(), &client);
  return client;
}

void ImageViewerWnd::PlaceOnClient() {
  const RECT client = ClientRect();
  // The background and the picture both fill the whole client.
  if (m_backgroundPanel) m_backgroundPanel->SetPos(client, true);
  if (m_picture) m_picture->SetPos(client, true);
}

void ImageViewerWnd::ShowCurrentImage(const CDuiString& path) {
  // Unlike ShowFetchedPicture, paging leaves the window's size as it is.
  EnableNeighbourButtons();
  if (m_picture) m_picture->SetImage(path);
}

void ImageViewerWnd::LayOutShownPicture() {
  EnableNeighbourButtons();
  // Laid out again in the control's final rectangle, in its turn; decoded once.
  if (m_picture) m_picture->SetRotation(m_rotation % 4);
}

void ImageViewerWnd::EnableNeighbourButtons() {
  // With 3 pictures, index 0 disables the previous buttons and index 2 disables the next buttons;
  // an empty list disables both.
  const bool first = m_currentIndex == 0;
  const bool last = m_currentIndex + 1 >= static_cast<int>(m_images.size());
  for (CControlUI* previous : {m_previousButton, m_fullScreenPreviousButton}) {
    if (previous) previous->SetEnabled(!first);
  }
  for (CControlUI* next : {m_nextButton, m_fullScreenNextButton}) {
    if (next) next->SetEnabled(!last);
  }
}

void ImageViewerWnd::ShowNotice(const std::wstring& text) {
  if (m_notice) m_notice->SetText(text.c_str());
  // The notice bar is shown here and nothing in this file hides it.
  SetShown(m_noticeBar, true);
}

void ImageViewerWnd::ShowWhyNotShown(int index, bool tooLarge) {
  if (!GetHWND() || index != m_currentIndex) return;
  // A preview exists when the control already holds a picture with a nonzero width and height, for
  // example the thumbnail.
  const bool preview = m_picture && m_picture->GetImageWidth() > 0 && m_picture->GetImageHeight() > 0;
  // A failed decode with the thumbnail shown picks "PictureUnavailableTip"; an oversized picture
  // with nothing shown picks "PictureTooLargeNoPreviewTip".
  const char* key = tooLarge ? (preview ? "PictureTooLargeTip" : "PictureTooLargeNoPreviewTip")
                             : (preview ? "PictureUnavailableTip" : "PictureUnavailableNoPreviewTip");
  // With a preview the reason goes in the notice bar over it; without one it goes in a tile placed
  // where the picture would be.
  if (preview) return ShowNotice(LocalizedText(key));
  if (m_missingText) m_missingText->SetText(LocalizedText(key).c_str());
  SetShown(m_missingTile, true);
}

void ImageViewerWnd::ShowNeighbour(int step) {
  m_zoomStep = 0;
  const int index = m_currentIndex + step;
  // Steps past either end are ignored: index 0 with step -1 gives -1 and the current picture
  // stays.
  if (index < 0 || index >= static_cast<int>(m_images.size())) return;
  m_currentIndex = index;
  ShowCurrentImage(m_images[static_cast<size_t>(index)]);
}

// ---- Zoom and rotation ----------------------------------------------------------------------

int ImageViewerWnd::CurrentZoomPercent() const {
  // The percent is derived from the control's fit percent, the step count and ZoomStepOffsets;
  // with no control the fit passed is 0.
  return files::ZoomPercentForStep(m_picture ? m_picture->GetFitZoomPercent() : 0, m_zoomStep, ZoomStepOffsets);
}

void ImageViewerWnd::Zoom(files::ZoomCommand command) {
  const int fit = m_picture ? m_picture->GetFitZoomPercent() : 0;
  m_zoomStep = files::ZoomStepAfter(command, m_zoomStep, fit, ZoomStepOffsets);
  ApplyZoom();
}

void ImageViewerWnd::ApplyZoom() {
  // The label and the control receive the same clamped value.
  const int percent = files::ClampZoomPercent(CurrentZoomPercent());
  if (m_zoomLabel) m_zoomLabel->SetText(std::to_wstring(percent).c_str());
  SetShown(m_zoomBadge, true);
  // Killing and setting the timer again restarts it, so the badge stays kZoomBadgeMs after the
  // last zoom; HandleCustomMessage hides it.
  KillTimer(GetHWND(), kZoomBadgeTimer);
  SetTimer(GetHWND(), kZoomBadgeTimer, kZoomBadgeMs, nullptr);
  if (m_picture) m_picture->SetZoomPercent(percent);
}

void ImageViewerWnd::Rotate() {
  // A turn drops the zoom step, and the rotation counter moves one quarter turn on.
  m_zoomStep = 0;
  ++m_rotation;
  if (m_picture) m_picture->SetRotation(m_rotation % 4);
}

// ---- Saving ---------------------------------------------------------------------------------

void ImageViewerWnd::SaveAs() {
  // The title and its extension are the sender's: the name offered ends in
  // the extension of what the picture is.
  const files::PictureType type = ShownPictureType();
  // m_title keeps the cleaned name, so later saves and ShownPictureType start from it.
  m_title = files::CleanNameForSaving(m_title);
  const std::wstring offered = files::FitNameToBuffer(files::SafeSaveName(m_title, type));
  // wcsncpy leaves no terminator when the source fills the count, so the last slot is set to zero
  // on the next line.
  wcsncpy(m_fileName, offered.c_str(), files::kSaveNameBufferLength - 1);
  m_fileName[files::kSaveNameBufferLength - 1] = L'\0';

  // The same extension drives the filter and the extension appended when the user types none.
  const std::wstring extension = files::ExtensionOf(offered);
  const std::wstring filter =
      files::SaveFilter(extension, LocalizedText("SaveImageTypeLabel"), LocalizedText("SaveAllTypeLabel"));
  const std::wstring dialogTitle = LocalizedText("SaveAsLabel");
  // A picture belongs with the user's pictures, not in the program's folder.
  const std::wstring pictures = GetPicturesFolder();
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetHWND();
  dialog.lpstrFile = m_fileName;
  dialog.nMaxFile = files::kSaveNameBufferLength;
  dialog.Flags = kSaveDialogFlags;
  dialog.lpstrTitle = dialogTitle.c_str();
  dialog.lpstrInitialDir = pictures.empty() ? nullptr : pictures.c_str();
  // With index 0 and no custom filter, the dialog selects the first filter pair.
  dialog.nFilterIndex = 0;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // On cancel or error nothing is downloaded and m_fileName keeps whatever the dialog left.
  if (!Platform().ShowSaveFileDialog(&dialog)) return;

  // The path is copied out of the member buffer before the asynchronous work, which captures it by
  // value.
  const std::wstring path = m_fileName;
  // Saving resolves the service address again rather than copying the cached file.
  RequestRedirectLocation(
      WideToAnsi(m_imageAddress),
      [path](const std::string& location) { DownloadSavedImage(AnsiToWide(location), path); },
      [path](const std::string& reason) {
        quennet::log_error("Picture not saved: %s", reason.c_str());
        TellSaveFailed(path);
      });
}

files::PictureType ImageViewerWnd::ShownPictureType() const {
  if (m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_images.size()) {
    // The current local file's first bytes are read; an unreadable file or unknown bytes fall
    // through to the title.
    const std::optional<std::string> head = files::ReadFileHead(m_images[static_cast<size_t>(m_currentIndex)].GetData());
    const files::PictureType sniffed = head ? files::PictureTypeOfBytes(*head) : files::PictureType::Unknown;
    if (sniffed != files::PictureType::Unknown) return sniffed;
  }
  // Nothing shown to tell it by: the title's extension when it names a picture.
  return files::PictureTypeOfExtension(files::ExtensionOf(files::CleanNameForSaving(m_title)));
}

void ImageViewerWnd::DownloadSavedImage(const std::wstring& address, const std::wstring& path) {
  // The completion runs on the HTTP client's thread, which must not wait for a whole download.
  if (!IsOpenableAddress(address, AddressPolicy::Web)) {
    quennet::log_error("Picture not saved: no download address");
    return TellSaveFailed(path);
  }
  // The download runs on a detached thread; TellSaveFailed is called from that thread and posts
  // its message box to the user-interface thread.
  files::StartSavedImageDownload(address, path, TellSaveFailed);
}

// ---- Notifications and messages ---------------------------------------------------------------

void ImageViewerWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" && msg.pSender) {
    const CDuiString name = msg.pSender->GetName();
    // Each action has a windowed and a full-screen button name, and both lead to the same call.
    if (name == L"closeBtn" || name == L"fullscreenclosebtn") {
      mireloomwnd::WindowManager::GetInstance()->CloseImageViewerWnd();
    } else if (name == L"leftbtn" || name == L"fullscreenleftbtn") {
      ShowNeighbour(-1);
    } else if (name == L"rightbtn" || name == L"fullscreenrightbtn") {
      ShowNeighbour(1);
    } else if (name == L"amplifybtn") {
      Zoom(files::ZoomCommand::In);
    } else if (name == L"reducebtn") {
      Zoom(files::ZoomCommand::Out);
    } else if (name == L"originbtn") {
      Zoom(files::ZoomCommand::Fit);
    } else if (name == L"rotationbtn") {
      Rotate();
    } else if (name == L"saveasbtn") {
      SaveAs();
    } else {
      // The system buttons; the base's Notify below does not act on this record again.
      OnClick(msg);
    }
  }
  // The base Notify runs for every notification, clicks included.
  WindowImplBase::Notify(msg);
}

LRESULT ImageViewerWnd::OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
  // A zero delta is left to default handling.
  if (delta == 0) {
    bHandled = FALSE;
    return 0;
  }
  // Each wheel message is one zoom step whatever its size: a delta of 240 still zooms in once.
  Zoom(delta > 0 ? files::ZoomCommand::In : files::ZoomCommand::Out);
  return 0;
}

LRESULT ImageViewerWnd::OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Hover tracking is one-shot, so the next mouse move re-arms it with TrackMouseEvent.
  m_trackMouse = true;
  bHandled = FALSE;
  return 0;
}

LRESULT ImageViewerWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const bool wasZoomed = IsZoomed(GetHWND()) != FALSE;
  // The default procedure carries out the command first; the maximised state is compared before
  // and after it.
  const LRESULT result = DefWindowProcW(GetHWND(), uMsg, wParam, lParam);
  // The window may be gone after a close command, and any command that does not change the
  // maximised state needs no relayout.
  if (!GetHWND() || (IsZoomed(GetHWND()) != FALSE) == wasZoomed) return result;
  // Going from maximised to restored shows the maximise button and hides the restore button, and
  // the reverse for the other direction.
  SetShown(m_PaintManager.FindControl(L"maxbtn"), wasZoomed);
  SetShown(m_PaintManager.FindControl(L"restorebtn"), !wasZoomed);
  const RECT client = ClientRect();
  if (m_picture) {
    const RECT previous = m_picture->GetPos();
    m_picture->SetPos(client, true);
    // The control is given the old rectangle after its new position so that it can scale its base
    // rectangle from one to the other.
    m_picture->ScaleBaseRect(previous);
  }
  if (m_backgroundPanel) m_backgroundPanel->SetPos(client, true);
  // Applying the zoom again sets the percent for the new size and briefly shows the badge.
  ApplyZoom();
  m_maximised = IsZoomed(GetHWND()) != FALSE;
  HideNeighbourButtons();
  return result;
}

LRESULT ImageViewerWnd::OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;  // the framework's own handling follows in every case
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  CControlUI* hit = m_PaintManager.FindControl(point);
  if (!hit) return 0;
  const CDuiString name = hit->GetName();
  // Presses on the paging buttons start no drag.
  if (name == L"leftbtn" || name == L"rightbtn" || name == L"uppagebtn" || name == L"downpagebtn") return 0;
  if (PointIn(m_toolbar, point) || PointIn(m_bottomListPanel, point)) return 0;
  m_buttonDown = true;
  m_pressPoint = m_lastPoint = point;
  const RECT client = ClientRect();
  const RECT drawn = m_picture ? m_picture->GetDrawRect() : RECT{};
  // The picture is larger when either side overflows: drawn 1200 x 600 in a 1000 x 700 client
  // counts because of the width.
  const bool larger = drawn.right - drawn.left > client.right - client.left ||
                      drawn.bottom - drawn.top > client.bottom - client.top;
  // Only a press on an overflowing picture drags it; any other press drags the whole window.
  m_pictureDrag = m_picture && PtInRect(&drawn, point) && larger;
  return 0;
}

LRESULT ImageViewerWnd::OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (m_picture) {
    const RECT drawn = m_picture->GetDrawRect();
    // The drawn position becomes the base rectangle, so later zooms and turns start from where the
    // drag left the picture.
    m_picture->SetBaseRect(drawn.left, drawn.top, drawn.right, drawn.bottom);
  }
  m_buttonDown = false;
  m_pictureDrag = false;
  bHandled = FALSE;
  return 0;
}

LRESULT ImageViewerWnd::OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if (m_trackMouse) {
    // Asks for a hover message after 1 ms and a leave message; m_trackMouse stays false until one
    // of them re-arms tracking.
    TRACKMOUSEEVENT track = {sizeof track, TME_HOVER | TME_LEAVE, GetHWND(), 1};
    TrackMouseEvent(&track);
    m_trackMouse = false;
  }
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const RECT client = ClientRect();
  // The toolbar shows only while the cursor is strictly inside the client; column 0 and row 0
  // count as outside.
  SetShown(m_toolbar, point.x > 0 && point.x < client.right && point.y > 0 && point.y < client.bottom);
  // The corner page buttons are offered only when the viewer is maximised.
  if (m_maximised) ShowEdgeButtons(point, client);
  HideNeighbourButtons();
  if (!m_buttonDown) {
    bHandled = FALSE;
    return 0;
  }
  // m_pictureDrag was chosen at the press and holds until the button is released.
  if (m_pictureDrag) {
    DragImage(point);
  } else {
    DragWindow(point);
  }
  return 0;
}

void ImageViewerWnd::DragImage(POINT point) {
  // The offset is last minus current: moving from x 100 to x 120 passes -20.
  if (m_picture) m_picture->MoveImageBy(m_lastPoint.x - point.x, m_lastPoint.y - point.y);
  // Moves are incremental, so the last point follows the cursor.
  m_lastPoint = point;
}

void ImageViewerWnd::DragWindow(POINT point) {
  // The press point stays under the cursor.
  RECT window;
  GetWindowRect(GetHWND(), &window);
  // Pressing at (50,40) and moving to (70,40) moves the window 20 pixels right, keeping the press
  // point under the cursor.
  SetWindowPos(GetHWND(), nullptr, window.left - (m_pressPoint.x - point.x), window.top - (m_pressPoint.y - point.y),
               0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void ImageViewerWnd::ShowEdgeButtons(POINT point, const RECT& client) {
  SetShown(m_bottomListPanel, false);
  // The reach is scaled like the rest of the skin for the display's DPI.
  const int reach = m_PaintManager.Scale(kCornerReach);
  const int fromBottom = client.bottom - point.y;
  const bool nearBottom = fromBottom > 0 && fromBottom < reach;
  const int fromRight = client.right - point.x;
  // With reach 100 and a client bottom of 1000, a point at (30,950) is 50 from the bottom and 30
  // from the left, so page-up shows.
  SetShown(m_pageUpButton, nearBottom && point.x > 0 && point.x < reach);
  SetShown(m_pageDownButton, nearBottom && fromRight > 0 && fromRight < reach);
}

void ImageViewerWnd::HideNeighbourButtons() {
  for (CControlUI* button : {m_previousButton, m_fullScreenPreviousButton, m_nextButton, m_fullScreenNextButton}) {
    SetShown(button, false);
  }
}

LRESULT ImageViewerWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  // Killing the timer after its first tick makes the badge timer fire once per zoom.
  if (uMsg == WM_TIMER && wParam == kZoomBadgeTimer) {
    SetShown(m_zoomBadge, false);
    KillTimer(GetHWND(), kZoomBadgeTimer);
  } else if (uMsg == WM_MOUSELEAVE) {
    SetShown(m_toolbar, false);
    HideNeighbourButtons();
    // The next mouse move re-arms leave tracking, because a leave message ends it.
    m_trackMouse = true;
  }
  return 0;
}

void ImageViewerWnd::OnFinalMessage(HWND hWnd) {
  // The window manager is told this viewer is gone, with this passed so it can match the instance
  // it holds.
  mireloomwnd::WindowManager::GetInstance()->SetImageViewerWnd(nullptr, this);
}
