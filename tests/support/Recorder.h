#pragma once

// A test component that writes every hook call it receives into a shared log, so tests can assert on
// the order in which the engine calls things.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ls::test {

class Recorder : public Component {
    LS_COMPONENT(Recorder)
  public:
    std::string label = "r";
    int counter = 0;
    Ref<GameObject> other;
    static std::vector<std::string>& Log();

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) { Log().push_back(label + "." + what); }
};

}  // namespace ls::test
