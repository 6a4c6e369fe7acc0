#pragma once
#include <span>
#include <vector>

#include "foundation/stagecore/input/IStageTouchPointSampler.h"

namespace Thornquill::StageCore::Input {

// Follows the primary pointer (the mouse button or a single touch) over the frame ticks, unless
// a canvas widget or a gui control took its press, and reduces its path to at most 11 points: a
// new point wherever the direction turns by more than 60 degrees after at least 0.5 cm of
// travel. Finished strokes are delivered in viewport
// coordinates of the main camera; the arrow and WASD keys give unit swipes, Space a tap at
// the mouse.
class StageTouchPointSampler final : public IStageTouchPointSampler {
public:
    static constexpr float c_threshold = 0.5f;         // centimetres
    static constexpr float c_angleTreshhold = 60.0f;   // degrees
    static constexpr int c_maxSamples = 10;
    // Screens that report no pixel density are taken to have this one.
    static constexpr float c_fallbackDpi = 160.0f;

    StageTouchPointSampler();

    void SetListener(TouchSamplesReceived listener) override;
    void Update() override;

    // Screen pixels to the main camera's viewport, or to the whole screen without a main camera.
    static std::vector<Platform::Vector2> ConvertToViewSpace(const std::vector<Platform::Vector2>& createPoints);

private:
    void ProcessTouchAndMouse();
    void ProcessKeyboard();
    int GetPointerCount() const;
    Platform::Vector2 GetScreenspacePositionOfTouch();
    void Process(float x, float y);
    void SamplePoints();
    void AddCurrentSample();
    void ReplaceLastSample();
    void ClearSample();
    void Deliver(const std::vector<Platform::Vector2>& touchSamples) const;
    static std::vector<Platform::Vector2> CreatePoints(std::span<const Platform::Vector2> screenSpacePoints);

    TouchSamplesReceived _listener;
    bool _usesMouse = false;
    bool _hasStartedSample = false;
    bool _hasFinishedSample = false;
    std::vector<Platform::Vector2> _sampledPoints;
    float _sampleStartX = 0.0f;
    float _sampleStartY = 0.0f;
    float _sampleEndX = 0.0f;
    float _sampleEndY = 0.0f;
};

}  // namespace Thornquill::StageCore::Input
