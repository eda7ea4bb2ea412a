/*
 * Checks the state of the UI graphics components without drawing anything. One test sets an
 * image's fill amount in code, the other loads a canvas carrying several components and reads back
 * each one's fields, including defaults, clamped values and the rectangle derived from size and
 * pivot.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace offroad {
namespace {

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    Runtime rt;
    Image& image = rt.createObject("Ring").addComponent<Image>();
    // Covers both limits themselves and a value just beyond each: 1.02 becomes 1 and -0.01 becomes
    // 0.
    const struct {
        float set, expected;
    } cases[] = {{0.4f, 0.4f}, {1.0f, 1.0f}, {1.02f, 1.0f}, {-0.01f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        image.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.expected) << c.set;
    }
}

TEST(UiGraphicsTest, SceneFileSetsTheLook) {
    Runtime rt;
    SceneLoader(rt, ".").loadText(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "CanvasScaler", "scaleFactor": 1.25},
        {"type": "RectTransform", "anchoredPosition": [10, -4], "sizeDelta": [300, 200],
         "pivot": [0, 1]},
        {"type": "Image", "color": [0, 0, 0], "sprite": "Lock", "fillAmount": 3,
         "fillMethod": 1, "fillClockwise": false},
        {"type": "RawImage", "color": [1, 1, 1, 0.5], "texture": "Avatar"},
        {"type": "Text", "text": "50.0", "fontSize": 30}]}]})",
                                  "ui.json");
    GameObject& canvas = rt.require("Canvas");
    EXPECT_FLOAT_EQ(canvas.requireComponent<CanvasScaler>().scaleFactor, 1.25f);
    const auto& image = canvas.requireComponent<Image>();
    EXPECT_EQ(image.color, Color(0, 0, 0, 1)) << "alpha defaults to opaque";
    // The scene asks for 3, so loading applies the same limit as the setter.
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    // The file gives the method as the number 1, so reordering the enumerators would change what
    // scenes mean.
    EXPECT_EQ(image.fillMethod, Image::FillMethod::Vertical);
    EXPECT_FALSE(image.fillClockwise);
    EXPECT_FLOAT_EQ(canvas.requireComponent<RawImage>().color.w, 0.5f);
    EXPECT_EQ(canvas.requireComponent<Text>().text, "50.0");
    // The pivot sits at the top-left corner, so the rectangle hangs below and right of it.
    EXPECT_EQ(canvas.requireComponent<RectTransform>().rect(), Vec4(0, -200, 300, 200));
}

}  // namespace
}  // namespace offroad
