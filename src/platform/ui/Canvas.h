#pragma once

#include "platform/core/Component.h"

namespace ls {

/// Root of a screen-space UI: the objects below it are laid out by their RectTransforms in a screen
/// of `referenceSize` units, which the renderer scales to the window.
class Canvas : public Component {
    LS_COMPONENT(Canvas)
  public:
    Vec2 referenceSize{1280, 720};
};

}  // namespace ls
