#pragma once

// The controls file's parser over bytes that may be anything.

#include <cstddef>
#include <cstdint>

#include "LoaderTarget.h"

namespace ls::fuzz {

/// Reads the input as a controls.ini with the window system's key names. Whatever the text, the parser
/// must give settings the input pump can use (known key codes and buttons, each once; a dead zone in its
/// range) and warnings of one line each naming the file; anything else is a finding and aborts.
/// Loaded when nothing was warned about.
Outcome RunControls(const uint8_t* data, std::size_t size);

}  // namespace ls::fuzz
