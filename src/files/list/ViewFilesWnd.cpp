/*
 * Lists the files of one conversation in a side panel with four filter tabs. Pages are asked of
 * the director's entity manager, and each answer is posted back to the UI thread under the panel's
 * lifetime token. Its rows are added only when its filter is on screen, and on success its
 * entities join that filter's kept list. m_paging tracks, for each filter, whether it is shown,
 * whether a request is pending and which page comes next. A full page ends with a load-more
 * button. Switching filters rebuilds rows from the kept list or fetches a first page, and
 * selecting a row opens the details panel over this one.
 */
#include "files/list/ViewFilesWnd.h"

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/CachedImage.h"
#include "app/ui/PlatformSeam.h"
#include "app/ui/SkinControls.h"
#include "app/ui/WindowConventions.h"
#include "files/FileActions.h"
#include "files/FilesMessages.h"
#include "files/FileTexts.h"
#include "mireloom/Director.h"
#include "mireloom/EntityManager.h"
#include "quennet/EventLog.h"

namespace mireloomwnd {

using namespace DuiLib;
using files::FileFilter;

namespace {

// The panel's fixed width; its corner and height come from the constructor.
constexpr int kPanelWidth = 320;
// The frame of the control the keyboard is on, as in the skin.
constexpr DWORD kFocusFrameColor = 0xFF3FD1BE;

// The tabs and their underlines, in the order of files::kFileFilters.
constexpr const wchar_t* kTabNames[] = {L"all_file_btn", L"image_file_btn", L"fragment_file_btn",
                                        L"document_file_btn"};
constexpr const wchar_t* kUnderlineNames[] = {L"all_file_btn_color", L"image_file_btn_color",
                                              L"fragment_file_btn_color", L"document_file_btn_color"};

// How a tab and its underline look. The chosen tab gets a 2-pixel underline; the others get a
// 1-pixel one, padded one pixel down from the top.
struct TabLook {
  DWORD text;
  DWORD underline;
  int height;
  RECT padding;
};
constexpr TabLook kChosenTab = {0xFF586573, 0xFF4BBCB7, 2, {0, 0, 0, 0}};
constexpr TabLook kOtherTab = {0xFFA1A7AD, 0xFFECEFF4, 1, {0, 1, 0, 0}};

}  // namespace

ViewFilesWnd::ViewFilesWnd(const std::string& chatId, int x, int y, int height, int channelType)
    : m_chatId(chatId), m_x(x), m_y(y), m_height(height), m_channelType(channelType) {}

ViewFilesWnd::~ViewFilesWnd() = default;

CDuiString ViewFilesWnd::GetSkinFolder() { return SkinFolder(); }

LRESULT ViewFilesWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const RECT placement = {m_x, m_y, m_x + kPanelWidth, m_y + m_height};
  return CreateSidePanel(*this, m_shadow, placement, uMsg, wParam, lParam, bHandled);
}

void ViewFilesWnd::InitWindow() {
  ApplyTexts(m_PaintManager, {{L"view_file_title", "ViewFileWndTitle"},
                              {L"close_btn", "CloseTips", TextTarget::ToolTip},
                              {L"all_file_btn", "AllFileTypeLabel"},
                              {L"image_file_btn", "ImgeTypeLabel"},
                              {L"fragment_file_btn", "SnippetTypeLabel"},
                              {L"document_file_btn", "DocTypeLabel"}});
  // Paging starts fresh each time the window is built.
  m_paging = files::FilePaging();
  m_fileList = FindSkinControl<CListUI>(m_PaintManager, L"file_list", L"List");
  for (size_t tab = 0; tab < files::kFileFilters.size(); ++tab) {
    m_filterTabs[tab] = FindSkinControl<CButtonUI>(m_PaintManager, kTabNames[tab], L"Button");
    m_tabUnderlines[tab] = FindSkinControl<CControlUI>(m_PaintManager, kUnderlineNames[tab], L"Control");
  }
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  // With no director or no current team, m_teamId stays empty.
  if (director && director->current_team()) m_teamId = director->current_team()->team_id();
  // Only All is fetched here; the other filters wait until their tab is chosen.
  FetchFirstPage(m_chatId, FileFilter::All);
}

// ---- Pages ---------------------------------------------------------------------------------

void ViewFilesWnd::FetchFirstPage(const std::string& chatId, FileFilter type) { RequestPage(type, 1); }

void ViewFilesWnd::FetchNextPage(const std::string& chatId, FileFilter type, int page) {
  // The button goes before the request, so it cannot be clicked again while the page is on its
  // way.
  RemoveLoadMoreButton(type);
  RequestPage(type, page);
}

