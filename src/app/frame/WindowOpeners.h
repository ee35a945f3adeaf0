#pragma once

// How each managed window kind is built and run modally, one entry per kind
// that has a Show. The library that holds a window fills in its entries at
// start-up (the program fills in all of them, a test program those it links),
// so the window manager, at the bottom, links none of the windows above it.
// An entry left empty makes its Show do nothing.

#include <functional>
#include <string>
#include <vector>

#include "duilib/UIlib.h"

namespace mireloomwnd {

struct WindowOpeners {
  // Runs the main window's modal loop; returns when that window has ended.
  std::function<void()> mainWnd;

  // Dialogs library.
  std::function<void(int visibility)> joinChannelWnd;
  std::function<void()> openImWnd;
  std::function<void()> createChannelWnd;
  std::function<void(const std::string& channelId)> addMembersWnd;
  std::function<void(const std::string& uid, int x, int y, int height)> viewImMemberWnd;
  std::function<void(const std::string& channelId, int x, int y, int height)> viewGroupMembersWnd;
  std::function<void(const std::string& uid)> telephoneCallingWnd;
  std::function<void(const std::vector<std::string>& uids)> groupTelephoneCallingWnd;
  std::function<void(const std::string& channelId)> selectGroupCallMembersWnd;
  std::function<void()> switchLanguageWnd;
  std::function<void()> feedbackWnd;

  // Emoji picker library.
  std::function<void(const std::string& chatId, int x, int y)> selectEmojiWnd;

  // Files library.
  std::function<void(const std::string& chatId, const std::string& filePathCp936, int chatKind)> uploadFileWnd;
  std::function<void(const std::string& chatId, int x, int y, int height, int channelType)> viewFilesWnd;
  std::function<void(const std::string& entityId, int x, int y, int height)> fileDetailsWnd;
  std::function<void(const DuiLib::CDuiString& imagePath, const DuiLib::CDuiString& address,
                     const DuiLib::CDuiString& title)>
      imageViewerWnd;
  std::function<void(const std::string& entityId)> viewSnippetWnd;

  // Browser library.
  std::function<void(const std::string& page)> moduleDetailsWnd;
};

}  // namespace mireloomwnd
