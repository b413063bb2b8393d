#pragma once

// What the fuzz targets do with an input that did more than be refused: name it and abort, so the
// fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Engine.h"

namespace ls::fuzz {

[[noreturn]] inline void Finding(const char* where, const char* what) {
    std::fprintf(stderr, "fuzz finding: %s threw something other than a ContentError: %s\n", where, what);
    std::abort();
}

/// Two frames of what was loaded, which must not throw at all.
inline void RunTwoFrames(Engine& engine, const char* what) {
    try {
        engine.RunFrame(1.0f / 60);
        engine.RunFrame(1.0f / 60);
    } catch (const std::exception& e) {
        Finding(what, e.what());
    }
}

}  // namespace ls::fuzz
