#pragma once
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"

namespace Platform {

// What the modules beside the renderer (canvases, the physics pointer) ask of a camera: where it
// shows on the screen and how screen points map into the world. The camera of the render module
// implements it; the host installs how the main camera is found.
class CameraView : public Behaviour {
public:
    virtual Rect PixelRect() const = 0;
    virtual Vector3 WorldToScreenPoint(const Vector3& world) const = 0;
    virtual Vector3 ScreenToWorldPoint(const Vector3& screen) const = 0;
    virtual Ray ScreenPointToRay(const Vector3& screen) const = 0;
    virtual float FarClip() const = 0;
    virtual LayerMask CullingMask() const = 0;

    using MainFinder = CameraView* (*)();
    static void SetMainFinder(MainFinder finder) { Finder() = finder; }
    // The main camera, or none when there is none (or no render module).
    static CameraView* Main() { return Finder() ? Finder()() : nullptr; }

private:
    static MainFinder& Finder() {
        static MainFinder finder = nullptr;
        return finder;
    }
};

}  // namespace Platform
