/*
 * Keeps seven controllers and gives them out in two ways. A component can read one through its
 * accessor, or pass its own fields to Take, which picks an Assign overload for each by the field's
 * type. Rail and difficulty are held by shared pointer, the other five by Ref, and the fields
 * handed to Take have to follow the same split.
 */
#pragma once
// The part of a level run's controllers that presentation's components use. The level's own
// container derives from it and adds the level's controllers.
#include <memory>

#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Zephon::Data {

// The fields are private and have no setters, so a derived container also reads them through the
// accessors or Assign.
class PresentationScriptContainer {
public:
    using MainContainerType = ::Thornquill::CurveRuntime::MainContainer;
    using FollowerControllerType = ::Thornquill::CurveRuntime::FollowerController;
    using ObjectPoolType = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using AudioControllerType = ::Zephon::Audio::AudioController;
    using GraphicsControllerType = ::Zephon::Graphics::GraphicsController;
    using RailControllerType = ::Zephon::Logic::Controllers::RailController;
    using DifficultyControllerType = ::Zephon::Logic::Controllers::DifficultyController;

    PresentationScriptContainer(MainContainerType* mainContainer, ObjectPoolType* objectPool,
                                AudioControllerType* audioController, GraphicsControllerType* graphicsController,
                                std::shared_ptr<RailControllerType> railController,
                                FollowerControllerType* followerController,
                                std::shared_ptr<DifficultyControllerType> difficultyController);

    // Gives a plain pointer taken from the Ref at the moment of the call. A component that keeps
    // the controller stores it in a Ref of its own.
    MainContainerType* MainContainer() const { return _mainContainer.Get(); }
    ObjectPoolType* ObjectPool() const { return _objectPool.Get(); }
    AudioControllerType* AudioController() const { return _audioController.Get(); }
    GraphicsControllerType* GraphicsController() const { return _graphicsController.Get(); }
    // A reference to the container's own field: copy it to hold a share that outlasts the
    // container.
    const std::shared_ptr<RailControllerType>& RailController() const { return _railController; }
    FollowerControllerType* FollowerController() const { return _followerController.Get(); }
    const std::shared_ptr<DifficultyControllerType>& DifficultyController() const { return _difficultyController; }

    // Fills each field with the controller of its type: Take(_objectPool, _audioController).
    template <class... Fields> void Take(Fields&... fields) const { (Assign(fields), ...); }

protected:
    // The type of the field alone selects the overload, and a type without one does not compile.
    // Take looks among the overloads of this class only, so an Assign added in a derived container
    // is not found by it.
    void Assign(Platform::Ref<MainContainerType>& field) const { field = _mainContainer; }
    void Assign(Platform::Ref<ObjectPoolType>& field) const { field = _objectPool; }
    void Assign(Platform::Ref<AudioControllerType>& field) const { field = _audioController; }
    void Assign(Platform::Ref<GraphicsControllerType>& field) const { field = _graphicsController; }
    void Assign(Platform::Ref<FollowerControllerType>& field) const { field = _followerController; }
    void Assign(std::shared_ptr<RailControllerType>& field) const { field = _railController; }
    // For a component that watches the rail controller without keeping it alive; it has to lock
    // the pointer and test the result before each use.
    void Assign(std::weak_ptr<RailControllerType>& field) const { field = _railController; }
    void Assign(std::shared_ptr<DifficultyControllerType>& field) const { field = _difficultyController; }

private:
    Platform::Ref<MainContainerType> _mainContainer;
    Platform::Ref<ObjectPoolType> _objectPool;
    Platform::Ref<AudioControllerType> _audioController;
    Platform::Ref<GraphicsControllerType> _graphicsController;
    // This share keeps the rail controller alive at least as long as the container; the difficulty
    // controller is held the same way.
    std::shared_ptr<RailControllerType> _railController;
    Platform::Ref<FollowerControllerType> _followerController;
    std::shared_ptr<DifficultyControllerType> _difficultyController;
};

}  // namespace Zephon::Data
