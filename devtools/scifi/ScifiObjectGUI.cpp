/*
 * Puts generated structures under a scene object in two ways. The GUI behaviour keeps one creator
 * from Start on and makes a new random shape whenever a button is pressed, while the structure
 * behaviour makes a short-lived seeded creator for each build. Both clear the existing children
 * first, so at most one generated shape remains.
 */
#include "devtools/scifi/ScifiObjectGUI.h"

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/imgui/Gui.h"

namespace Zephon::Logic::Behaviours::ProceduralScifi {

using Thornquill::StageCore::SceneObjectExtensions;

namespace {
// Each call makes a new material, so colouring one structure leaves the others alone.
Platform::MaterialPtr ScifiMaterial(const Platform::Color& color) {
    auto material = std::make_shared<Platform::Material>("Standard");
    material->SetColor(color);
    return material;
}
}  // namespace

void ScifiObjectGUI::Start() {
    _randomScifiObjectCreator = std::make_unique<RandomScifiObjectCreator>(ScifiMaterial(Platform::Color(0.5f, 0.5f, 0.5f, 1.0f)));
}

void ScifiObjectGUI::OnImmediateGui() {
    if (!Platform::Application::DeveloperMode() || !_randomScifiObjectCreator) return;
    if (Platform::Gui::Button(Platform::Rect(0, 0, 200, 30), Platform::GuiContent("Create Random Cube"))) CreateRandomCube();
    if (Platform::Gui::Button(Platform::Rect(0, 50, 200, 30), Platform::GuiContent("Create Random Tube"))) CreateRandomTube();
}

void ScifiObjectGUI::CreateRandomCube() {
    if (!_randomScifiObjectCreator) return;
    // Clear before placing: Place makes the new object a child, and clearing after that would
    // remove it too.
    SceneObjectExtensions::DestroyAllChildren(GetSceneObject());
    Place(_randomScifiObjectCreator->CreateRandomCube().Result);
}

void ScifiObjectGUI::CreateRandomTube() {
    if (!_randomScifiObjectCreator) return;
    SceneObjectExtensions::DestroyAllChildren(GetSceneObject());
    Place(_randomScifiObjectCreator->CreateRandomTube().Result);
}

void ScifiObjectGUI::Place(Platform::SceneObject* result) {
    auto* t = result->GetTransform();
    t->SetParent(GetTransform(), true);
    // The scale is read after SetParent because local values are relative to the new parent. A
    // local z scale of 4 moves the object 4 units along its own z axis.
    t->Translate(Platform::Vector3(0.0f, 0.0f, t->LocalScale().z), Platform::Space::Self);
}

void ScifiStructure::Fields(Platform::FieldVisitor& v) {
    v("_seed", _seed);
    v("_tube", _tube);
    v("_color", _color);
}

void ScifiStructure::Awake() { Build(); }

void ScifiStructure::Build() {
    SceneObjectExtensions::DestroyAllChildren(GetSceneObject());
    // A fresh generator restarts the sequence, so building twice gives the same shape. A negative
    // seed wraps around and stays usable: -1 becomes 4294967295.
    RandomScifiObjectCreator creator(ScifiMaterial(_color), std::make_shared<SeededScifiRandom>(static_cast<uint32_t>(_seed)));
    Platform::SceneObject* result = _tube ? creator.CreateRandomTube().Result : creator.CreateRandomCube().Result;
    result->GetTransform()->SetParent(GetTransform(), false);
}

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ProceduralScifi::ScifiObjectGUI);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ProceduralScifi::ScifiStructure);

}  // namespace Zephon::Logic::Behaviours::ProceduralScifi
