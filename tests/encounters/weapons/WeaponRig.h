#pragma once
// A level root with the pool and the sound facade, as the level builds them, for weapons put
// together in code or placed from the weapon templates.
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/ScriptUtility.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "presentation/audio/AudioController.h"

namespace WeaponTests {

using Platform::SceneObject;
using Platform::Vector3;
using Thornquill::StageCore::ObjectPooling::ObjectPool;

struct WeaponRig {
    static Platform::Testing::World::Options WithCamera() {
        Platform::Testing::World::Options options;
        options.mainCamera = true;
        return options;
    }

    Platform::Testing::World world{WithCamera()};
    SceneObject* root = SceneObject::Create("Level");
    ObjectPool* pool = SceneObject::Create("Object Pool", root->GetTransform())->AddComponent<ObjectPool>();
    Zephon::Audio::AudioController* audio =
        SceneObject::Create("Audio Controller", root->GetTransform())->AddComponent<Zephon::Audio::AudioController>();
    std::unique_ptr<Zephon::Data::ZephonScriptContainer> container;

    WeaponRig() {
        audio->Load(pool);
        container = std::make_unique<Zephon::Data::ZephonScriptContainer>(
            nullptr, pool, audio, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr);
    }

    SceneObject* Place(const std::string& templatePath, const Vector3& position, Platform::Transform* parent = nullptr) {
        auto t = Platform::Resources::Load<Platform::Template>(templatePath);
        SceneObject* o = Platform::Instantiate(t, parent ? parent : root->GetTransform());
        o->GetTransform()->SetPosition(position);
        return o;
    }
    SceneObject* Target(const Vector3& position) {
        SceneObject* o = SceneObject::Create("Target", root->GetTransform());
        o->GetTransform()->SetPosition(position);
        return o;
    }
    // What the level does before play: pools sized from every user, controllers handed out.
    void Prepare() {
        pool->RequireAllPoolUsers({root->GetTransform()});
        Zephon::Logic::Controllers::ScriptUtility().InitializeAllScripts(container.get(), {root});
    }
    // Every template instance is back in its pool.
    bool AllReleased(const std::vector<std::string>& templates) const {
        for (const auto& t : templates)
            if (!pool->IsEmpty(t)) return false;
        return true;
    }
};

}  // namespace WeaponTests
