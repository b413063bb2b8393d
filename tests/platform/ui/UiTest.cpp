/*
 * Checks the UI components and the camera lookup on a scene built anew in each test. Components
 * are either added in code and set directly, or come from the UiPanel template, whose label,
 * image, animation and sound are compared with expected values before a frame has run. Only the
 * template test steps the scene, because playback that starts by itself shows up once time passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(UiImage, FillAmountIsKeptWithinZeroToOneFromCodeAndFromFiles) {
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}};
    TestScene scene;
    Image& image = scene->CreateObject("Gauge").AddComponent<Image>();
    const TypeInfo::Field* field = Image::StaticType().FindField("fillAmount");
    ASSERT_NE(field, nullptr);
    LoadContext ctx(nullptr, "test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        image.SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.kept);
        // Moves the value off the expected result, so that the check below passes only if the
        // field's reader did the limiting itself and not because the setter's result was still
        // there.
        image.SetFillAmount(0.5f);
        field->read(image, Json(c.given), ctx);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.kept);
    }
    // NaN compares false with both bounds, so a limit made of two plain comparisons could let it
    // through; it has to end as 0.
    image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0);
}

TEST(UiLabel, SetTextKeepsTheStringsStorage) {
    TestScene scene;
    Label& label = scene->CreateObject("Speed").AddComponent<Label>();
    label.SetText("120 KMH");
    // Equal data() pointers before and after show that the buffer was reused, both for the same
    // text and for the shorter "95 KMH".
    const char* storage = label.text().data();
    label.SetText("120 KMH");
    label.SetText("95 KMH");
    EXPECT_EQ(label.text(), "95 KMH");
    EXPECT_EQ(label.text().data(), storage);
}

TEST(UiTemplate, LoadsLabelImageAnimationAndSound) {
    TestScene scene;
    GameObject& panel = scene->Instantiate(*scene->content().GetTemplate("UiPanel"));
    EXPECT_EQ(panel.GetComponent<Canvas>()->referenceSize, (Vec2{1920, 1080}));

    GameObject& gauge = panel.transform().Find("Gauge")->gameObject();
    auto* rect = gauge.GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(rect->pivot(), (Vec2{0, 1}));
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{20, -20}));
    EXPECT_EQ(rect->sizeDelta(), (Vec2{200, 40}));
    auto* image = gauge.GetComponent<Image>();
    EXPECT_EQ(image->sprite().name, "ComboBar");
    EXPECT_NE(image->sprite().texture(), nullptr);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(image->fillMethod(), FillMethod::Horizontal);
    EXPECT_EQ(image->fillAmount(), 1);

    GameObject& score = panel.transform().Find("Score")->gameObject();
    auto* label = score.GetComponent<Label>();
    EXPECT_EQ(label->text(), "0 KMH");
    EXPECT_EQ(label->fontSize(), 32);
    EXPECT_EQ(label->alignment(), TextAlignment::UpperRight);
    EXPECT_EQ(label->color(), (Color{1, 1, 0, 0.5f}));
    EXPECT_EQ(label->canvas(), panel.GetComponent<Canvas>());
    // The counterpart of the line above: a label with no canvas over it reports null.
    EXPECT_EQ(scene->CreateObject("Sign").AddComponent<Label>().canvas(), nullptr);

    auto* anim = score.GetComponent<Animation>();
    ASSERT_EQ(anim->clips.size(), 1u);
    EXPECT_FLOAT_EQ(anim->clips[0].length, 0.25f);
    auto* sound = score.GetComponent<AudioSource>();
    ASSERT_NE(sound->clip, nullptr);
    EXPECT_EQ(sound->clip->name, "CountdownBeep");
    EXPECT_EQ(sound->volume(), 1);
    EXPECT_TRUE(sound->loop);
    EXPECT_FLOAT_EQ(sound->pitch, 1.5f);

    // the first clip and the sound start on their own
    scene.Run(30);
    // Thirty frames are about half a second, twice the clip's 0.25 s, so a clip still playing here
    // did not stop after one pass.
    EXPECT_TRUE(anim->IsPlaying("IconSlideFor"));
    EXPECT_EQ(score.GetComponent<RectTransform>()->anchoredPosition(), (Vec2{0, 0}));
    EXPECT_TRUE(sound->isPlaying());
}

TEST(UiCamera, MainIsTheEnabledCameraOnTheFirstShownObjectTaggedMainCamera) {
    TestScene scene;
    GameObject& hidden = scene->CreateObject("Hidden");
    GameObject& untagged = scene->CreateObject("Untagged");
    GameObject& main = scene->CreateObject("Main");
    for (GameObject* go : {&hidden, &untagged, &main}) go->AddComponent<Camera>();
    hidden.SetTag("MainCamera");
    main.SetTag("MainCamera");
    // Hidden was created first and carries the tag, so only its being inactive lets Main win.
    // Shown again it wins by order, and with its camera disabled the search moves on to Main.
    hidden.SetActive(false);
    EXPECT_EQ(Camera::Main(*scene), main.GetComponent<Camera>());
    hidden.SetActive(true);
    EXPECT_EQ(Camera::Main(*scene), hidden.GetComponent<Camera>());
    hidden.GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(*scene), main.GetComponent<Camera>());
    EXPECT_FLOAT_EQ(main.GetComponent<Camera>()->fieldOfView, 60);
}

}  // namespace
}  // namespace ls::test
