#pragma once

// The whole JSON library, for the files that read or build JSON values. Headers that only pass values
// along include <nlohmann/json_fwd.hpp> (or FieldValues.h) instead: the full header is slow to compile.

#include <nlohmann/json.hpp>

namespace ls {
using Json = nlohmann::json;
}
