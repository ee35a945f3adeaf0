/*
 * Fills the window manager's openers for the file windows: the upload dialog, the file list, a
 * file's details, the image viewer and the snippet viewer. Each opener passes its window's slot
 * and a placement, either empty or the caller's position and height, to the window manager,
 * together with the window's constructor arguments; the image viewer is prepared with its picture
 * and texts through ShowPrepared.
 */
#include "files/FileWindows.h"

#include "app/frame/WindowManager.h"
#include "files/UploadFileWnd.h"
#include "files/ViewSnippetWnd.h"
#include "files/list/FileDetailsWnd.h"
#include "files/list/ViewFilesWnd.h"
#include "files/viewer/ImageViewerWnd.h"

namespace mireloomwnd {
namespace {

WindowManager& Manager() { return *WindowManager::GetInstance(); }

// The viewer gets its one picture and its texts once created, before its loop.
void ShowImageViewer(const DuiLib::CDuiString& imagePath, const DuiLib::CDuiString& address,
                     const DuiLib::CDuiString& title) {
  // The preparation captures the three strings by reference, so it depends on being run before
  // ShowImageViewer returns.
  Manager().ShowPrepared<ImageViewerWnd>(WindowSlot::ImageViewerWnd, {}, [&](ImageViewerWnd& viewer) {
    // The viewer's list holds just this picture, starting at index 0.
    viewer.SetImageList({imagePath}, 0);
    viewer.Open(address.GetData(), title.GetData());
  });
}

}  // namespace

void RegisterFileWindows(WindowOpeners& openers) {
  openers.uploadFileWnd = [](const std::string& chatId, const std::string& filePathCp936, int chatKind) {
    Manager().Show<UploadFileWnd>(WindowSlot::UploadFileWnd, {}, chatId, filePathCp936, chatKind);
  };
  // The file list and a file's details stand where the caller places them.
  openers.viewFilesWnd = [](const std::string& chatId, int x, int y, int height, int channelType) {
    // The caller's x, y and height go both to the slot's placement and to the constructor.
    Manager().Show<ViewFilesWnd>(WindowSlot::ViewFilesWnd, {x, y, height}, chatId, x, y, height, channelType);
  };
  openers.fileDetailsWnd = [](const std::string& entityId, int x, int y, int height) {
    Manager().Show<FileDetailsWnd>(WindowSlot::FileDetailsWnd, {x, y, height}, entityId, x, y, height);
  };
  // A plain function fits the opener, since it captures nothing.
  openers.imageViewerWnd = &ShowImageViewer;
  openers.viewSnippetWnd = [](const std::string& entityId) {
    Manager().Show<ViewSnippetWnd>(WindowSlot::ViewSnippetWnd, {}, entityId);
  };
}

}  // namespace mireloomwnd
