#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"

using Platform::Testing::World;

TEST(OnScreenSceneTest, TheShowcaseLoadsCleanlyAndShowsEveryKindOfItem) {
    World w;
    w.LoadScene("onscreen_test");
    w.StepSeconds(0.5f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    int sprites = 0;
    for (auto* r : Platform::FindAllOfType<Platform::SpriteRenderer>(false))
        if (r->GetSprite()) ++sprites;
    // Five markers, a plate and four cards, the drawn shape and two sprites.
    EXPECT_EQ(sprites, 13);
    EXPECT_EQ(Platform::FindAllOfType<Platform::UI::LineStrip>(false).size(), 1u);
    w.StepSeconds(1.0f);
    EXPECT_EQ(Platform::FindAllOfType<Platform::SpriteRenderer>(false).size(), 12u);  // the drawn shape went
}
