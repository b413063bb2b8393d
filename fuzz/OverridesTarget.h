#pragma once

// Copies of the shipped templates with overrides that may be anything.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "LoaderTarget.h"

namespace ls {
class SceneLibrary;
}

namespace ls::fuzz {

/// The input's first line names a template and the rest is the "set" of a copy of it: the copy is
/// placed alone in a scene, which is loaded and run for two frames, so that every field of the shipped
/// templates meets values the loader must refuse or the components must live with. A refusal must be a
/// ContentError; anything else (another exception, a crash, a hang) is a finding and aborts.
class OverridesTarget {
  public:
    /// The shipped templates of `contentDir` stay where they are and are read once.
    explicit OverridesTarget(const std::filesystem::path& contentDir);
    ~OverridesTarget();
    OverridesTarget(const OverridesTarget&) = delete;
    OverridesTarget& operator=(const OverridesTarget&) = delete;

    Outcome Run(const uint8_t* data, std::size_t size);
    const std::filesystem::path& scratch() const { return scratch_; }

  private:
    std::filesystem::path scratch_;
    std::shared_ptr<SceneLibrary> content_;
};

}  // namespace ls::fuzz
