#pragma once

// One run of the scene and template loader over bytes that may be anything: shared by the seeded
// mutation driver and the libFuzzer entry point.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ls::fuzz {

/// What became of one input.
enum class Outcome { Loaded, Refused };

/// A scratch content folder holding the shipped templates, where each input is written as the scene
/// "Fuzz", as the template "Fuzzed" and as the catalog before the catalog is read and the scene and
/// template are loaded and run for two frames. A refusal must be a
/// ContentError; anything else (another exception, a crash, a hang) is a finding and aborts.
class LoaderTarget {
  public:
    /// Copies the templates of `contentDir` into a fresh scratch folder.
    explicit LoaderTarget(const std::filesystem::path& contentDir);
    ~LoaderTarget();
    LoaderTarget(const LoaderTarget&) = delete;
    LoaderTarget& operator=(const LoaderTarget&) = delete;

    Outcome Run(const uint8_t* data, std::size_t size);
    const std::filesystem::path& scratch() const { return scratch_; }

  private:
    std::filesystem::path scratch_;
};

}  // namespace ls::fuzz
