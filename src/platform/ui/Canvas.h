#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointers.h"

namespace ls {

class Dropdown;
class UiFonts;

/// Root of a screen-space UI: the objects below it are laid out by their RectTransforms in a screen
/// of `referenceSize` units, scaled to the window by the smaller of the two ratios (see CanvasScale).
/// Each frame it routes the fingers, the mouse and the keyboard's navigation keys to its controls.
class Canvas : public Component {
    LS_COMPONENT(Canvas)
  public:
    Vec2 referenceSize{1280, 720};
    /// Canvases are drawn in this order, lowest first.
    int sortingOrder = 0;
    /// Arrows, Tab, Enter and Escape move and use the focus among the controls.
    bool keyboardNavigation = true;
    /// While shown, the canvases drawn below it take no fingers, mouse or keys (a full-screen ad).
    bool blocksBelow = false;

    /// Window pixels per canvas unit for a window of `screenPixels`.
    float ScaleFor(Vec2 screenPixels) const { return CanvasScale(referenceSize, screenPixels); }
    /// Lays the canvas out for a window of `screenPixels`; returns whether anything moved.
    bool Refresh(Vec2 screenPixels);
    CanvasLayout& layout() { return layout_; }
    UiNavigation& navigation() { return navigation_; }
    UiPointers& pointers() { return pointers_; }

    /// The drop-down list that is open on this canvas, if any: it takes every press first.
    Dropdown* openDropdown() const { return openDropdown_.get(); }
    void SetOpenDropdown(Dropdown* dropdown);

    /// Every shown canvas of every engine, in no particular order.
    static const std::vector<Canvas*>& All();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The triangles of the whole canvas in drawing order, rebuilt from the elements that changed;
    /// `version` changes whenever they do.
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    uint64_t meshVersion() const { return meshVersion_; }
    /// Lays out for `screenPixels` and rebuilds what changed; returns whether the triangles changed.
    bool RefreshMesh(Vec2 screenPixels, UiFonts& fonts);

  private:
    bool Blocked() const;
    void FeedKeys(const Input& input, const LifeToken& alive);

    CanvasLayout layout_;
    UiNavigation navigation_{*this};
    UiPointers pointers_;
    Ref<Dropdown> openDropdown_;
    std::vector<UiVertex> vertices_;
    uint64_t meshVersion_ = 0;
    uint64_t meshLayout_ = 0, meshStamp_ = 0, meshList_ = 0;
};

}  // namespace ls
