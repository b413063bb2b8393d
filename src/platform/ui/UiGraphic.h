#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiVertex.h"

namespace ls {

/// Something a canvas draws: the shared part of images and labels. It keeps its vertices from one
/// rebuild to the next and rebuilds them only when its looks or its rectangle changed.
class UiGraphic : public Component {
  public:
    /// Touches that land on it stop here: a panel keeps them from the controls beneath it.
    bool raycastTarget = true;

    const Color& color() const { return color_; }
    void SetColor(const Color& color);
    /// The state tint of the control that drives it (highlighted, pressed), multiplied with the colour.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint);

    /// Draws the element a second time behind itself, `width` canvas units larger all round and in
    /// `color`: the ring that shows which control has the keyboard's or gamepad's focus. 0: no ring.
    void SetFocusRing(float width, const Color& color);

    /// The vertices are rebuilt before the next drawing.
    void SetVerticesDirty();
    uint64_t changeStamp() const { return changeStamp_; }

    /// Rebuilds the vertices when they are out of date for `rect`, passing them through the object's
    /// vertex modifiers; returns whether it rebuilt.
    bool UpdateVertices(const UiRect& rect);
    /// The triangles as last built.
    const std::vector<UiVertex>& vertices() const { return vertices_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    /// Appends the element's triangles for `rect` to `out` (which is empty).
    virtual void BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) = 0;
    /// No vertex modifier reshapes what BuildVertices makes: pictures may be cut to their outline and
    /// their plain parts recoloured.
    bool unmodified() const { return unmodified_; }
    /// Colour times tint, as vertices carry it.
    Color32 vertexColor() const { return ToColor32(Multiply(color_, tint_)); }

  private:
    void AddFocusRing(const UiRect& rect);

    Color color_ = Color::White();
    Color tint_ = Color::White();
    float ringWidth_ = 0;
    Color ringColor_ = Color::White();
    uint64_t changeStamp_ = UiChanges::Next();
    uint64_t builtStamp_ = 0;
    bool unmodified_ = true;
    UiRect builtRect_;
    std::vector<UiVertex> vertices_;
};

}  // namespace ls