void ViewFilesWnd::RequestPage(FileFilter type, int page) {
  const mireloom::Director* director = mireloom::Director::DefaultDirector();
  if (!director) {
    quennet::log_error("File list: no signed-in session");
    return;
  }
  // Marked as started before asking, so IsPending holds for this filter until the answer comes.
  m_paging.RequestStarted(type);
  director->entity_manager()->GetEntitiesByChannelId(
      m_chatId, static_cast<mireloom::Message::ChannelType>(m_channelType), static_cast<mireloom::Entity::Type>(type),
      "", page, files::FilePaging::kPageSize,
      [this, type, token = m_guard.Token()](bool ok, const std::string&, EntityList entities, int) {
        // std::function needs a copyable closure: the page rides in a shared pointer.
        auto page = std::make_shared<EntityList>(std::move(entities));
        // The move happens on the UI thread; if the token drops the step, the page is freed along
        // with the shared pointer.
        CUiThread::Post(token, [this, type, ok, page] { OnEntitiesFetched(type, ok, std::move(*page)); });
      });
}

void ViewFilesWnd::RemoveLoadMoreButton(FileFilter type) {
  if (!m_fileList) return;
  CControlUI* button = m_fileList->GetItemAt(m_paging.LoadMoreIndex(type));
  // Only the button goes: a list rebuilt without it has a row there.
  if (button && button->GetName() == L"load_more") m_fileList->RemoveAt(m_paging.LoadMoreIndex(type));
}

void ViewFilesWnd::OnEntitiesFetched(FileFilter type, bool ok, EntityList entities) {
  // The panel may have closed before the answer was run.
  if (!GetHWND()) return;
  if (!ok) {
    // Nothing changes; a load-more button taken away before asking stays away.
    m_paging.RequestFailed(type);
    return;
  }
  const bool shown = m_paging.IsShown(type);
  if (shown) AppendPageRows(entities);
  // Exactly kPageSize entities means more may follow, so a button is added; fewer means the list
  // has ended.
  const bool full = entities.size() == static_cast<size_t>(files::FilePaging::kPageSize);
  // The size is read and the rows are built before the entities are moved into the kept list,
  // which leaves this vector empty.
  AdvancePageCounter(type, entities.size());
  if (shown && full) AppendLoadMoreButton();
  // Kept even when another filter is on screen, so switching to this filter later rebuilds from
  // the list.
  KeepPageEntities(type, std::move(entities));
}

void ViewFilesWnd::AppendPageRows(const EntityList& entities) {
  for (const auto& entity : entities) {
    CListContainerElementUI* row = BuildRow(*entity, RowSource::FreshPage);
    if (m_fileList) {
      m_fileList->Add(row);
    } else {
      delete row;
    }
  }
}

void ViewFilesWnd::AdvancePageCounter(FileFilter type, size_t count) { m_paging.PageArrived(type, count); }

void ViewFilesWnd::KeepPageEntities(FileFilter type, EntityList entities) {
  EntityList& kept = KeptList(type);
  // Pages are appended behind earlier ones, so kept entity i is row i of the list, which
  // EntityIdAt relies on.
  for (auto& entity : entities) kept.push_back(std::move(entity));
}

void ViewFilesWnd::AppendLoadMoreButton() {
  if (!m_fileList) return;
  auto* button = new CButtonUI;
  button->SetName(L"load_more");
  button->SetFixedWidth(80);
  button->SetFixedHeight(30);
  button->SetPadding({2, 0, 0, 0});
  button->SetMouseEnabled(true);
  button->SetKeyboardEnabled(true);  // reached with Tab, like the tabs
  button->SetFocusBorderColor(kFocusFrameColor);
  button->SetBorderColor(0xFFE4F5F4);
  button->SetBkColor(0xFFE4F5F4);
  // It is always added last, after all the rows.
  button->SetText(LocalizedText("LoadMoreBtnLabel").c_str());
  m_fileList->Add(button);
}

// ---- Filters -------------------------------------------------------------------------------

void ViewFilesWnd::SwitchFilter(FileFilter type) {
  SelectFilterTab(files::FilterIndex(type));
  m_paging.Show(type);
  // The list is cleared first; rows come back either from the kept list or from the fetch.
  if (m_fileList) m_fileList->RemoveAll();
  // All was asked for in InitWindow, so it is always rebuilt from its kept list, even before its
  // first page has arrived.
  if (type == FileFilter::All || m_paging.FirstPageAsked(type)) {
    RebuildRows(KeptList(type));
  } else {
    FetchFirstPage(m_chatId, type);
  }
}

