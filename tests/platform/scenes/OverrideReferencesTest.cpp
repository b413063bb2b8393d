#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "support/TestScene.h"
#include "support/UiProbe.h"

namespace ls::test {
namespace {

// A field set twice in one file keeps its last value, references included: the references of the
// value it replaced are neither followed nor checked (they pointed into a list the new value freed).
TEST(OverrideReferences, AFieldSetAgainByACopyKeepsOnlyItsLastValueAndItsReferences) {
    TestScene scene;
    UiProbe::Log().clear();
    ASSERT_NO_THROW(scene->LoadSceneNow("OverrideTwice"));
    struct Case {
        const char* button;  // below the canvas
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Menu/Go", {"Click", "Say(again)"}},
        {"Outer/Inner", {"Say(inner)", "Say(twice)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Transform* t = scene->Find("Canvas")->transform().Find(c.button);
        ASSERT_NE(t, nullptr);
        Button* button = t->gameObject().GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->onClick.calls.size(), c.calls.size());
        button->OnSubmit();
        EXPECT_EQ(UiProbe::Log(), c.calls);
        UiProbe::Log().clear();
    }
}

}  // namespace
}  // namespace ls::test
