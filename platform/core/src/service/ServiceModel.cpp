/*
 * Keeps the service's in-memory model in step with a SQLite store made of keyed record tables.
 * Open or OpenAfresh creates the database handle and, only when that succeeds, the Tables built on
 * it; every Save method goes through Put and does nothing while there are no tables. Load fills
 * the in-memory maps from the rows, and CarryOverFromAside copies readable rows from a store set
 * aside after damage into the fresh one and then reloads. Put records any refused write in
 * m_refused, which SaveMessage, SaveCounters and SaveFileInChunks report. Ids join the generation
 * with the next_id and next_seq counters, and the counters are saved after each use.
 */
#include "ServiceModel.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "../Text.h"
#include "quennet/EventLog.h"
#include "ServiceJson.h"

namespace mireloom::service {
namespace {

using nlohmann::json;
using detail::FromJsonText;
using detail::ToJsonText;

// Compact JSON text; bytes that are not valid UTF-8 are replaced in the output instead of making
// dump throw.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Account key: team and uid joined by a slash, e.g. "T1" and "U2" give "T1/U2".
std::string PairKey(const std::string& a, const std::string& b) { return a + "/" + b; }

// Loads every row of a table through `read`, skipping unreadable ones.
void LoadRows(detail::RecordTable& table, const std::function<void(const detail::RecordTable::Row&)>& read) {
  for (const auto& row : table.LoadAll()) {
    // Each row gets its own try, so a row whose body fails to parse is logged by key, left out of
    // memory, and does not stop the rows after it.
    try {
      read(row);
    } catch (const std::exception&) {
      quennet::log_error("Service store: unreadable row %s", row.key.c_str());
    }
  }
}

}  // namespace

// One RecordTable per store table; the in-memory groups and memberships live in the table named
// "usergroups", and only files is built with the extra true argument.
struct ServiceModel::Tables {
  explicit Tables(detail::Database& db)
      : meta(db, "meta"),
        teams(db, "teams"),
        accounts(db, "accounts"),
        channels(db, "channels"),
        ims(db, "ims"),
        messages(db, "messages"),
        unread(db, "unread"),
        cursors(db, "cursors"),
        entities(db, "entities"),
        services(db, "services"),
        groups(db, "usergroups"),
        tokens(db, "tokens"),
        calls(db, "calls"),
        records(db, "records"),
        uploads(db, "uploads"),
        files(db, "files", true) {}
  detail::RecordTable meta, teams, accounts, channels, ims, messages, unread, cursors, entities, services, groups,
      tokens, calls, records, uploads, files;
};

ServiceModel::ServiceModel() = default;
ServiceModel::~ServiceModel() = default;

detail::OpenOutcome ServiceModel::Open(const std::wstring& storeFile) {
  m_file = storeFile;
  // The tables are dropped before m_db is replaced because they were built on the old database.
  m_tables.reset();
  // Stays Unavailable unless Database::Open sets it; m_moved_aside is true only when the outcome
  // is MadeAfresh.
  detail::OpenOutcome outcome = detail::OpenOutcome::Unavailable;
  m_db = detail::Database::Open(storeFile, detail::StoreKind::OnlyCopy, &outcome);
  m_moved_aside = outcome == detail::OpenOutcome::MadeAfresh;
  // Without a database no tables exist, so every later Save is a no-op and the model lives in
  // memory only.
  if (m_db) m_tables = std::make_unique<Tables>(*m_db);
  return outcome;
}

// A model with no database reports itself undamaged.
bool ServiceModel::Damaged() const { return m_db && m_db->damaged(); }

bool ServiceModel::OpenAfresh() {
  m_tables.reset();
  m_db.reset();  // closed before it is moved
  m_db = detail::Database::OpenAfresh(m_file, detail::StoreKind::OnlyCopy);
  // Set even when the fresh store then fails to open.
  m_moved_aside = true;
  if (!m_db) return false;
  m_tables = std::make_unique<Tables>(*m_db);
  return true;
}

std::unique_ptr<detail::Transaction> ServiceModel::Begin() {
  // Null without a database, so callers must check before using the transaction.
  return m_db ? std::make_unique<detail::Transaction>(*m_db) : nullptr;
}

bool ServiceModel::Load() {
  // A store whose meta has no demo_hash counts as empty: nothing is loaded and the maps are left
  // untouched. Load adds to the maps without clearing them first, which is why CarryOverFromAside
  // calls ForgetLoaded before it.
  if (!m_tables || Meta("demo_hash").empty()) return false;
  generation = Meta("generation");
  Tables& t = *m_tables;
  LoadRows(t.teams, [&](const detail::RecordTable::Row& row) { teams[row.key] = detail::ParseJson(row.body, true).get<TeamInfo>(); });
  LoadRows(t.accounts, [&](const detail::RecordTable::Row& row) { accounts[row.key] = detail::ParseJson(row.body, true).get<Account>(); });
  LoadRows(t.channels, [&](const detail::RecordTable::Row& row) { channels[row.key] = detail::ParseJson(row.body, true).get<ChannelRecord>(); });
  LoadRows(t.ims, [&](const detail::RecordTable::Row& row) { ims[row.key] = detail::ParseJson(row.body, true).get<ImRecord>(); });
  LoadRows(t.messages, [&](const detail::RecordTable::Row& row) {
    MessageRecord record = detail::ParseJson(row.body, true).get<MessageRecord>();
    // Messages are grouped by the channel id inside the body, not by the row key.
    messages[record.message.channel_id].push_back(std::move(record));
  });
  // A body that is not a number makes stoul throw; LoadRows catches it, and the key then has no
  // unread count.
  LoadRows(t.unread, [&](const detail::RecordTable::Row& row) { unread[row.key] = static_cast<uint32_t>(std::stoul(row.body)); });
  LoadRows(t.cursors, [&](const detail::RecordTable::Row& row) { cursors[row.key] = std::stoll(row.body); });
  LoadRows(t.entities, [&](const detail::RecordTable::Row& row) { entities[row.key] = detail::ParseJson(row.body, true).get<EntityRecord>(); });
  LoadRows(t.services, [&](const detail::RecordTable::Row& row) {
    const json body = detail::ParseJson(row.body, true);
    services[row.key] = {body.at("team").get<std::string>(), body.at("service").get<Service::Data>()};
  });
  LoadRows(t.groups, [&](const detail::RecordTable::Row& row) {
    const json body = detail::ParseJson(row.body, true);
    for (const auto& group : body.at("groups")) {
      // The single groups row holds every group and membership; groups are keyed by usergroup id,
      // and the team is kept beside each one.
      groups[group.at("group").at("usergroup_id").get<std::string>()] = {group.at("team").get<std::string>(),
                                                                         group.at("group").get<Usergroup::Data>()};
    }
    for (const auto& membership : body.at("memberships")) {
      memberships.emplace_back(membership.at("team").get<std::string>(),
                               membership.at("membership").get<Membership::Data>());
    }
  });
  LoadRows(t.tokens, [&](const detail::RecordTable::Row& row) { tokens[row.key] = detail::ParseJson(row.body, true).get<TokenRecord>(); });
  LoadRows(t.calls, [&](const detail::RecordTable::Row& row) { calls[row.key] = detail::ParseJson(row.body, true).get<CallRecord>(); });
  LoadRows(t.uploads, [&](const detail::RecordTable::Row& row) {
    const json body = detail::ParseJson(row.body, true);
    // Missing fields load as empty strings rather than failing the row.
    uploads.push_back({body.value("name", ""), body.value("mime", ""), body.value("conversation_id", ""),
                       body.value("path", "")});
  });
  LoadRows(t.records, [&](const detail::RecordTable::Row& row) {
    const json body = detail::ParseJson(row.body, true);
    // The records table holds up to four singleton rows, told apart by key; a counters row without
    // a field leaves that counter at 1.
    if (row.key == "feedback") feedback = body.get<std::vector<testing::FeedbackRecord>>();
    if (row.key == "logins") logins = body.get<std::vector<testing::LoginAttempt>>();
    if (row.key == "counters") {
      next_seq = body.value("next_seq", int64_t{1});
      next_id = body.value("next_id", int64_t{1});
    }
    if (row.key == "version") version = body.get<VersionRecord>();
  });
  // Sorting each channel by seq makes back() its highest seq, which CarryOverFromAside relies on.
  for (auto& entry : messages) {
    std::sort(entry.second.begin(), entry.second.end(),
              [](const MessageRecord& a, const MessageRecord& b) { return a.seq < b.seq; });
  }
  return !Damaged();
}

// Returns the number of message rows carried, or 0 when there is no database, the aside copy
// cannot be read, or the copy is refused.
int64_t ServiceModel::CarryOverFromAside(const std::string& demoHash) {
  if (!m_db) return 0;
  const std::wstring recovered = m_file + L".recovered";
  int64_t carried = 0;
  // The readable rows of the aside copy go into a temporary file, which is attached as schema
  // "carried" so SQL can read both stores together.
  if (detail::RecoverReadableRows(detail::AsideName(m_file), recovered)) {
    detail::Statement attach = m_db->Prepare("ATTACH DATABASE ? AS carried");
    if (attach.Bind(1, detail::WideToUtf8(recovered)).Run()) {
      carried = CopyCarriedRows(demoHash);
      m_db->Exec("DETACH DATABASE carried");
    }
  }
  // The temporary file is deleted whether or not anything was carried.
  DeleteFileW(recovered.c_str());
  // The maps are rebuilt from the merged store, so memory holds the carried rows as well.
  ForgetLoaded();
  Load();
  // The numbers go on after the highest one carried: a new message never
  // takes the key of an old one.
  for (const auto& entry : messages) {
    // Example: the fresh store's counter says 5 and a channel's highest carried seq is 40, so
    // next_seq becomes 41.
    if (!entry.second.empty()) next_seq = std::max(next_seq, entry.second.back().seq + 1);
  }
  SaveCounters();
  return carried;
}

// Needs the recovered store attached as "carried"; all of its reads go through that schema.
int64_t ServiceModel::CopyCarriedRows(const std::string& demoHash) {
  // A table the recovery could not find is simply not there to copy.
  const auto count = [this](const std::string& sql) {
    detail::Statement statement = m_db->Prepare(sql);
    // A query that yields no row counts as 0.
    return statement.Step() ? statement.Int(0) : int64_t{0};
  };
  std::string carried_hash;
  // The demo hash is read only when the recovered copy still has a meta table; when none is found,
  // the rows are carried without the check.
  if (count("SELECT count(*) FROM carried.sqlite_master WHERE name = 'meta'") > 0) {
    detail::Statement hash = m_db->Prepare("SELECT body FROM carried.meta WHERE key = 'demo_hash'");
    if (hash.Step()) carried_hash = hash.Text(0);
  }
  // A store of another demo contributes nothing, and the caller sees 0.
  if (!carried_hash.empty() && carried_hash != demoHash) {
    quennet::log_event("Service store: the damaged store was of another demo; nothing of it is carried");
    return 0;
  }
  std::set<std::string> found;
  detail::Statement tables = m_db->Prepare("SELECT name FROM carried.sqlite_master WHERE type = 'table'");
  while (tables.Step()) found.insert(tables.Text(0));
  // The store's own records (its demo, its generation and its counters) stay
  // those of the store built afresh.
  detail::Transaction transaction(*m_db);
  // meta is not in the list, and each copy skips rows keyed "counters"; INSERT OR REPLACE lets a
  // carried row overwrite a fresh row with the same key.
  for (const char* table : {"teams", "accounts", "channels", "ims", "messages", "unread", "cursors", "entities",
                            "services", "usergroups", "tokens", "calls", "records", "uploads", "files"}) {
    // Tables the recovery did not produce are skipped rather than failing the statement.
    if (!found.count(table)) continue;
    m_db->Exec(std::string("INSERT OR REPLACE INTO main.") + table + " (key, ord, body) SELECT key, ord, body FROM carried." +
               table + " WHERE key <> 'counters'");
  }
  // Counts every carried message row, including any that replaced an existing one; the count is
  // discarded if the commit fails.
  const int64_t messages_carried = found.count("messages") ? count("SELECT count(*) FROM carried.messages") : 0;
  return transaction.Commit() ? messages_carried : 0;
}

// Memory only: the store is untouched, and both counters go back to 1.
void ServiceModel::ForgetLoaded() {
  teams.clear();
  accounts.clear();
  channels.clear();
  ims.clear();
  messages.clear();
  unread.clear();
  cursors.clear();
  entities.clear();
  services.clear();
  groups.clear();
  memberships.clear();
  tokens.clear();
  feedback.clear();
  calls.clear();
  uploads.clear();
  logins.clear();
  version = VersionRecord();
  next_seq = 1;
  next_id = 1;
  generation.clear();
}

// Empties memory and then every store table, meta and files included; without tables only memory
// is reset.
void ServiceModel::Clear() {
  ForgetLoaded();
  if (!m_tables) return;
  Tables& t = *m_tables;
  for (detail::RecordTable* table : {&t.meta, &t.teams, &t.accounts, &t.channels, &t.ims, &t.messages, &t.unread,
                                     &t.cursors, &t.entities, &t.services, &t.groups, &t.tokens, &t.calls,
                                     &t.records, &t.uploads, &t.files}) {
    table->Clear();
  }
}

// ---- Look-ups ---------------------------------------------------------------

Account* ServiceModel::FindAccount(const std::string& team, const std::string& uid) {
  auto found = accounts.find(PairKey(team, uid));
  return found == accounts.end() ? nullptr : &found->second;
}

// Linear scan returning the first match it reaches; an empty userName never matches, even an
// account with an empty username.
Account* ServiceModel::FindAccountByName(const std::string& team, const std::string& userName) {
  for (auto& entry : accounts) {
    if (entry.second.team == team && !userName.empty() && entry.second.user.username == userName) return &entry.second;
  }
  return nullptr;
}

namespace {

// A subdomain is a host name: its case does not matter, and blanks around
// what the user typed are not part of it.
std::string HostLabel(const std::string& text) {
  // Example: "  Acme\n" becomes "acme". Only ASCII A-Z are lowered, so other bytes pass unchanged
  // whatever the locale.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  std::string label = text.substr(first, last - first + 1);
  std::transform(label.begin(), label.end(), label.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return label;
}

}  // namespace

// Both the request and each stored subdomain are normalised; blank input finds nothing.
const TeamInfo* ServiceModel::FindTeamBySubdomain(const std::string& subdomain) const {
  const std::string wanted = HostLabel(subdomain);
  if (wanted.empty()) return nullptr;
  for (const auto& entry : teams) {
    if (HostLabel(entry.second.subdomain) == wanted) return &entry.second;
  }
  return nullptr;
}

std::vector<Account*> ServiceModel::TeamAccounts(const std::string& team) {
  std::vector<Account*> found;
  for (auto& entry : accounts) {
    if (entry.second.team == team) found.push_back(&entry.second);
  }
  // The stable sort keeps accounts with equal order in the order the scan found them.
  std::stable_sort(found.begin(), found.end(), [](const Account* a, const Account* b) { return a->order < b->order; });
  return found;
}

ChannelMember* ServiceModel::FindMember(ChannelRecord& channel, const std::string& uid) {
  for (auto& member : channel.members) {
    if (member.uid == uid) return &member;
  }
  return nullptr;
}

ImRecord* ServiceModel::FindIm(const std::string& team, const std::string& a, const std::string& b) {
  for (auto& entry : ims) {
    ImRecord& im = entry.second;
    // The pair matches in either order, so (a, b) and (b, a) find the same IM.
    if (im.team == team && ((im.a == a && im.b == b) || (im.a == b && im.b == a))) return &im;
  }
  return nullptr;
}

bool ServiceModel::Participates(const std::string& conversationId, const std::string& uid) {
  auto channel = channels.find(conversationId);
  // Channels are checked first, so an id present in both maps is treated as a channel.
  if (channel != channels.end()) return FindMember(channel->second, uid) != nullptr;
  auto im = ims.find(conversationId);
  return im != ims.end() && (im->second.a == uid || im->second.b == uid);
}

std::vector<std::string> ServiceModel::Participants(const std::string& conversationId) {
  std::vector<std::string> uids;
  auto channel = channels.find(conversationId);
  if (channel != channels.end()) {
    for (const auto& member : channel->second.members) uids.push_back(member.uid);
  }
  auto im = ims.find(conversationId);
  // An IM's pair replaces any channel members gathered above; an unknown id gives an empty list.
  if (im != ims.end()) uids = {im->second.a, im->second.b};
  return uids;
}

std::string ServiceModel::TeamOf(const std::string& conversationId) {
  auto channel = channels.find(conversationId);
  if (channel != channels.end()) return channel->second.team;
  auto im = ims.find(conversationId);
  // An empty string when the id is neither a channel nor an IM.
  return im != ims.end() ? im->second.team : std::string();
}

void ServiceModel::StartGeneration(const std::string& value) {
  generation = value;
  // Kept both in memory and in meta, where Load reads it back.
  SetMeta("generation", value);
}

std::string ServiceModel::NewId(const std::string& prefix) {
  // Example: prefix "C", generation "g7" and next_id 3 give "Cg7-3" and leave next_id at 4; saving
  // at once keeps a reopened store from reusing the number.
  const std::string id = prefix + generation + "-" + std::to_string(next_id++);
  SaveCounters();
  return id;
}

// Does not advance next_seq; the caller supplies the seq.
std::string ServiceModel::MessageId(int64_t seq) const { return "msg-" + generation + "-" + std::to_string(seq); }

// ---- Write-through --------------------------------------------------------------

void ServiceModel::SaveAll() {
  if (!m_db) return;
  // Every row write below goes into one transaction, committed at the end.
  detail::Transaction transaction(*m_db);
  for (const auto& entry : teams) SaveTeam(entry.second);
  for (const auto& entry : accounts) SaveAccount(entry.second);
  for (const auto& entry : channels) SaveChannel(entry.second);
  for (const auto& entry : ims) SaveIm(entry.second);
  for (const auto& entry : messages) {
    for (const auto& message : entry.second) SaveMessage(message);
  }
  for (const auto& entry : unread) SaveUnread(entry.first);
  for (const auto& entry : cursors) SaveCursor(entry.first);
  for (const auto& entry : entities) SaveEntity(entry.second);
  for (const auto& entry : services) SaveService(entry.first);
  SaveGroups();
  for (const auto& entry : tokens) SaveToken(entry.second);
  for (const auto& entry : calls) SaveCall(entry.second);
  SaveFeedback();
  SaveLogins();
  SaveCounters();
  SaveVersion();
  transaction.Commit();
}

void ServiceModel::SaveTeam(const TeamInfo& team) {
  if (m_tables) Put(m_tables->teams, team.id, 0, ToJsonText(team));
}

void ServiceModel::SaveAccount(const Account& account) {
  if (m_tables) Put(m_tables->accounts, PairKey(account.team, account.user.uid), account.order, ToJsonText(account));
}

void ServiceModel::SaveChannel(const ChannelRecord& channel) {
  if (m_tables) Put(m_tables->channels, channel.channel.channel_id, channel.order, ToJsonText(channel));
}

void ServiceModel::SaveIm(const ImRecord& im) {
  if (m_tables) Put(m_tables->ims, im.id, 0, ToJsonText(im));
}

bool ServiceModel::SaveMessage(const MessageRecord& message) {
  char key[24];
  // Zero-padded to twelve digits so key order matches seq order, e.g. seq 42 gives "000000000042".
  std::snprintf(key, sizeof key, "%012lld", static_cast<long long>(message.seq));
  if (m_tables) Put(m_tables->messages, key, message.seq, ToJsonText(message));
  // m_refused stays set once any write is refused, so false can stem from an earlier write;
  // nothing here clears it.
  return !m_refused;
}

void ServiceModel::SaveUnread(const std::string& key) {
  // operator[] adds the key with a count of 0 when it is absent, and 0 is then written.
  if (m_tables) Put(m_tables->unread, key, 0, std::to_string(unread[key]));
}

void ServiceModel::SaveCursor(const std::string& key) {
  if (m_tables) Put(m_tables->cursors, key, 0, std::to_string(cursors[key]));
}

void ServiceModel::SaveEntity(const EntityRecord& entity) {
  // Entities are ordered in the store by their creation time.
  if (m_tables) Put(m_tables->entities, entity.entity.entity_id, entity.entity.created_at, ToJsonText(entity));
}

void ServiceModel::SaveService(const std::string& id) {
  auto found = services.find(id);
  // An id not in memory writes nothing.
  if (m_tables && found != services.end()) {
    Put(m_tables->services, id, 0, Dump(json{{"team", found->second.first}, {"service", found->second.second}}));
  }
}

void ServiceModel::SaveGroups() {
  if (!m_tables) return;
  json all_groups = json::array();
  for (const auto& entry : groups) all_groups.push_back({{"team", entry.second.first}, {"group", entry.second.second}});
  json all_memberships = json::array();
  for (const auto& entry : memberships) all_memberships.push_back({{"team", entry.first}, {"membership", entry.second}});
  // All groups and memberships are rewritten as the single row "all", in the shape Load reads
  // back.
  Put(m_tables->groups, "all", 0, Dump(json{{"groups", all_groups}, {"memberships", all_memberships}}));
}

void ServiceModel::SaveToken(const TokenRecord& token) {
  if (m_tables) Put(m_tables->tokens, token.api_token, 0, ToJsonText(token));
}

void ServiceModel::SaveFeedback() {
  if (m_tables) Put(m_tables->records, "feedback", 0, Dump(json(feedback)));
}

void ServiceModel::SaveCall(const CallRecord& call) {
  if (m_tables) Put(m_tables->calls, call.call.call_id, call.created_at, ToJsonText(call));
}

void ServiceModel::SaveLogins() {
  if (m_tables) Put(m_tables->records, "logins", 0, Dump(json(logins)));
}

bool ServiceModel::SaveCounters() {
  // Stored under "counters" in records; CopyCarriedRows never copies this key, so the fresh store
  // keeps its own counters.
  if (m_tables) Put(m_tables->records, "counters", 0, Dump(json{{"next_seq", next_seq}, {"next_id", next_id}}));
  return !m_refused;
}

void ServiceModel::SaveVersion() {
  if (m_tables) Put(m_tables->records, "version", 0, ToJsonText(version));
}

bool ServiceModel::SaveFileInChunks(const std::string& path, int64_t size,
                                    const std::function<bool(std::string* chunk)>& next) {
  // Without a store the service runs in memory, and an upload has nowhere to go.
  if (!m_tables || !m_tables->files.PutInChunks(path, 0, size, next)) {
    m_refused = true;
    return false;
  }
  return true;
}

void ServiceModel::RemoveFile(const std::string& path) {
  if (m_tables) m_tables->files.Remove(path);
}

void ServiceModel::SaveUpload(const UploadEntry& upload) {
  if (!m_tables) return;
  // Key and order are the number of uploads in memory at the call, e.g. three entries give key
  // "3".
  Put(m_tables->uploads, std::to_string(uploads.size()), static_cast<int64_t>(uploads.size()),
      Dump(json{{"name", upload.name}, {"mime", upload.mime}, {"conversation_id", upload.conversation_id},
                {"path", upload.path}}));
}

bool ServiceModel::LoadFile(const std::string& path, std::string* bytes) {
  if (!m_db) return false;
  // Reads the files table by key through the database itself; false when the path has no row.
  detail::Statement select = m_db->Prepare("SELECT body FROM files WHERE key = ?");
  select.Bind(1, path);
  if (!select.Step()) return false;
  *bytes = select.Blob(0);
  return true;
}

std::string ServiceModel::Meta(const std::string& key) {
  if (!m_db) return {};
  detail::Statement select = m_db->Prepare("SELECT body FROM meta WHERE key = ?");
  select.Bind(1, key);
  // An empty string when there is no database or no row for the key.
  return select.Step() ? select.Text(0) : std::string();
}

void ServiceModel::SetMeta(const std::string& key, const std::string& value) {
  if (m_tables) Put(m_tables->meta, key, 0, value);
}

void ServiceModel::Put(detail::RecordTable& table, const std::string& key, int64_t order, const std::string& body) {
  // A refused write only sets m_refused; the caller carries on.
  if (!table.Put(key, order, body)) m_refused = true;
}

}  // namespace mireloom::service