void ViewFilesWnd::SelectFilterTab(size_t tab) {
  for (size_t i = 0; i < files::kFileFilters.size(); ++i) {
    // Only the tab at the given index gets the chosen look; null controls are skipped.
    const TabLook& look = i == tab ? kChosenTab : kOtherTab;
    if (m_filterTabs[i]) m_filterTabs[i]->SetTextColor(look.text);
    if (CControlUI* underline = m_tabUnderlines[i]) {
      underline->SetBkColor(look.underline);
      underline->SetFixedHeight(look.height);
      underline->SetPadding(look.padding);
    }
  }
}

void ViewFilesWnd::RebuildRows(const EntityList& kept) {
  if (!m_fileList) return;
  for (const auto& entity : kept) m_fileList->Add(BuildRow(*entity, RowSource::KeptList));
  // Whether the rebuilt list ends with a button is decided by m_paging from the filter and the
  // number of kept entities.
  if (m_paging.RebuiltListEndsWithLoadMore(m_paging.Current(), kept.size())) AppendLoadMoreButton();
}

std::optional<std::string> ViewFilesWnd::EntityIdAt(int index) const {
  const EntityList& kept = m_kept[files::FilterIndex(m_paging.Current())];
  // The load-more button sits at index kept.size() and no selection is -1, so both give nullopt.
  if (index < 0 || static_cast<size_t>(index) >= kept.size()) return std::nullopt;
  return kept[static_cast<size_t>(index)]->entity_id();
}

// ---- Events --------------------------------------------------------------------------------

void ViewFilesWnd::OpenSelectedDetails() {
  if (!m_fileList) return;
  const std::optional<std::string> entityId = EntityIdAt(m_fileList->GetCurSel());
  if (!entityId) return;
  RECT rect;
  // The details panel opens over this panel's own rectangle.
  GetWindowRect(GetHWND(), &rect);
  // Modal over this panel: returns when the details have closed.
  WindowManager::GetInstance()->ShowFileDetailsWnd(*entityId, rect.left, rect.top, rect.bottom - rect.top);
  // The row can be opened again; the selection raises nothing when it goes.
  if (GetHWND() && m_fileList) m_fileList->SelectItem(-1);
}

void ViewFilesWnd::OpenLink(const TNotifyUI& msg) {
  // wParam picks which of the label's links was clicked; a sender that is not a label, or has no
  // such link, is ignored.
  auto* label = static_cast<CLabelUI*>(msg.pSender->GetInterface(L"Label"));
  const CDuiString* content = label ? label->GetLinkContent(static_cast<int>(msg.wParam)) : nullptr;
  if (!content) return;
  // Only content that LinkAddress turns into an address is opened.
  if (const std::optional<std::string> address = files::LinkAddress(WideToUtf8(content->GetData()))) {
    OpenAddress(Utf8ToWide(*address));
  }
}

void ViewFilesWnd::Notify(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (msg.sType == L"click") {
    if (name == L"close_btn") {
      WindowManager::GetInstance()->CloseViewFilesWnd();
    } else if (name == L"load_more") {
      const FileFilter type = m_paging.Current();
      // A click while the current filter's request is pending is ignored, so no page is asked for
      // twice.
      if (!m_paging.IsPending(type)) FetchNextPage(m_chatId, type, m_paging.NextPage(type));
    } else if (name == L"download_file") {
      // A file row's download control carries its address in its user data.
      OpenDownloadAddress(WideToUtf8(msg.pSender->GetUserData().GetData()));
    } else {
      for (size_t tab = 0; tab < files::kFileFilters.size(); ++tab) {
        const FileFilter type = files::kFileFilters[tab];
        // A click on the tab already shown does nothing.
        if (msg.pSender == m_filterTabs[tab] && !m_paging.IsShown(type)) SwitchFilter(type);
      }
    }
  } else if (msg.sType == L"link" && msg.pSender) {
    OpenLink(msg);
  } else if (msg.sType == L"itemselect" && msg.pSender == m_fileList) {
    OpenSelectedDetails();
  }
  WindowImplBase::Notify(msg);
}

LRESULT ViewFilesWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The record's sender frees it unless told that this handler took it.
  if (uMsg == WM_FILE_IMAGE_DOWNLOADED && lParam) return ReceiveDownloadedImage(lParam);
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Sets the window manager's record to null, passing this panel as the one that is going.
void ViewFilesWnd::OnFinalMessage(HWND hWnd) { WindowManager::GetInstance()->SetViewFilesWnd(nullptr, this); }

}  // namespace mireloomwnd
