// The sample rail scene dressed with its bent mesh and node markers, seen through a capture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/SplineMeshBehaviourNew.h"
#include "spline/rendering/SplineRenderer.h"

using namespace Orvane::Rendering::Behaviours;
using Orvane::Rendering::Utilities::SceneObjectNodeBehaviour;
using Platform::SceneObject;
using Platform::Testing::World;

namespace {

// The search takes in inactive objects too, so IsShown decides what counts. A renderer on the
// container itself is left out, which keeps the count to the objects beneath it.
int ShownMeshObjects(SceneObject* container) {
    int shown = 0;
    for (auto* r : container->GetComponentsInChildren<Platform::MeshRenderer>(true))
        if (r->IsShown() && r->GetSceneObject() != container) ++shown;
    return shown;
}

// Goes row by row with x running fastest, so pixel (x, y) lands at index y * width + x. Two
// captures of the same target therefore match index for index, which ChangedPixels relies on.
std::vector<Platform::Color32> Pixels(const Platform::RenderTarget& target) {
    std::vector<Platform::Color32> pixels;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) pixels.push_back(target.GetPixel(x, y));
    return pixels;
}

// Pixels that differ clearly between two captures: what hiding the plank and the markers took away,
// whatever the rest of the scene looks like.
int ChangedPixels(const std::vector<Platform::Color32>& a, const std::vector<Platform::Color32>& b) {
    int changed = 0;
    // The three channel differences are added up and must exceed 60: a change of 20 in each
    // channel gives exactly 60 and does not count, while 21 in each gives 63 and does. The loop
    // ends with the shorter capture.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 60) ++changed;
    return changed;
}

}  // namespace

TEST(RailSceneTest, TheRailShowsItsBentMeshAndCanHideMeshAndMarkers) {
    World world;
    world.LoadScene("rail_test");
    world.Step(2);
    // The message is evaluated only when the assertion fails, so front() is never asked of an
    // empty list.
    ASSERT_TRUE(world.Errors().empty()) << world.Errors().front();

    SceneObject* rail = SceneObject::Find("RailTest/Rail");
    ASSERT_NE(rail, nullptr);
    auto* renderer = rail->GetComponent<SplineRenderer>();
    ASSERT_NE(renderer, nullptr);
    auto containers = renderer->GetCurrentMeshContainers();
    ASSERT_EQ(containers.size(), 1u);
    auto* mesh = dynamic_cast<SplineMeshBehaviourNew*>(containers[0]);
    ASSERT_NE(mesh, nullptr);

    // Three parts of about 100 units take 25 planks of 4 each; the last control point's part is empty.
    const auto& spline = *rail->GetComponent<Orvane::Core::Spline::SplineBehaviour>()->Spline();
    // The last control point has an entry as well, although its part holds no planks.
    ASSERT_EQ(mesh->MeshesToSplinePart().size(), spline.CompiledNodes().size());
    for (size_t i = 0; i < spline.CompiledNodes().size(); ++i) {
        const auto* objects = mesh->FindSplinePart(spline.CompiledNodes()[i]->Node()->Id().ToGuid());
        ASSERT_NE(objects, nullptr);
        ASSERT_EQ(objects->size(), 1u);
        const auto& built = (*objects)[0]->GetComponent<Platform::MeshSource>()->SharedMesh();
        // A plank has 24 vertices, so a full part has 25 * 24 = 600 and the last one 0. Writing i
        // + 1 < size keeps the unsigned size from being decremented.
        EXPECT_EQ(built->VertexCount(), i + 1 < spline.CompiledNodes().size() ? 25 * 24 : 0);
    }
    // The middle of the first plank of the second part lies on the rail's frame at 2 units in.
    const auto& second = *spline.CompiledNodes()[1];
    // The loop above has already asserted that each compiled node has a part with one object, so
    // the results are used here without another check.
    const auto* part = mesh->FindSplinePart(second.Node()->Id().ToGuid());
    const auto vertices = (*part)[0]->GetComponent<Platform::MeshSource>()->SharedMesh()->Vertices();
    Platform::Vector3 centre(0.0f);
    // Copies are stored one after another, so the first 24 vertices are the whole first plank and
    // their mean is its middle.
    for (int k = 0; k < 24; ++k) centre += vertices[static_cast<size_t>(k)];
    centre /= 24.0f;
    const float length = 100.0f * second.AdjustedMappingStep();
    // The scale stretches the planks so that a whole number fills the part. With a step of 1.01
    // the length is 101, 25 planks cover 100, the scale is 1.01 and the first middle moves from 2
    // to 2.02.
    const float scale = SplineMeshBehaviourNew::CalculateAdjustedScaleFactor(4.0f, length);
    const auto expected = Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator().CalculateWithLength(
        second, 2.0f * scale, second.AdjustedMappingStep());
    EXPECT_NEAR(glm::length(centre - expected.Position()), 0.0f, 0.05f);

    // Look down the rail from above its start.
    SceneObject* cameraObject = SceneObject::Create("Capture Camera");
    // TransformPoint takes both points from the rail's own space, so the view stays the same
    // wherever the scene places the rail.
    cameraObject->GetTransform()->SetPosition(rail->GetTransform()->TransformPoint({0, 25, -30}));
    cameraObject->GetTransform()->LookAt(rail->GetTransform()->TransformPoint({0, 0, 60}));
    auto* camera = cameraObject->AddComponent<Platform::Camera>();
    // A plain background gives empty pixels the same colour in both captures, so they add nothing
    // to the difference.
    camera->clearFlags = Platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = Platform::Color::Black();
    camera->farClipPlane = 1000.0f;
    auto target = std::make_shared<Platform::RenderTarget>(320, 240, 24);
    camera->targetTexture = target;
    camera->Render();
    const auto withMesh = Pixels(*target);
    if (const char* out = std::getenv("VELKORIA_CAPTURE_DIR")) {
        // ReadPixels copies from the active target, so the capture is made active for the read and
        // released straight after. The picture is written only when the variable is set, and no
        // expectation depends on it.
        Platform::RenderTarget::SetActive(target);
        Platform::Texture image(target->Width(), target->Height());
        image.ReadPixels(Platform::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())), 0, 0);
        Platform::RenderTarget::SetActive(nullptr);
        const auto png = image.EncodeToPNG();
        std::ofstream(std::string(out) + "/rail_test.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    renderer->SetMeshesVisible(false);
    EXPECT_EQ(ShownMeshObjects(mesh->GetSceneObject()), 0);
    renderer->SetNodesVisible(false);
    // The search skips inactive objects, so finding all four markers after hiding them shows that
    // the objects stay active and only their renderers are switched off.
    const auto markers = rail->GetComponentsInChildren<SceneObjectNodeBehaviour>(false);
    ASSERT_EQ(markers.size(), 4u);
    for (auto* m : markers) EXPECT_FALSE(m->GetComponent<Platform::MeshRenderer>()->Enabled());
    // The world is not stepped between the two captures, so the difference comes from the hiding
    // and not from something that moved.
    camera->Render();
    // The threshold is 76800 / 50 = 1536 pixels, two percent of the picture.
    EXPECT_GT(ChangedPixels(withMesh, Pixels(*target)), 320 * 240 / 50);

    renderer->SetMeshesVisible(true);
    EXPECT_GT(ShownMeshObjects(mesh->GetSceneObject()), 0);
}
