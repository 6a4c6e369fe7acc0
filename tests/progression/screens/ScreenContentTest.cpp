// The screen templates load cleanly and every label has its text in every locale.
#include "progression/localization/LocalizationManager.h"
#include "progression/localization/TextMeshLocalizer.h"
#include "tests/progression/screens/ScreensFixture.h"

using Zephon::Localization::LocalizationManager;
using Zephon::Localization::Glyphwell::TextMeshLocalizer;

namespace ScreensTest {
namespace {

// Goes through each template in turn: one instance per template, with the locale switched under it
// while its labels are checked.
TEST_F(ScreensTest, EveryScreenTemplateLoadsAndItsLabelsAreLocalized) {
    for (const char* name : {"StoreScreen", "RevivalScreen", "OptionsMenu", "LoadingRect"}) {
        SCOPED_TRACE(name);
        auto tpl = Platform::Resources::Load<Platform::Template>(std::string("Menus/") + name);
        ASSERT_TRUE(tpl);
        auto* screen = Platform::Instantiate(tpl);
        for (const auto& locale : LocalizationManager::GetAllSupportedLocales()) {
            LocalizationManager::SwitchLocale(locale);
            // The true argument takes in labels on inactive objects, so captions hidden until a
            // dialog opens are checked too.
            for (auto* label : screen->GetComponentsInChildren<TextMeshLocalizer>(true))
                EXPECT_TRUE(LocalizationManager::HasStaticText(label->Key())) << locale << ": " << label->Key();
        }
        // No frame is stepped here, so each instance is destroyed at once and does not stay in the
        // scene beside the next one.
        Platform::DestroyImmediate(screen);
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(world.Errors().empty()) << world.Errors().front();
    EXPECT_FALSE(world.HasLogContaining("missing"));
}

}  // namespace
}  // namespace ScreensTest
