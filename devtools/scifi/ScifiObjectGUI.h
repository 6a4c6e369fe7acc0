#pragma once
#include <memory>

#include "devtools/scifi/ProceduralScifi.h"
#include "platform/core/Component.h"

namespace Zephon::Logic::Behaviours::ProceduralScifi {

// Two buttons that replace the object's children with one random block or tube.
class ScifiObjectGUI : public Platform::Behaviour {
public:
    void Start() override;
    void OnImmediateGui() override;
    void CreateRandomCube();
    void CreateRandomTube();

private:
    void Place(Platform::SceneObject* result);
    std::unique_ptr<RandomScifiObjectCreator> _randomScifiObjectCreator;
};

// Level scenery: a generated block or tube built under its own object from a seed, the same
// on every load.
class ScifiStructure : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    // Replaces the children with the structure of the seed.
    void Build();

private:
    int _seed = 1;
    bool _tube = false;
    Platform::Color _color{0.55f, 0.58f, 0.62f, 1.0f};
};

}  // namespace Zephon::Logic::Behaviours::ProceduralScifi
