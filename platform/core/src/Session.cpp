#include "Session.h"

#include <algorithm>

#include "CoreState.h"
#include "ImConnection.h"
#include "mireloom/SessionFolder.h"
#include "mireloom/SqlMigrate.h"
#include "Operation.h"
#include "quennet/EventLog.h"
#include "service/DemoService.h"
#include "Text.h"

namespace mireloom {

using detail::RecordCall;
using detail::CallKind;

Session::Session() : m_connection(std::make_shared<detail::ImConnection>()) {}

Session::~Session() { m_connection->Disconnect(); }

namespace {

// The team's and the user's ids come from the server and name the session's
// folders: only letters, digits, '_' and '-' may, so that no id climbs out of
// the data folder ("..\\x"), names a drive or a device, or hides a separator.
bool CanNameFolder(const std::string& id) {
  // "team_1-A" passes. "..\\x", "a.b", an empty id or one of 129 characters fails.
  constexpr size_t kLongestId = 128;
  return !id.empty() && id.size() <= kLongestId && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The log line names neither id.
bool SessionIdsCanNameFolders(const User& me, const Team& team) {
  if (CanNameFolder(team.team_id()) && CanNameFolder(me.uid())) return true;
  quennet::log_error("Refused a team or user id that cannot name a folder");
  return false;
}

}  // namespace

// No check is made on the ids here; callers run SessionIdsCanNameFolders before making anything.
std::wstring Session::FolderOf(const User& me, const Team& team, const std::wstring& dataFolder) {
  return detail::JoinPath(detail::JoinPath(dataFolder, detail::Utf8ToWide(team.team_id())),
                          detail::Utf8ToWide(me.uid()));
}

bool MakeSessionFolder(const User& me, const Team& team, const std::string& dataFolder, std::wstring* folder) {
  // The path is built and returned even when the ids are refused, so the caller can name it in an
  // error.
  const std::wstring made = Session::FolderOf(me, team, detail::Cp936ToWide(dataFolder));
  if (folder) *folder = made;
  // Short-circuit evaluation means no folder is made for a refused id.
  return SessionIdsCanNameFolders(me, team) && detail::MakeFolders(made);
}

bool Session::Init(const User& me, const Team& team, const Token& token, const std::wstring& dataFolder) {
  m_me = me.Clone();
  m_team = team.Clone();
  m_token = token.Clone();
  // weak_from_this is empty unless a shared_ptr already owns the session, so Init must run after
  // that.
  m_connection->Attach(weak_from_this());
  m_initialised = true;
  const std::wstring folder = FolderOf(me, team, dataFolder);
  // Clones, the attached connection and m_initialised are already set, so a failed Init still
  // leaves them in place.
  if (!SessionIdsCanNameFolders(me, team) || !detail::MakeFolders(folder)) {
    quennet::log_error("Cannot create the session folder");
    return false;
  }
  return m_cache.Open(detail::JoinPath(folder, L"Cache.db"));
}

void Session::End() {
  // The exchange lets only the first call go on, even when End is called from several threads.
  if (m_ended.exchange(true)) return;
  m_connection->Disconnect();
  m_cache.Close();
  detail::ReleaseHeldOperations(this);
}

// m_ended stays false and held operations are kept, so closures already queued still run their
// handlers.
void Session::CloseAfterLogout() {
  m_connection->Disconnect();
  m_cache.Close();
}

std::shared_ptr<service::DemoService> Session::service() const { return detail::EmbeddedService(); }

bool Session::IsMuted(const std::string& conversationId) const {
  // The cache's find methods are not const, hence the casts. A conversation found as neither
  // channel nor IM counts as not muted.
  if (auto channel = const_cast<detail::SessionCache&>(m_cache).FindChannelData(conversationId)) {
    return channel->is_muted;
  }
  if (auto im = const_cast<detail::SessionCache&>(m_cache).FindIm(conversationId)) return im->is_muted;
  return false;
}

_NumUnread Session::CountsFor(const std::string& conversationId, uint32_t count) const {
  // Both members get count, except that the second is 0 when the conversation is muted: 3 unread
  // while muted gives {3, 0}.
  return {count, IsMuted(conversationId) ? 0u : count};
}

void Session::DeliverIncoming(const Message::Data& message, const std::optional<_NumUnread>& unread) {
  // A message the cache already holds changes nothing, not even the unread counts.
  if (!m_cache.AddMessage(message, false)) return;  // seen before
  // The unread handlers run only when counts were supplied and the cache reports they changed.
  const bool unread_changed = unread && m_cache.SetUnread(message.channel_id, *unread);
  auto self = shared_from_this();
  detail::ListenerHub::Instance().Enqueue([self, message, unread_changed, unread] {
    if (self->ended()) return;
    const Message incoming(message);
    const bool direct = message.channel_type == Message::kDirectMessage;
    // Each handler gets HandleMessage first, then exactly one of the direct or channel calls.
    detail::MessageHandlers().CallEach([&](MessageHandler& handler) {
      handler.HandleMessage(incoming);
      if (direct) {
        handler.HandleDirectMessage(incoming);
      } else {
        handler.HandleChannelMessage(incoming);
      }
    });
    RecordCall(CallKind::kListener, direct ? "HandleDirectMessage" : "HandleChannelMessage", message.message_id);
    if (unread_changed) {
      detail::UnreadHandlers().CallEach(
          [&](NumUnreadHandler& handler) { handler.OnNumUnreadChanged(message.channel_id, *unread); });
      RecordCall(CallKind::kListener, "OnNumUnreadChanged", message.channel_id);
    }
    // Only now is it the conversation's last message for the client.
    self->cache().MarkDelivered(message.channel_id, message.message_id);
  });
}

void Session::DeliverUnread(const std::string& conversationId, _NumUnread counts) {
  // Counts equal to the cached ones reach no handler.
  if (!m_cache.SetUnread(conversationId, counts)) return;
  auto self = shared_from_this();
  detail::ListenerHub::Instance().Enqueue([self, conversationId, counts] {
    if (self->ended()) return;
    detail::UnreadHandlers().CallEach(
        [&](NumUnreadHandler& handler) { handler.OnNumUnreadChanged(conversationId, counts); });
    RecordCall(CallKind::kListener, "OnNumUnreadChanged", conversationId);
  });
}

void Session::DeliverStatus(const std::string& uid, int status) {
  if (!m_cache.SetStatus(uid, status)) return;
  auto self = shared_from_this();
  detail::ListenerHub::Instance().Enqueue([self, uid, status] {
    if (self->ended()) return;
    detail::StatusHandlers().CallEach(
        [&](UserStatusHandler& handler) { handler.OnUserStatusChanged(uid, static_cast<User::Status>(status)); });
    RecordCall(CallKind::kListener, "OnUserStatusChanged", uid + " " + std::to_string(status));
  });
}

void Session::DeliverFailure(const std::string& text) {
  auto self = shared_from_this();
  detail::ListenerHub::Instance().Enqueue([self, text] {
    if (self->ended()) return;
    detail::MessageHandlers().CallEach([&](MessageHandler& handler) { handler.HandleMessageFailure(text); });
    RecordCall(CallKind::kListener, "HandleMessageFailure", text);
  });
}

void Session::DeliverConnectionState(int state, int generation) {
  auto self = shared_from_this();
  detail::ListenerHub::Instance().Enqueue([self, state, generation] {
    // A state queued under one connection generation is dropped when the connection's generation
    // has changed before the closure runs.
    if (self->ended() || self->connection().generation() != generation) return;
    self->connection_handlers().CallEach(
        [&](ConnectionStateHandler& handler) { handler.OnConnectionStateChanged(state); });
    RecordCall(CallKind::kListener, "OnConnectionStateChanged", std::to_string(state));
  });
}

}  // namespace mireloom
