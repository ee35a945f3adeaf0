// Outside bytes read as the rows and replies of the service: the lenient
// JSON reader and the data objects built from it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  mireloom::User::Data user;
  mireloom::Message::Data message;
  mireloom::Entity::Data entity;
  if (mireloom::detail::FromJsonText(text, &user)) (void)mireloom::detail::ToJsonText(user);
  if (mireloom::detail::FromJsonText(text, &message)) (void)mireloom::detail::ToJsonText(message);
  if (mireloom::detail::FromJsonText(text, &entity)) (void)mireloom::detail::ToJsonText(entity);
  return 0;
}
