/*
 * Adds the fields shared by the controls to the reflection table of a derived type, for its
 * registration to call.
 */
#pragma once

// The reflection table entries every control shares. Include this only in .cpp files.

#include "platform/core/Reflection.h"
#include "platform/ui/Selectable.h"

namespace ls {

template <typename T>
void ReflectSelectable(TypeBuilder<T>& t) {
    // Written through its setter, so a change also ends a press and renews the look; the plain
    // fields that follow show at the next UpdateLook.
    t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("navigable", &Selectable::navigable)
        .Field("defaultFocus", &Selectable::defaultFocus)
        .Field("focusRingWidth", &Selectable::focusRingWidth)
        .Field("focusRingColor", &Selectable::focusRingColor);
}

}  // namespace ls
