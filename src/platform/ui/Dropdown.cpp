/*
 * Lets the player pick one of several options from a list that opens beside the control. Open
 * registers the list with the canvas, which allows one at a time; a press, submit or cancel closes
 * it again. Choices go through SetValue, which notifies listeners only on a real change, while
 * loading goes through SetValueWithoutNotify. Changes to the value, the highlight or the open
 * state take a new list stamp, by which Canvas::RefreshMesh sees that the list must be drawn anew.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/SelectableReflection.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiGeometry.h"

namespace ls {

LS_REGISTER_COMPONENT(Dropdown) {
    ReflectSelectable(t);
    // the options come before the value, so a file's value is kept within the file's options
    t.Field("options", &Dropdown::options)
        .Property("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Field("listColor", &Dropdown::listColor)
        .Field("itemHighlightColor", &Dropdown::itemHighlightColor)
        .Field("itemTextColor", &Dropdown::itemTextColor)
        .Field("listSprite", &Dropdown::listSprite)
        .Field("listSliceBorder", &Dropdown::listSliceBorder)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("fontSize", &Dropdown::fontSize);
}

int Dropdown::Clamp(int index) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the index is then 0.
    return options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

bool Dropdown::SetValue(int index) {
    // Clamped before the comparison: with three options and value 2, a call with 9 becomes 2 and
    // notifies nobody.
    index = Clamp(index);
    if (index == value_) return true;
    SetValueWithoutNotify(index);
    return Fire(onValueChanged, value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    ShowValue();
    MarkList();
}

void Dropdown::ShowValue() {
    // The bound matters when there are no options: the value is then 0, but there is no text to
    // show.
    if (Label* caption = captionText.get(); caption && value_ < static_cast<int>(options.size()))
        caption->SetText(options[value_]);
}

void Dropdown::MarkList() {
    listStamp_ = UiChanges::Next();
}

void Dropdown::Start() {
    Selectable::Start();
    // The value can be set before the caption is known, as captionText is registered after it, so
    // the caption is filled in again here.
    ShowValue();
}

void Dropdown::Open() {
    Canvas* c = canvas();
    if (open_ || options.empty() || !interactable() || !c) return;
    open_ = true;
    highlighted_ = value_;
    // Closes any other list still open on this canvas.
    c->SetOpenDropdown(this);
    MarkList();
}

void Dropdown::Close() {
    if (!open_) return;
    // Cleared before the canvas is told: SetOpenDropdown calls Close on the list it replaces,
    // which is this one, and that second call must return at once.
    open_ = false;
    MarkList();
    if (Canvas* c = canvas(); c && c->openDropdown() == this) c->SetOpenDropdown(nullptr);
}

void Dropdown::SetHighlighted(int index) {
    index = Clamp(index);
    if (index == highlighted_) return;
    highlighted_ = index;
    MarkList();
}

// y grows upwards and option 0 is on top in both placements. With a control at y 300, height 40,
// and three options of 40, the list hangs below, from 260 for option 0 down to 180 for option 2.
// At y 100 it would reach -20, so if the canvas is high enough it stands above, from 220 down to
// 140.
UiRect Dropdown::OptionRect(int index) const {
    const UiRect& r = rect();
    float h = itemHeight > 0 ? itemHeight : r.height;
    int count = static_cast<int>(options.size());
    // below the control, unless only above there is room for the whole list
    Canvas* c = canvas();
    bool above = c && r.y - count * h < 0 && r.y + r.height + count * h <= c->layout().size().y;
    float y = above ? r.y + r.height + (count - 1 - index) * h : r.y - (index + 1) * h;
    return {r.x, y, r.width, h};
}

int Dropdown::OptionAt(Vec2 point) const {
    if (!open_) return -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (OptionRect(i).Contains(point)) return i;
    return -1;
}

bool Dropdown::ListPress(Vec2 point) {
    // Looked up before closing, since a closed list has no option at any point. A press beside the
    // list just closes it and changes nothing.
    int option = OptionAt(point);
    Close();
    return option >= 0 ? SetValue(option) : true;
}

bool Dropdown::OnRelease(Vec2, bool inside) {
    if (inside) Open();
    return true;
}

bool Dropdown::OnSubmit() {
    if (!open_) {
        Open();
        return true;
    }
    int chosen = highlighted_;
    // Closed before SetValue, so listeners find the list already shut.
    Close();
    return SetValue(chosen);
}

void Dropdown::OnCancel() {
    Close();
}

// While closed the move is left to the caller. While open every direction is taken, though only up
// and down shift the highlight, which stops at the ends through Clamp.
bool Dropdown::OnMove(NavDirection direction) {
    if (!open_) return false;
    if (direction == NavDirection::Up) SetHighlighted(highlighted_ - 1);
    if (direction == NavDirection::Down) SetHighlighted(highlighted_ + 1);
    return true;
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Close();
}

void Dropdown::AppendListVertices(std::vector<UiVertex>& out, UiFonts& fonts) const {
    if (!open_ || options.empty()) return;
    UiAtlas& atlas = UiAtlas::Shared();
    ImageShape shape;
    const TexturePtr& picture = listSprite.texture();
    shape.uv = picture ? atlas.Picture(picture) : atlas.White();
    shape.borderTexels = picture ? listSliceBorder : 0;
    // Two texels of the border take one canvas unit: 12 texels are drawn 6 units wide.
    shape.borderUnits = shape.borderTexels / 2;
    int last = static_cast<int>(options.size()) - 1;
    UiRect first = OptionRect(0), end = OptionRect(last);
    // Option 0 is the highest, but min and max make the frame independent of that. Options from
    // 180 to 300 get a background from 176 to 304 with the padding.
    float bottom = std::min(first.y, end.y), top = std::max(first.y + first.height, end.y + end.height);
    const float pad = 4;
    AppendImage(out, {first.x - pad, bottom - pad, first.width + 2 * pad, top - bottom + 2 * pad}, shape,
                ToColor32(listColor), &atlas);
    // Drawn after the background, and each highlight before its text, because later triangles
    // cover earlier ones.
    for (int i = 0; i <= last; ++i) {
        UiRect item = OptionRect(i);
        if (i == highlighted_)
            AppendImage(out, {item.x + 2, item.y + 2, item.width - 4, item.height - 4}, shape,
                        ToColor32(itemHighlightColor), &atlas);
        TextStyle style{float(fontSize), FontStyle::Normal, TextAlignment::MiddleLeft,
                        ToColor32(itemTextColor)};
        AppendText(out, options[i], {item.x + 14, item.y, item.width - 28, item.height}, style, fonts);
    }
}

}  // namespace ls
