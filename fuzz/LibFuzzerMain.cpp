// The libFuzzer entry point over the loader: built with clang, `-fsanitize=fuzzer`.

#include <cstdint>

#include "LoaderTarget.h"
#include "platform/app/Paths.h"
#include "platform/scenes/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ls::fuzz::LoaderTarget target(ls::DefaultContentDir());
    target.Run(data, size);
    return 0;
}
