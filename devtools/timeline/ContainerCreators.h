#pragma once

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Thornquill::CurveRuntime::CurveEditor {

// The level container: the object with persistent id 0, made when missing.
class MainContainerCreator {
public:
    static constexpr int MainContainerId = 0;
    static Platform::SceneObject* GetOrCreateContainer(Platform::Transform* parent);
    static bool DoesContainerExist();
};

// The container of splines, with the settings for new splines.
class CurveContainerCreator {
public:
    static constexpr int CurveContainerID = 1;
    static Platform::SceneObject* GetOrCreateContainer(Platform::Transform* parent);
};

// The container of timeline followers, with a clock, a timeline and its view.
class FollowerContainerCreator {
public:
    static constexpr int FollowerContainerID = 2;
    static Platform::SceneObject* GetOrCreateFollowerContainer(Platform::Transform* parent);
};

}  // namespace Thornquill::CurveRuntime::CurveEditor
