#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace ls {

/// The first key of `object` that is not among `known`, or none when every key is known: the data
/// files' readers refuse a key they do not know, so a misspelt one is never silently ignored.
std::optional<std::string> FirstUnknownKey(const Json& object, std::initializer_list<const char*> known);
/// `known` as "a, b, c", for the refusal's message.
std::string KeyList(std::initializer_list<const char*> known);

}  // namespace ls
