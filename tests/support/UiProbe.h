#pragma once

// A test component whose operations UI controls call: each call is written into a shared log.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ls::test {

class UiProbe : public Component {
    LS_COMPONENT(UiProbe)
  public:
    static std::vector<std::string>& Log();

    void Click() { Log().push_back("Click"); }
    void Flag(bool on) { Log().push_back(on ? "Flag(true)" : "Flag(false)"); }
    void Steer(float value);
    void Choose(int index) { Log().push_back("Choose(" + std::to_string(index) + ")"); }
    void Say(const std::string& text) { Log().push_back("Say(" + text + ")"); }
    void Show(GameObject* object);
    /// Shows the object (a panel), as a menu's button to it does.
    void Open(GameObject* object);
    /// Replaces the whole scene at once, the control that called it included.
    void Reload();
};

}  // namespace ls::test
