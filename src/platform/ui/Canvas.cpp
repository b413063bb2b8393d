/*
 * Keeps a canvas's layout, input and triangles up to date. Update lays the canvas out, then hands
 * the pointers and after them the keys to the controls, unless a higher canvas blocks it.
 * RefreshMesh lays out again for the size it is given and joins the vertices of the graphics, with
 * the open drop-down list last. Shown canvases stand in one list shared by all engines, which
 * OnEnable and OnDisable maintain.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiGraphic.h"

namespace ls {

namespace {
std::vector<Canvas*>& ShownCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    return ShownCanvases();
}

void Canvas::OnEnable() {
    ShownCanvases().push_back(this);
    layout_.Invalidate();
}

void Canvas::OnDisable() {
    // The list holds plain pointers, so a canvas left in it after its removal would dangle.
    std::erase(ShownCanvases(), this);
}

void Canvas::SetOpenDropdown(Dropdown* dropdown) {
    Dropdown* previous = openDropdown_.get();
    // The new list is stored before the previous one closes: Close clears the canvas's entry only
    // if it still names the closing list, so the new one stays.
    openDropdown_ = MakeRef(dropdown);
    if (previous && previous != dropdown) previous->Close();
}

bool Canvas::Refresh(Vec2 screenPixels) {
    return layout_.Refresh(*this, CanvasSize(referenceSize, screenPixels));
}

// Only a strictly higher order blocks: a blocking canvas at 10 stops one at 0, but not another at
// 10. The engines are compared because the list spans all of them.
bool Canvas::Blocked() const {
    for (const Canvas* other : ShownCanvases())
        if (other != this && other->blocksBelow && other->sortingOrder > sortingOrder &&
            &other->engine() == &engine())
            return true;
    return false;
}

void Canvas::Update() {
    const Screen& screen = engine().screen();
    Vec2 pixels{float(screen.width), float(screen.height)};
    // Comes before the blocked test, so a blocked canvas still follows the window's size.
    Refresh(pixels);
    if (Blocked()) return;
    // a call may load another scene and remove this canvas: stop at once when it did
    std::shared_ptr<LifeToken> alive = gameObject().lifeToken();
    const Input& input = engine().input();
    if (!pointers_.Process(*this, input.touches(), input.mousePosition(), ScaleFor(pixels))) return;
    if (!keyboardNavigation) return;
    navigation_.KeepFocus();
    FeedKeys(input, *alive);
}

void Canvas::FeedKeys(const Input& input, const LifeToken& alive) {
    const std::pair<Key, NavDirection> moves[] = {{Key::Up, NavDirection::Up},
                                                  {Key::Down, NavDirection::Down},
                                                  {Key::Left, NavDirection::Left},
                                                  {Key::Right, NavDirection::Right}};
    for (auto [key, direction] : moves) {
        if (input.GetKeyDown(key)) navigation_.Move(direction);
        // Move can run code that removes this canvas. The token is held by Update, not by the
        // canvas, so it can still be read then.
        if (!alive.alive) return;
    }
    if (input.GetKeyDown(Key::Tab)) {
        if (input.GetKey(Key::LeftShift))
            navigation_.Previous();
        else
            navigation_.Next();
    }
    if (input.GetKeyDown(Key::Escape)) navigation_.Cancel();
    if (input.GetKeyDown(Key::Return)) navigation_.Submit();
}

bool Canvas::RefreshMesh(Vec2 screenPixels, UiFonts& fonts) {
    bool moved = Refresh(screenPixels);
    Dropdown* open = openDropdown_.get();
    uint64_t listStamp = open ? open->listStamp() : 0;
    // Version 0 means nothing was built yet, so the first call goes on. The list stamp is 0 while
    // no list is open.
    if (meshVersion_ != 0 && !moved && meshStamp_ == UiChanges::Latest() && meshList_ == listStamp)
        return false;
    meshStamp_ = UiChanges::Latest();
    bool changed = moved || meshList_ != listStamp || meshLayout_ != layout_.version();
    meshLayout_ = layout_.version();
    meshList_ = listStamp;
    // Every shown graphic must update its own vertices, so the loop does not stop at the first
    // change.
    for (const UiElement& e : layout_.elements())
        if (e.graphic && e.graphic->isActiveAndEnabled()) changed |= e.graphic->UpdateVertices(e.rect);
    // The stamp also moves for changes elsewhere in the UI; if nothing here differs, the old
    // triangles and version stay.
    if (!changed && meshVersion_ != 0) return false;
    vertices_.clear();
    for (const UiElement& e : layout_.elements())
        if (e.graphic && e.graphic->isActiveAndEnabled())
            vertices_.insert(vertices_.end(), e.graphic->vertices().begin(), e.graphic->vertices().end());
    // the open list lies over everything else on the canvas
    if (open) open->AppendListVertices(vertices_, fonts);
    ++meshVersion_;
    return true;
}

}  // namespace ls
