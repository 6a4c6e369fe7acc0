// A text element that shows one static text and follows the locale.
#include <gtest/gtest.h>

#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/localization/TextMeshLocalizer.h"

using namespace Platform;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::Glyphwell::TextMeshLocalizer;

namespace {

// Follows a localized text element from its first activation through a locale change made while it
// is inactive.
TEST(TextMeshLocalizerTest, ShowsTheStaticTextAtCreationAndAfterASwitch) {
    Testing::World w;
    // The locale is static state, so the test sets it instead of relying on what ran before.
    LocalizationManager::SwitchLocale("en");
    Content::BuildInto(Json::parse(R"([{"name": "Canvas", "components": [{"type": "Platform.UI.Canvas"}], "children": [
        {"name": "Ok", "active": false, "components": [{"type": "Platform.UI.RectTransform", "fields": {"sizeDelta": [400, 60]}},
          {"type": "Platform.UI.Text"},
          {"type": "Zephon.Localization.Glyphwell.TextMeshLocalizer", "fields": {"_key": "yes_button"}}]}]}])"),
                       "menus/ok.json", *SceneManager::GetActiveScene());
    SceneObject* canvas = SceneObject::Find("Canvas");
    // Looked up through the parent's transform, since the object is still inactive here.
    SceneObject* ok = canvas->GetTransform()->Find("Ok")->GetSceneObject();
    auto* text = ok->GetComponent<UI::Text>();
    // Inactive objects are made on their first activation.
    ok->SetActive(true);
    const std::string english = LocalizationManager::GetStaticText("yes_button");
    EXPECT_EQ(text->GetText(), english);
    // A width above zero shows that the text can really be drawn, not just that the string was
    // set.
    EXPECT_GT(text->RenderedWidth(), 0.0f);
    // Switched off before the locale changes, so the update has to reach an inactive object.
    ok->SetActive(false);
    LocalizationManager::SwitchLocale("de");
    // The refresh is a separate step after the switch, and it covers the tree below the given
    // object.
    LocalizationManager::RefreshLocalizationTextsFor(canvas);
    EXPECT_EQ(text->GetText(), LocalizationManager::GetStaticText("yes_button"));
    // Without this, the check above would also pass if both languages had the same text and
    // nothing had been updated.
    EXPECT_NE(text->GetText(), english);
    EXPECT_EQ(ok->GetComponent<TextMeshLocalizer>()->Text(), text);
}

}  // namespace
