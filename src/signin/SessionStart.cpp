/*
 * Holds the steps that start a signed-in session, shared by both sign-in windows. The order is:
 * check that the session folder can be made, migrate the local databases and clean the data folder
 * if needed, then install a new default director. Saving the account runs on its own thread, and
 * the IM steps ask the default director and answer through callbacks. ContinueFetchChain lets each
 * step of a fetch chain either go on or stop by posting WM_SESSION_FETCH_FAILED.
 */
#include "signin/SessionStart.h"

#include "app/storage/Credentials.h"
#include "app/storage/FileHelpers.h"
#include "app/storage/UserFolders.h"
#include "app/text/StringTable.h"
#include "app/text/TextHelpers.h"
#include "app/ui/PlatformSeam.h"
#include "mireloom/AccountManager.h"
#include "mireloom/Director.h"
#include "mireloom/SessionFolder.h"
#include "mireloom/SqlMigrate.h"
#include "quennet/EventLog.h"
#include "quennet/FileUtils.h"
#include "signin/AvatarPrefetch.h"
#include "signin/SessionFetchChain.h"
#include "signin/SigninMessages.h"

namespace signin {
namespace {

// The schema version that IsExpired compares against and that a migration brings the databases up
// to.
constexpr int kSchemaVersion = 35;
// A folder that cannot be removed (held open elsewhere) must not keep the
// clean-up going forever.
constexpr int kCleanUpAttempts = 3;
// Passed to the director as its IM retry interval, in seconds.
constexpr unsigned int kIMRetrySeconds = 30;

const char* ServerName(mireloom::IMProtocol protocol) {
  switch (protocol) {
    case mireloom::kIMProtocolXmpp: return "Director connected to XMPP server";
    case mireloom::kIMProtocolSocketIo: return "Director connected to socket.io server";
  }
  return "Director connected to unknown server";
}

// Deletes the folder's contents except the kept files, as long as subfolders remain, for at most
// kCleanUpAttempts passes. For example, a subfolder held open elsewhere survives three passes, and
// then one error line is logged. Only subfolders are counted, so loose files left behind never
// cause another pass.
void CleanDataFolder(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/";
  for (int attempt = 0; attempt < kCleanUpAttempts && CountSubfolders(GetUserDataFolder()) > 0; ++attempt) {
    quennet::FileUtils::SharedFileUtils()->DeleteFolderContentsExcept(folder, FilesKeptByCleanUp());
  }
  if (CountSubfolders(GetUserDataFolder()) > 0) quennet::log_error("Clean data folder failed: %s", folder.c_str());
}

}  // namespace

std::string CoreDataFolder() { return GetUserDataFolderAnsi(); }

const std::vector<std::string>& FilesKeptByCleanUp() {
  // A damaged store is moved aside as "<name>.corrupt", replacing the copy of
  // an earlier damage: the newest copy of each stays for whoever looks into it.
  static const std::vector<std::string> kept = {"Accounts.db", "Accounts.db.corrupt", "Meta.db.corrupt",
                                                "Personalpreferences.ini", "corvanel.dmp", "event.log", "event.log.1"};
  return kept;
}

std::optional<std::wstring> BlockedSessionFolder(const mireloom::User& me, const mireloom::Team& team) {
  std::wstring folder;
  // The call fills folder with the path it tried, which is what the failure returns.
  if (mireloom::MakeSessionFolder(me, team, CoreDataFolder(), &folder)) return std::nullopt;
  quennet::log_error("Cannot create the session folder %s", WideToUtf8(folder).c_str());
  return folder;
}

void TellBlockedSessionFolder(const std::wstring& folder) {
  Platform().ShowMessageBox(nullptr, LocalizedText("SessionFolderBlocked") + L"\n" + folder, L"Corvanel",
                            MB_OK | MB_ICONERROR);
}

void RegisterAccount(const mireloom::Team& team, const std::string& userName) {
  mireloom::AccountManager accounts(CoreDataFolder());
  if (accounts.InitOrDie()) accounts.Register(team, userName);
}

void RememberAccount(const mireloom::Team& team, const std::string& userName, const std::string& password) {
  // The password is saved before the account is registered. If the account store does not open,
  // the password stays saved without a registration.
  SaveCredential(team.team_id(), userName, password);
  RegisterAccount(team, userName);
}

std::future<void> StartRememberingAccount(const mireloom::Team& team, const std::string& userName,
                                          const std::string& password) {
  // The thread gets its own clone and copies of both strings, because the references passed in may
  // be gone or changed before it runs. A future from std::async blocks in its destructor until the
  // thread ends.
  std::shared_ptr<const mireloom::Team> kept = team.Clone();
  return std::async(std::launch::async,
                    [kept, userName, password] { RememberAccount(*kept, userName, password); });
}

void CheckLocalDatabase(const std::string& dataFolder) {
  auto migrate = std::make_unique<mireloom::SqlMigrate>();
  migrate->InitOrDie(dataFolder + "/");
  // An up-to-date schema returns here, with no migration and no clean-up.
  if (!migrate->IsExpired(kSchemaVersion)) return;
  migrate->MigrateOrDieV2(kSchemaVersion);
  CleanDataFolder(dataFolder);
}

void InstallDirector(const mireloom::User& me, const mireloom::Team& team, const mireloom::Token& token,
                     const std::string& dataFolder) {
  auto* director = new mireloom::Director();
  // The previous default is cleared before the new director's Init runs, and the new one is
  // installed only after Init.
  mireloom::Director::ResetDefaultDirector(nullptr);
  director->Init(me, team, token, dataFolder, "", "windows_device_id", "1.2", "WebSite");
  mireloom::Director::ResetDefaultDirector(director);
}

void StartDirector(const mireloom::User& me, const mireloom::Team& team, const mireloom::Token& token) {
  const std::string dataFolder = CoreDataFolder();
  // The check runs first so that the director opens databases that are already migrated.
  CheckLocalDatabase(dataFolder);
  quennet::log_event("Database path is %s", dataFolder.c_str());
  InstallDirector(me, team, token, dataFolder);
}

void AskForIMProtocol(std::function<void(bool, const std::string&, mireloom::IMProtocol)> answer) {
  mireloom::Director* director = mireloom::Director::DefaultDirector();
  // Without a default director the callback is never called, so the caller hears nothing back.
  if (!director) return;
  director->GetIMProtocol(std::move(answer));
}

void ConnectToIMServer(mireloom::IMProtocol protocol, std::function<void(bool)> connected) {
  mireloom::Director* director = mireloom::Director::DefaultDirector();
  // Same as above: without a director the callback is never called.
  if (!director) return;
  director->ConnectToIMServer(protocol, kIMRetrySeconds, std::move(connected));
}

void LogIMConnection(mireloom::IMProtocol protocol, bool connected) {
  quennet::log_event("Director connecting to %d server", static_cast<int>(protocol));
  quennet::log_event("%s", connected ? ServerName(protocol) : "Director connect to IM server failed");
}

// Returns true to let the chain go on. On failure it logs the step's name and posts
// WM_SESSION_FETCH_FAILED, and the caller must stop.
bool ContinueFetchChain(const mireloomwnd::WindowRecipient& window, bool ok, const char* step,
                        const std::string& error) {
  if (ok) return true;
  quennet::log_error("Session start failed at %s: %s", step, error.c_str());
  mireloomwnd::DeliverMessage(window, mireloomwnd::WM_SESSION_FETCH_FAILED);
  return false;
}

void DownloadAvatarsIntoCache() { CAvatarPrefetch::Start(); }

}  // namespace signin
