#pragma once

// Confirms sending one local file into a conversation: a preview (the
// picture itself, or the icon of the file's type), the name under which the
// file is shared, and the upload button, which hands the file to the core
// library. The window closes at once: the upload goes on in the background
// (files/BackgroundUploads.h) while the user keeps working.

#include <string>

#include "app/ui/WndShadow.h"
#include "duilib/UIlib.h"

namespace mireloomwnd {

class UploadFileWnd final : public DuiLib::WindowImplBase {
 public:
  // The path is in code page 936; the kind is 1 for a channel, 2 for a
  // one-to-one conversation.
  UploadFileWnd(const std::string& chatId, const std::string& filePathCp936, int chatKind);

  LPCTSTR GetWindowClassName() const override { return L"UploadFileWnd"; }
  DuiLib::CDuiString GetSkinFolder() override;
  DuiLib::CDuiString GetSkinFile() override { return L"skin_upload_file.xml"; }
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void ShowPreview();
  // Hands the file over to go in the background; false (logged) when it cannot be read.
  bool SendFile();

  CWndShadow m_shadow;
  std::string m_chatId;
  std::string m_filePath;
  int m_chatKind;
  DuiLib::CEditUI* m_nameEdit = nullptr;
  DuiLib::CButtonUI* m_uploadButton = nullptr;
  DuiLib::CButtonUI* m_cancelButton = nullptr;
  DuiLib::CButtonUI* m_previewButton = nullptr;
  DuiLib::CButtonUI* m_closeButton = nullptr;
};

}  // namespace mireloomwnd
