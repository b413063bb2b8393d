#pragma once

#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace ls {

class Label;
class UiFonts;

/// A choice among texts: a click opens the list of options under the control, a click on an option
/// chooses it, a click elsewhere closes the list. With keyboard or gamepad: submit opens, up and down
/// move through the options, submit chooses, cancel closes.
class Dropdown : public Selectable {
    LS_COMPONENT(Dropdown)
  public:
    std::vector<std::string> options;
    /// Shows the chosen option's text.
    Ref<Label> captionText;
    /// The new index, after every change.
    UiIntEvent onValueChanged;
    // Looks of the open list.
    Color listColor{0.09f, 0.11f, 0.16f, 0.96f};
    Color itemHighlightColor{1.0f, 0.62f, 0.1f, 1};
    Color itemTextColor = Color::White();
    /// The picture behind the list and the highlight (a rounded panel), with its kept edge in texels.
    Sprite listSprite;
    float listSliceBorder = 0;
    /// Height of one option in canvas units; 0 takes the control's own height.
    float itemHeight = 0;
    int fontSize = 24;

    int value() const { return value_; }
    /// Keeps the index within the options, shows the option and, when it changed, calls
    /// onValueChanged; false when a call removed the list.
    bool SetValue(int index);
    void SetValueWithoutNotify(int index);

    bool isOpen() const { return open_; }
    void Open();
    void Close();
    /// The option under `point` (canvas units) of the open list, or -1.
    int OptionAt(Vec2 point) const;
    /// The rectangle of option `index` of the open list, the first just under the control.
    UiRect OptionRect(int index) const;
    /// The option the keyboard or the pointer is on while the list is open.
    int highlighted() const { return highlighted_; }
    void SetHighlighted(int index);
    /// A press while the list is open (the canvas sends every press there first); false when a call
    /// removed the list.
    bool ListPress(Vec2 point);
    /// Appends the open list's triangles; nothing while closed.
    void AppendListVertices(std::vector<UiVertex>& out, UiFonts& fonts) const;
    uint64_t listStamp() const { return listStamp_; }

    void Start() override;
    bool OnSubmit() override;
    void OnCancel() override;
    bool OnMove(NavDirection direction) override;
    void OnDisable() override;

  protected:
    bool OnRelease(Vec2 point, bool inside) override;

  private:
    int Clamp(int index) const;
    void ShowValue();
    void MarkList();

    int value_ = 0;
    bool open_ = false;
    int highlighted_ = -1;
    uint64_t listStamp_ = 0;
};

}  // namespace ls
