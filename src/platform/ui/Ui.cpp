// The UI components that draw: rectangles, labels and images, with their change marks.

#include <algorithm>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiMeshEffect.h"

namespace ls {

// ---- change stamps and colours ----

namespace {
// One counter serves every element, so stamps also order changes between elements. Next increments
// before it returns, so 0 is never handed out.
uint64_t gStamp = 0;
// The stamp of the last change to which elements are shown.
uint64_t gHierarchy = 0;
}  // namespace

uint64_t UiChanges::Next() {
    return ++gStamp;
}
uint64_t UiChanges::Latest() {
    return gStamp;
}
void UiChanges::MarkHierarchy() {
    // Drawn from the shared counter, so Latest() moves on too: watching that one number is enough
    // to notice either kind of change.
    gHierarchy = Next();
}
uint64_t UiChanges::Hierarchy() {
    return gHierarchy;
}

Color32 ToColor32(const Color& c) {
    // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255,
    // so the byte cannot overflow.
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// ---- vertex lists and mesh effects ----

UiVertex UiVertexList::Get(int i) const {
    // An index out of range reads as a default vertex, and Set drops such a write, so a modifier
    // needs no bounds checks of its own.
    if (i < 0 || i >= Count()) return {};
    return vertices_[static_cast<std::size_t>(i)];
}

void UiVertexList::Set(int i, const UiVertex& vertex) {
    if (i >= 0 && i < Count()) vertices_[static_cast<std::size_t>(i)] = vertex;
}

void UiMeshEffect::OnEnable() {
    // UpdateVertices applies enabled modifiers only, so switching one on or off calls for a
    // rebuild although the graphic itself is unchanged.
    SetVerticesDirty();
}

void UiMeshEffect::OnDisable() {
    SetVerticesDirty();
}

void UiMeshEffect::SetVerticesDirty() {
    // An effect on an object without a graphic has nothing to mark.
    if (UiGraphic* graphic = GetComponent<UiGraphic>()) graphic->SetVerticesDirty();
}

// ---- UiGraphic ----

void UiGraphic::SetColor(const Color& color) {
    if (color_ == color) return;
    color_ = color;
    SetVerticesDirty();
}

void UiGraphic::SetTint(const Color& tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    SetVerticesDirty();
}

void UiGraphic::SetFocusRing(float width, const Color& color) {
    // Negative widths and NaN both fail the comparison and become 0, which means no ring.
    width = width > 0 ? width : 0.0f;
    // While no ring is shown its colour does not matter, so a control that passes width 0 with
    // another colour causes no rebuild. The colour is stored once a width comes with it.
    if (ringWidth_ == width && (width == 0 || ringColor_ == color)) return;
    ringWidth_ = width;
    ringColor_ = color;
    SetVerticesDirty();
}

void UiGraphic::SetVerticesDirty() {
    // Only marks the element: the triangles are made again at the next UpdateVertices, so several
    // setters in a row cost one rebuild.
    changeStamp_ = UiChanges::Next();
}

bool UiGraphic::UpdateVertices(const UiRect& rect) {
    // The rectangle is compared apart from the stamp, because layout can move or resize an element
    // without any setter of the graphic being called. False tells the caller that the vertices are
    // the same as before.
    if (builtStamp_ == changeStamp_ && builtRect_ == rect) return false;
    vertices_.clear();
    // Settled before BuildVertices, because Image reads unmodified() there to choose how its
    // triangles are made.
    unmodified_ = true;
    for (auto& component : gameObject().components())
        if (component->enabled() && dynamic_cast<UiVertexModifier*>(component.get())) unmodified_ = false;
    BuildVertices(vertices_, rect);
    UiVertexList list(vertices_, rect);
    // Modifiers run in component order, each on the result of the one before. The focus ring is
    // added after them, so they never see it.
    for (auto& component : gameObject().components())
        if (auto* modifier = dynamic_cast<UiVertexModifier*>(component.get()))
            if (component->enabled()) modifier->ModifyMesh(list);
    if (ringWidth_ > 0) AddFocusRing(rect);
    // a modifier may have added triangles over the others (an outline), and a focus ring lies under the
    // element's own: none is taken for a piece then
    if (!unmodified_ || ringWidth_ > 0)
        for (UiVertex& v : vertices_) v.sameShape = false;
    builtStamp_ = changeStamp_;
    builtRect_ = rect;
    return true;
}

void UiGraphic::AddFocusRing(const UiRect& rect) {
    // the element's own shape, grown and in one colour, drawn first so that the element covers all but
    // its rim; the picture's alpha keeps a round button's ring round
    const std::size_t own = vertices_.size();
    // Grown on all four sides: a ring of 5 round a 100 by 40 rectangle at (10, 10) gives 110 by 50
    // at (5, 5).
    const UiRect grown{rect.x - ringWidth_, rect.y - ringWidth_, rect.width + 2 * ringWidth_,
                       rect.height + 2 * ringWidth_};
    // BuildVertices appends, so the element's own vertices stay in place as the first `own`
    // entries and the ring's follow them.
    BuildVertices(vertices_, grown);
    const Color32 color = ToColor32(ringColor_);
    for (std::size_t i = own; i < vertices_.size(); ++i) vertices_[i].color = color;
    // Brings the ring's vertices to the front and keeps the order within both groups; triangles
    // are drawn in list order, so the element ends up on top.
    std::rotate(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(own), vertices_.end());
}

void UiGraphic::OnEnable() {
    UiChanges::MarkHierarchy();
}

void UiGraphic::OnDisable() {
    UiChanges::MarkHierarchy();
}

// ---- Canvas and RectTransform ----

LS_REGISTER_COMPONENT(Canvas) {
    t.Field("referenceSize", &Canvas::referenceSize)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("keyboardNavigation", &Canvas::keyboardNavigation);
}

LS_REGISTER_COMPONENT(RectTransform) {
    // Properties go through the setters, so a value written by reflection takes a new change
    // stamp, and an equal value takes none.
    t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}

// ---- Label ----

LS_REGISTER_COMPONENT(Label) {
    // The looks go through setters that mark the vertices dirty; raycastTarget is a plain field,
    // and writing it leaves them as they are.
    t.Property("text", &Label::text, &Label::SetText)
        .Property("fontSize", &Label::fontSize, &Label::SetFontSize)
        .Property("color", &Label::color, &Label::SetColor)
        .Property("alignment", &Label::alignment, &Label::SetAlignment)
        .Property("fontStyle", &Label::fontStyle, &Label::SetFontStyle)
        .Property("shadowColor", &Label::shadowColor, &Label::SetShadowColor)
        .Property("shadowOffset", &Label::shadowOffset, &Label::SetShadowOffset)
        .Field("raycastTarget", &Label::raycastTarget);
}

namespace {
std::vector<Label*>& ShownLabels() {
    // Constructed on the first call, so its use does not depend on the order in which source files
    // initialise their globals.
    static std::vector<Label*> labels;
    return labels;
}
}  // namespace

const std::vector<Label*>& Label::All() {
    return ShownLabels();
}

void Label::OnEnable() {
    UiGraphic::OnEnable();
    // The list holds plain pointers that own nothing; OnDisable must take the label out again
    // before it is destroyed.
    ShownLabels().push_back(this);
}

void Label::OnDisable() {
    UiGraphic::OnDisable();
    std::erase(ShownLabels(), this);
}

void Label::SetText(std::string_view value) {
    if (text_ == value) return;
    text_.assign(value);
    SetVerticesDirty();
}

void Label::SetFontSize(int size) {
    if (fontSize_ == size) return;
    fontSize_ = size;
    SetVerticesDirty();
}

void Label::SetAlignment(TextAlignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    SetVerticesDirty();
}

void Label::SetFontStyle(FontStyle style) {
    if (fontStyle_ == style) return;
    fontStyle_ = style;
    SetVerticesDirty();
}

void Label::SetShadowColor(const Color& color) {
    if (shadowColor_ == color) return;
    shadowColor_ = color;
    SetVerticesDirty();
}

void Label::SetShadowOffset(Vec2 offset) {
    if (shadowOffset_ == offset) return;
    shadowOffset_ = offset;
    SetVerticesDirty();
}

Canvas* Label::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Label::BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) {
    UiFonts& fonts = UiFonts::Shared();
    TextStyle style{float(fontSize_), fontStyle_, alignment_, vertexColor()};
    // The shadow is appended before the text, so the text covers it.
    if (shadowColor_.a > 0) {
        TextStyle shadow = style;
        Color c = shadowColor_;
        // The shadow fades with its label but keeps its own hue: shadow alpha 0.5 under a label of
        // alpha 0.5 and tint alpha 1 is drawn at 0.25.
        c.a *= color().a * tint().a;
        shadow.color = ToColor32(c);
        shadow.kind = UiVertexKind::SoftText;
        shadow.offset = shadowOffset_;
        AppendText(out, text_, rect, shadow, fonts);
    }
    AppendText(out, text_, rect, style, fonts);
}

// ---- Image ----

Sprite Sprite::Of(TexturePtr picture) {
    Sprite sprite;
    sprite.texture_ = std::move(picture);
    // With looked_ set, texture() never searches by name, so a downloaded picture that shares its
    // name with a listed one is not replaced by it. given_ makes comparison look at the picture as
    // well as the name.
    sprite.looked_ = sprite.given_ = true;
    if (sprite.texture_) sprite.name = sprite.texture_->name;
    return sprite;
}

const TexturePtr& Sprite::texture() const {
    // One lookup per sprite, even when it fails, so an unknown name is not searched and logged on
    // every rebuild. Changing `name` after the first call therefore has no effect on the picture;
    // assign a new Sprite instead.
    if (!looked_ && !name.empty()) {
        texture_ = Textures::Find(name);
        if (!texture_) Log::Warn("picture '", name, "' is unknown: a plain rectangle is drawn");
    }
    looked_ = true;
    return texture_;
}

void ReadValue(Sprite& v, const Json& j, LoadContext& ctx) {
    std::string name;
    // JSON null leaves the name empty, which gives a sprite without a picture.
    if (!j.is_null()) ReadValue(name, j, ctx);
    // checked by name only: the picture is made when it is first drawn
    std::vector<std::string> known = name.empty() ? std::vector<std::string>() : Textures::Names();
    // Thrown before `v` is assigned, so a refused name leaves the old sprite in place.
    if (!name.empty() && std::find(known.begin(), known.end(), name) == known.end()) {
        std::string list;
        for (const std::string& n : known) list += (list.empty() ? "" : ", ") + n;
        throw ValueError("unknown picture '" + name + "' (known: " + (list.empty() ? "none" : list) + ")");
    }
    v = Sprite(name);
}

LS_REGISTER_COMPONENT(Image) {
    t.Property("color", &Image::color, &Image::SetColor)
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("sliceBorder", &Image::sliceBorder, &Image::SetSliceBorder)
        .Property("sliceScale", &Image::sliceScale, &Image::SetSliceScale)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("raycastTarget", &Image::raycastTarget);
}

void Image::SetSprite(Sprite sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetSliceBorder(float texels) {
    texels = std::max(texels, 0.0f);
    if (sliceBorder_ == texels) return;
    sliceBorder_ = texels;
    SetVerticesDirty();
}

void Image::SetSliceScale(float scale) {
    scale = std::max(scale, 0.0f);
    if (sliceScale_ == scale) return;
    sliceScale_ = scale;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (fillMethod_ == method) return;
    fillMethod_ = method;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN fails the test and becomes 0, where std::clamp would let it through; 1.5 becomes 1.
    amount = amount > 0 ? std::min(amount, 1.0f) : 0.0f;
    if (fillAmount_ == amount) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) {
    UiAtlas& atlas = UiAtlas::Shared();
    ImageShape shape;
    const TexturePtr& picture = sprite_.texture();
    // Without a picture the shape samples the atlas's white spot, so the rectangle shows the plain
    // vertex colour.
    shape.uv = picture ? atlas.Picture(picture) : atlas.White();
    if (picture) {
        // The same edge measured twice, in the picture and on the canvas: 12 texels at a scale of
        // 0.5 take 6 units.
        shape.borderTexels = sliceBorder_;
        shape.borderUnits = sliceBorder_ * sliceScale_;
    }
    shape.fill = fillMethod_;
    shape.amount = fillAmount_;
    // The atlas is passed only while no enabled modifier will work on the vertices afterwards.
    AppendImage(out, rect, shape, vertexColor(), unmodified() ? &atlas : nullptr);
}

}  // namespace ls
