/*
 * Carries fourteen controllers of a run from the code that assembles them to the components that
 * use them. Nine are engine components, stored as plain behaviours and cast back to their own type
 * when read; the other five are shared objects, stored and returned with their real type. The cast
 * sits in As, which the templated accessors go through, so a wrong type shows up there as null and
 * not at construction.
 */
#pragma once
// The controllers of one level run, handed to every IZephonBehavior. The container is declared
// here, before the level library, so that presentation components can take it too; the level's
// own controllers are forward-declared and read through accessors that are only instantiated
// where the caller has the full type.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Thornquill::CurveRuntime {
// Naming the class is enough for a default template argument; its full definition is needed only
// where the accessor is called.
class MainContainer;
class FollowerController;
}  // namespace Thornquill::CurveRuntime
namespace Thornquill::StageCore::ObjectPooling {
class ObjectPool;
}
namespace Zephon::Audio {
class AudioController;
}
namespace Zephon::Graphics {
class GraphicsController;
}
namespace Zephon::Logic::Controllers {
class LogicController;
class ReloadController;
class TransitionController;
class TimeController;
class RailController;
class CollectibleController;
class StoryController;
class DifficultyController;
class LevelPerformanceProfiler;
}  // namespace Zephon::Logic::Controllers

namespace Zephon::Data {

// The accessors bear the names of the controller classes, so signatures here use the aliases
// ending in Type to keep the two apart. The container has no setters: a controller that is missing
// when it is built cannot be supplied later.
class ZephonScriptContainer {
public:
    using MainContainerType = ::Thornquill::CurveRuntime::MainContainer;
    using FollowerControllerType = ::Thornquill::CurveRuntime::FollowerController;
    using ObjectPoolType = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using AudioControllerType = ::Zephon::Audio::AudioController;
    using GraphicsControllerType = ::Zephon::Graphics::GraphicsController;
    using LogicControllerType = ::Zephon::Logic::Controllers::LogicController;
    using ReloadControllerType = ::Zephon::Logic::Controllers::ReloadController;
    using TransitionControllerType = ::Zephon::Logic::Controllers::TransitionController;
    using TimeControllerType = ::Zephon::Logic::Controllers::TimeController;
    using RailControllerType = ::Zephon::Logic::Controllers::RailController;
    using CollectibleControllerType = ::Zephon::Logic::Controllers::CollectibleController;
    using StoryControllerType = ::Zephon::Logic::Controllers::StoryController;
    using DifficultyControllerType = ::Zephon::Logic::Controllers::DifficultyController;
    using ProfilerType = ::Zephon::Logic::Controllers::LevelPerformanceProfiler;

    // Components are passed as behaviours so that this header needs none of their types.
    ZephonScriptContainer(Platform::Behaviour* mainContainer, Platform::Behaviour* objectPool,
                          Platform::Behaviour* audioController, Platform::Behaviour* graphicsController,
                          Platform::Behaviour* logicController, std::shared_ptr<ReloadControllerType> reloadController,
                          std::shared_ptr<TransitionControllerType> transitionController,
                          std::shared_ptr<TimeControllerType> timeController,
                          std::shared_ptr<RailControllerType> railController, Platform::Behaviour* followerController,
                          Platform::Behaviour* collectibleController, Platform::Behaviour* storyController,
                          std::shared_ptr<DifficultyControllerType> difficultyController,
                          Platform::Behaviour* levelPerformanceProfiler)
        : _mainContainer(mainContainer),
          _objectPool(objectPool),
          _audioController(audioController),
          _graphicsController(graphicsController),
          _logicController(logicController),
          _reloadController(std::move(reloadController)),
          _transitionController(std::move(transitionController)),
          _timeController(std::move(timeController)),
          _railController(std::move(railController)),
          _followerController(followerController),
          _collectibleController(collectibleController),
          _storyController(storyController),
          _difficultyController(std::move(difficultyController)),
          _levelPerformanceProfiler(levelPerformanceProfiler) {}

    // Called without an argument, it casts to the controller's own class, so the calling file must
    // include that class's header or the cast does not compile. Another T may be named, for
    // instance a base or an interface of the component, and the answer is null if the component is
    // not one.
    template <class T = MainContainerType> T* MainContainer() const { return As<T>(_mainContainer); }
    template <class T = ObjectPoolType> T* ObjectPool() const { return As<T>(_objectPool); }
    template <class T = AudioControllerType> T* AudioController() const { return As<T>(_audioController); }
    template <class T = GraphicsControllerType> T* GraphicsController() const { return As<T>(_graphicsController); }
    template <class T = LogicControllerType> T* LogicController() const { return As<T>(_logicController); }
    // No cast is needed, since the field already has the real type. The reference is to the
    // container's field, so a caller that outlives the container must copy it.
    const std::shared_ptr<ReloadControllerType>& ReloadController() const { return _reloadController; }
    const std::shared_ptr<TransitionControllerType>& TransitionController() const { return _transitionController; }
    const std::shared_ptr<TimeControllerType>& TimeController() const { return _timeController; }
    const std::shared_ptr<RailControllerType>& RailController() const { return _railController; }
    template <class T = FollowerControllerType> T* FollowerController() const { return As<T>(_followerController); }
    // Follows the same rule as the other templated accessors: full type at the call, null on a
    // mismatch, so the result is tested before use.
    template <class T = CollectibleControllerType> T* CollectibleController() const {
        return As<T>(_collectibleController);
    }
    template <class T = StoryControllerType> T* StoryController() const { return As<T>(_storyController); }
    const std::shared_ptr<DifficultyControllerType>& DifficultyController() const { return _difficultyController; }
    template <class T = ProfilerType> T* LevelPerformanceProfiler() const { return As<T>(_levelPerformanceProfiler); }

private:
    // The cast is dynamic because the Ref knows its object only as a behaviour. A null pointer
    // passes through as null, so a caller cannot tell an absent controller from one of another
    // type.
    template <class T> static T* As(const Platform::Ref<Platform::Behaviour>& ref) {
        return dynamic_cast<T*>(ref.Get());
    }

    // As the component fields share one type, the compiler accepts constructor arguments in the
    // wrong order; the mistake appears only later, as null from two accessors. Keep the argument
    // order in step when adding a controller.
    Platform::Ref<Platform::Behaviour> _mainContainer;
    Platform::Ref<Platform::Behaviour> _objectPool;
    Platform::Ref<Platform::Behaviour> _audioController;
    Platform::Ref<Platform::Behaviour> _graphicsController;
    Platform::Ref<Platform::Behaviour> _logicController;
    // A shared pointer settles how to delete its object when it is first created, so it can be
    // moved, copied and released here although the class is only declared. Fields are destroyed in
    // reverse order, so of the five shares difficulty is dropped first and reload last.
    std::shared_ptr<ReloadControllerType> _reloadController;
    std::shared_ptr<TransitionControllerType> _transitionController;
    std::shared_ptr<TimeControllerType> _timeController;
    std::shared_ptr<RailControllerType> _railController;
    Platform::Ref<Platform::Behaviour> _followerController;
    Platform::Ref<Platform::Behaviour> _collectibleController;
    Platform::Ref<Platform::Behaviour> _storyController;
    std::shared_ptr<DifficultyControllerType> _difficultyController;
    Platform::Ref<Platform::Behaviour> _levelPerformanceProfiler;
};

}  // namespace Zephon::Data
