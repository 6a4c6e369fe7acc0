/*
 * Builds the canvases, elements and buttons that the UI tests lay out, draw and click. A canvas
 * comes first, then elements are hung under its scene object or under one another, and ScreenRect
 * reads back where they ended up. Tests construct a World before calling these helpers.
 */
#pragma once
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

namespace UiTest {

using namespace Platform;
using namespace Platform::UI;

// An element under parent with its rect transform.
inline RectTransform* Element(const std::string& name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                              Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta, SceneObject** made = nullptr) {
    // The parent must not be null. Rotation is left at its default for the caller to change.
    SceneObject* o = SceneObject::Create(name, parent->GetTransform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    if (made) *made = o;
    return rt;
}

// An overlay canvas scaled from 1920 x 1080.
inline Canvas* OverlayCanvas(const std::string& name = "Canvas", float match = 0.0f) {
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    return c;
}

// A button of a plain image at a place of the canvas (centre anchors).
inline Button* MakeButton(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size) {
    SceneObject* o = nullptr;
    // The position is an offset from the parent's centre: (0, 0) with size 100 x 60 on a 200 x 100
    // canvas covers x 50 to 150.
    Element(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), position, size, &o);
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
}

// A canvas drawn by the camera, one canvas unit a pixel.
inline SceneObject* CameraCanvas(Camera* camera, const std::string& name = "Hud") {
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Ref<Camera>(camera);
    o->AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
    return o;
}

// Corners 0 and 2 are the bottom left and top right of an unrotated element. After a quarter turn
// corner 2 can lie left of corner 0, so the result is no longer a proper bounding rect.
inline Rect ScreenRect(const RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

}  // namespace UiTest
