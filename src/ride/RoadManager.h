#pragma once

#include <set>
#include <string>

#include "platform/core/Component.h"

namespace ls {

/// The scene's place in the cycle of road segment templates, shared by every segment's trigger.
class RoadManager : public Component {
    LS_COMPONENT(RoadManager)
  public:
    int roadIndex = 0;

    /// Segment names that name no usable template: each is tried and logged once per scene, however
    /// often the road reaches it.
    bool KnownMissing(const std::string& segmentName) const { return missing_.count(segmentName) > 0; }
    void MarkMissing(const std::string& segmentName) { missing_.insert(segmentName); }

  private:
    std::set<std::string> missing_;
};

}  // namespace ls
