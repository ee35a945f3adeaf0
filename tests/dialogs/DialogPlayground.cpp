// Opens one dialog on the demo team, signed in as zhou, for trying it by hand
// until the main window can open it. Run after a build, from build/tests/dialogs:
//
//   WINEPREFIX=$PWD/../../wineprefix wine dialog_playground.exe call usr-lin [english|simplified_chinese|traditional_chinese]
//
// Dialogs: add-members <channel>, card <uid>, call <uid>, pick-group-call <channel>,
// group-call <uid> <uid>..., feedback, join <1|2>, create, open-im, members <channel>,
// language.

#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/WindowManager.h"
#include "app/text/StringTable.h"
#include "app/ui/UiThread.h"
#include "app/ui/WndShadow.h"
#include "dialogs/DialogWindows.h"
#include "mireloom/testing.h"

namespace {

using mireloomwnd::WindowManager;

// Maps a dialog name from the command line to one WindowManager call, passing the first id (or an
// empty string when none was given), or the whole id list for group-call; an unknown name returns
// false so main can report it and exit with 2.
bool Open(const std::string& dialog, const std::vector<std::string>& ids) {
  WindowManager* manager = WindowManager::GetInstance();
  const std::string id = ids.empty() ? std::string() : ids.front();
  if (dialog == "add-members") {
    manager->ShowAddMembersWnd(id);
  } else if (dialog == "card") {
    manager->ShowViewImMemberWnd(id, 700, 100, 600);
  } else if (dialog == "call") {
    manager->ShowTelephoneCallingWnd(id);
  } else if (dialog == "pick-group-call") {
    manager->ShowSelectGroupCallMembersWnd(id);
  } else if (dialog == "group-call") {
    manager->ShowGroupTelephoneCallingWnd(ids);
  } else if (dialog == "feedback") {
    manager->ShowFeedbackWnd();
  } else if (dialog == "join") {
    // Only the exact id "2" picks visibility 2; any other id, or none at all, gives 1.
    manager->ShowJoinChannelWnd(id == "2" ? 2 : 1);
  } else if (dialog == "create") {
    manager->ShowCreateChannelWnd();
  } else if (dialog == "open-im") {
    manager->ShowOpenImWnd();
  } else if (dialog == "members") {
    manager->ShowViewGroupMembersWnd(id, 700, 100, 600);
  } else if (dialog == "language") {
    manager->ShowSwitchLanguageWnd();
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dialog_playground <dialog> [ids...] [language]\n");
    return 2;
  }
  // Every argument after the dialog name starts as an id; the language, if any, is split off next.
  std::vector<std::string> ids(argv + 2, argv + argc);
  std::string language = "english";
  // A trailing argument with an underscore is read as the language, e.g. "call usr-lin
  // simplified_chinese" leaves ids {"usr-lin"} and loads simplified_chinese.xml.
  if (!ids.empty() && ids.back().find('_') != std::string::npos) {
    language = ids.back();
    ids.pop_back();
  }
  const std::string dist = CORVANEL_DIST_DIR;
  // The working directory must be the dist bin folder before the language file is loaded, because
  // that path is relative to it.
  SetCurrentDirectoryW((std::wstring(dist.begin(), dist.end()) + L"\\bin").c_str());
  mireloomwnd::ResolveSkinFolder(std::wstring(dist.begin(), dist.end()) + L"\\bin");
  LoadLanguageFile("../Mireloom/skin/i18n/" + language + ".xml", StringTable);
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  CWndShadow::Initialize(GetModuleHandleW(nullptr));
  CUiThread::Attach();
  // The dialog openers are registered with the manager before signing in, so they are in place by
  // the time Open runs.
  mireloomwnd::RegisterDialogWindows(mireloomwnd::WindowManager::GetInstance()->Openers());
  // The core lives until main returns, so the dialog keeps its signed-in data while it is open.
  mireloom::testing::ScopedCore core;
  // Both steps must succeed: the sign-in, then the fetch of what the main window would show;
  // either failure exits with 1.
  if (!mireloom::testing::SignIn("zhou", core.DataFolder(), "demo", "demo1234", false) ||
      !mireloom::testing::FetchMainWindowData()) {
    std::fprintf(stderr, "signing in failed\n");
    return 1;
  }
  if (!Open(argv[1], ids)) {
    std::fprintf(stderr, "no dialog %s\n", argv[1]);
    return 2;
  }
  CUiThread::Detach();
  return 0;
}
