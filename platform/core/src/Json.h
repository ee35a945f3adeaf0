/*
 * Makes each data struct convertible to and from JSON. Every struct's listed fields become keys of
 * the same name; a key that is missing when reading leaves that field at the struct's default, and
 * fields not listed are neither written nor read. FromJsonText reads through the lenient ParseJson
 * and only accepts an object. It assigns to the output only after the whole conversion succeeds.
 * ToJsonText writes one compact line and never throws on bad UTF-8.
 */
#pragma once

// JSON forms of the data objects: the bodies of the stores' records, the demo
// files and Entity::InitWithJsonOrDie. Missing fields keep their defaults.

#include <nlohmann/json.hpp>

#include "JsonText.h"

#include "mireloom/Attachment.h"
#include "mireloom/Channel.h"
#include "mireloom/Entity.h"
#include "mireloom/IM.h"
#include "mireloom/Message.h"
#include "mireloom/Service.h"
#include "mireloom/Team.h"
#include "mireloom/User.h"
#include "mireloom/Usergroup.h"

namespace mireloom {

// These are the _WITH_DEFAULT forms, so from_json starts from a default-constructed struct and
// fills only the keys that are present. A key that is present but holds the wrong JSON type still
// throws. Adding a field to a struct without listing it here leaves it out of the stored records.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(User::Data, uid, username, display_name, pinyin, header_uri, bot, role,
                                                state, status, phone_number, email, department, job_title,
                                                team_permissions, chat_module_permissions)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Token::Data, web_token, api_token)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Channel::Data, channel_id, channel_name, pinyin, preferred_color,
                                                hex_color, visibility, general, created_at, creator_uid, purpose,
                                                is_member, is_enabled, is_muted)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(IM::Data, im_id, to_uid, is_open, is_muted)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Attachment::Field, title, value, is_short)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Attachment::Data, pretext, color, title, title_link, author_name,
                                                author_link, text, fields)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Message::Data, message_id, channel_id, channel_type, to_uid, content,
                                                timestamp, content_type, sender_type, uid, entity_json,
                                                has_attachment, attachment)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Comment::Data, comment_id, entity_id, creator_uid, created_at, content)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Entity::Data, entity_id, entity_type, title, path, file_extension,
                                                thumb_width, thumb_height, created_at, creator_uid, file_size, content,
                                                snippet_type, subject, from, public_url, summary, comments)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Service::Data, service_id, display_name, avatar_url, service_type)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Usergroup::Data, usergroup_id, name, parent_id, num_users)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Membership::Data, usergroup_id, uid, type)

namespace detail {

// Parses a record body; false (and `out` unchanged) for bad JSON or wrong types.
template <class T>
bool FromJsonText(const std::string& text, T* out) {
  // Bad text gives a discarded value rather than an exception. An array or a scalar is refused
  // here, because only an object can fill a struct.
  const nlohmann::json json = ParseJson(text);
  if (json.is_discarded() || !json.is_object()) return false;
  // get<T> throws nlohmann's type_error when a present key's type cannot convert, such as a string
  // where a number is declared.
  try {
    // Converting into a local first keeps *out untouched when the conversion throws partway.
    T value = json.get<T>();
    *out = std::move(value);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

template <class T>
std::string ToJsonText(const T& value) {
  // A dump of -1 gives no indentation or newlines. ensure_ascii false keeps non-ASCII as UTF-8
  // bytes. The replace handler writes U+FFFD for invalid UTF-8 where the default handler would
  // throw.
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The JSON of an entity as a share message carries it: without its comments.
std::string EntityShareJson(const Entity::Data& entity);

}  // namespace detail
}  // namespace mireloom
