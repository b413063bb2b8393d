// The libFuzzer entry point over one of the fuzz targets, chosen when it is built (LS_FUZZ_LOADER,
// LS_FUZZ_OVERRIDES or LS_FUZZ_CONTROLS); built with clang, `-fsanitize=fuzzer`.

#include <cstdint>

#include "ControlsTarget.h"
#include "LoaderTarget.h"
#include "OverridesTarget.h"
#include "platform/app/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(LS_FUZZ_LOADER)
    static ls::fuzz::LoaderTarget target(ls::DefaultContentDir());
    target.Run(data, size);
#elif defined(LS_FUZZ_OVERRIDES)
    static ls::fuzz::OverridesTarget target(ls::DefaultContentDir());
    target.Run(data, size);
#elif defined(LS_FUZZ_CONTROLS)
    ls::fuzz::RunControls(data, size);
#else
#error "no fuzz target chosen"
#endif
    return 0;
}
