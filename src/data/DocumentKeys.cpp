/*
 * Checks a JSON object's keys against a list the caller passes and joins such a list into text,
 * keeping no state between calls.
 */
#include "data/DocumentKeys.h"

#include <algorithm>

namespace ls {

std::optional<std::string> FirstUnknownKey(const Json& object, std::initializer_list<const char*> known) {
    for (const auto& item : object.items()) {
        std::string key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) return key;
    }
    return std::nullopt;
}

std::string KeyList(std::initializer_list<const char*> known) {
    std::string list;
    // An empty list stays empty, with no stray separator.
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    return list;
}

}  // namespace ls
