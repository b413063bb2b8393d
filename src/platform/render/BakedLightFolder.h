#pragma once

#include <filesystem>
#include <utility>

#include "platform/core/EngineService.h"

namespace ls {

/// Where light baked while a scene loads is kept between runs, so that the next start reads it instead
/// of baking it again: a folder of the player's data, made when first written. Runs that draw nothing
/// (headless rides) have none.
class BakedLightFolder : public EngineService {
  public:
    explicit BakedLightFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace ls
