/*
 * Hands controllers to level scripts in two ways: getters for a single controller, and Take, which
 * fills several fields in one call by choosing an Assign overload for each field's type.
 * Controllers held by shared pointer are shared with whoever takes them, while the others travel
 * as Platform::Ref or plain pointers. Every accessor is const, so a script that is given a const
 * container can read it but not swap a controller.
 */
#pragma once
// The controllers of one level run, handed to every IZephonBehavior: presentation's part and
// the level's own.
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Ref.h"
#include "presentation/script/PresentationScriptContainer.h"

namespace Zephon::Data {

// Adds the level's controllers to those of the presentation base. The aliases are needed because
// most getters carry the same name as the controller class they return, so inside this class the
// plain name means the method and the type has to be spelled through its alias.
class ZephonScriptContainer : public PresentationScriptContainer {
public:
    using LogicControllerType = ::Zephon::Logic::Controllers::LogicController;
    using ReloadControllerType = ::Zephon::Logic::Controllers::ReloadController;
    using TransitionControllerType = ::Zephon::Logic::Controllers::TransitionController;
    using TimeControllerType = ::Zephon::Logic::Controllers::TimeController;
    using CollectibleControllerType = ::Zephon::Logic::Controllers::CollectibleController;
    using StoryControllerType = ::Zephon::Logic::Controllers::StoryController;
    using ProfilerType = ::Zephon::Logic::Controllers::LevelPerformanceProfiler;

    ZephonScriptContainer(MainContainerType* mainContainer, ObjectPoolType* objectPool,
                          AudioControllerType* audioController, GraphicsControllerType* graphicsController,
                          LogicControllerType* logicController, std::shared_ptr<ReloadControllerType> reloadController,
                          std::shared_ptr<TransitionControllerType> transitionController,
                          std::shared_ptr<TimeControllerType> timeController,
                          std::shared_ptr<RailControllerType> railController,
                          FollowerControllerType* followerController, CollectibleControllerType* collectibleController,
                          StoryControllerType* storyController,
                          std::shared_ptr<DifficultyControllerType> difficultyController,
                          ProfilerType* levelPerformanceProfiler);

    // Returns what the Ref currently yields, so callers test for null before use.
    LogicControllerType* LogicController() const { return _logicController.Get(); }
    // Returns a reference to the container's own member. Copy the shared pointer to keep the
    // controller beyond the container's life.
    const std::shared_ptr<ReloadControllerType>& ReloadController() const { return _reloadController; }
    const std::shared_ptr<TransitionControllerType>& TransitionController() const { return _transitionController; }
    const std::shared_ptr<TimeControllerType>& TimeController() const { return _timeController; }
    CollectibleControllerType* CollectibleController() const { return _collectibleController.Get(); }
    StoryControllerType* StoryController() const { return _storyController.Get(); }
    ProfilerType* LevelPerformanceProfiler() const { return _levelPerformanceProfiler.Get(); }

    // Fills each field with the controller of its type: Take(_logicController, _railController).
    template <class... Fields> void Take(Fields&... fields) const { (Assign(fields), ...); }

protected:
    using PresentationScriptContainer::Assign;
    // The field's exact type selects the overload, so a field of a type without one fails to
    // compile instead of staying empty. The using line above is needed because these declarations
    // would otherwise hide the base class's overloads, and Take could no longer fill a rail
    // controller field.
    void Assign(Platform::Ref<LogicControllerType>& field) const { field = _logicController; }
    void Assign(std::shared_ptr<ReloadControllerType>& field) const { field = _reloadController; }
    void Assign(std::shared_ptr<TransitionControllerType>& field) const { field = _transitionController; }
    void Assign(std::shared_ptr<TimeControllerType>& field) const { field = _timeController; }
    void Assign(Platform::Ref<CollectibleControllerType>& field) const { field = _collectibleController; }
    // The profiler has no overload in this class; scripts reach it through
    // LevelPerformanceProfiler().
    void Assign(Platform::Ref<StoryControllerType>& field) const { field = _storyController; }

private:
    // Keep this order in step with the constructor's initialiser list, as members are initialised
    // in declaration order.
    Platform::Ref<LogicControllerType> _logicController;
    std::shared_ptr<ReloadControllerType> _reloadController;
    std::shared_ptr<TransitionControllerType> _transitionController;
    std::shared_ptr<TimeControllerType> _timeController;
    Platform::Ref<CollectibleControllerType> _collectibleController;
    Platform::Ref<StoryControllerType> _storyController;
    Platform::Ref<ProfilerType> _levelPerformanceProfiler;
};

}  // namespace Zephon::Data
