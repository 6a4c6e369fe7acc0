// The light picker: the light takes an exchanged material's emission and a beam beside it the
// same colour scaled to its strongest channel; a black emission leaves the beam as it was.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "presentation/effects/ColorPickers.h"

using Platform::Color;
using Platform::SceneObject;

namespace {

// One exchange to try: the emission put on the Source material, and the colour that the beam must
// hold afterwards.
struct Case {
    Color emission, beam;
};

TEST(ColorPickersTest, ALightPickerColoursTheLightAndNormalizesTheBeam) {
    const Color before{0.2f, 0.3f, 0.4f, 1.0f};
    // Dividing (2, 1, 0.5, 1) by its strongest channel, 2, gives (1, 0.5, 0.25, 0.5), so the alpha
    // is divided along with the colour channels.
    const Case cases[] = {{{2, 1, 0.5f, 1}, {1, 0.5f, 0.25f, 0.5f}},
                          {{0, 0, 0, 1}, before}};  // no strongest channel to divide by
    for (const auto& c : cases) {
        Platform::Testing::World w;
        // The picker's renderer field refers to its object by the name "Source". Each case builds
        // its scene in a new world, so that name and the paths below mean this case's objects.
        Platform::Content::BuildInto(nlohmann::json::parse(R"([
            {"name": "Source", "components": [{"type": "Platform.MeshRenderer"}]},
            {"name": "Lamp", "components": [
                {"type": "Platform.Light"},
                {"type": "Platform.VolumetricLightBeam", "fields": {"color": [0.2, 0.3, 0.4, 1]}},
                {"type": "Zephon.Graphics.Behaviours.LightColorPicker", "fields": {"_renderer": "Source"}}],
             "children": [{"name": "Cone", "components": [{"type": "Platform.MeshRenderer"}]}]}])"),
                                     "test", *Platform::SceneManager::GetActiveScene());
        auto material = std::make_shared<Platform::Material>("Standard");
        material->SetColor(Platform::Material::EmissionColorProperty, c.emission);
        // The source must carry the emission before ExchangeInstances runs further down, since
        // that call copies it to the light and the beam.
        SceneObject::Find("Source")->GetComponent<Platform::Renderer>()->SetSharedMaterial(material);
        SceneObject::Find("Lamp/Cone")->GetComponent<Platform::Renderer>()->SetSharedMaterial(
            std::make_shared<Platform::Material>("Unlit/Transparent"));
        auto* lamp = SceneObject::Find("Lamp");
        lamp->GetComponent<Zephon::Graphics::Behaviours::LightColorPicker>()->ExchangeInstances();

        // The light takes the emission unscaled, so a channel may stay above 1, as the 2 in the
        // first case does.
        EXPECT_EQ(lamp->GetComponent<Platform::Light>()->color, c.emission);
        auto* beam = lamp->GetComponent<Platform::VolumetricLightBeam>();
        // The beam must keep its own colour instead of taking the light's, because the two differ
        // once the beam's is scaled.
        EXPECT_FALSE(beam->colorFromLight);
        EXPECT_EQ(beam->color, c.beam);
        auto cone = SceneObject::Find("Lamp/Cone")->GetComponent<Platform::Renderer>()->SharedMaterial();
        // The Cone child's material is tinted with the beam's colour. With a black emission it is
        // not touched and stays white, although the beam itself holds the colour from the scene
        // data.
        EXPECT_EQ(cone->GetColor(), c.beam == before ? Color::White() : c.beam);
        EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    }
}

}  // namespace
