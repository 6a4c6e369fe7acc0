/*
 * Turns per-frame pointer positions into short lists of corner points and hands each list to the
 * listener when the press ends. Each frame with one pointer goes through Process, which keeps a
 * start and an end, and then SamplePoints, which decides whether that piece adds a point, moves
 * the last one or has to grow further. The points collect in screen pixels and are converted only
 * on delivery. Key presses take a separate path that bypasses this state.
 */
#include "foundation/stagecore/input/StageTouchPointSampler.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"

namespace Thornquill::StageCore::Input {

using Platform::Vector2;

namespace {
constexpr float c_radToDeg = 57.29578f;

// The result is a divisor in SamplePoints, so zero, negative and non-finite readings are replaced
// by the fallback.
float Dpi() {
    float dpi = Platform::Screen::Dpi();
    return std::isfinite(dpi) && dpi > 0.0f ? dpi : StageTouchPointSampler::c_fallbackDpi;
}

bool MouseHeld() {
    const Platform::PrimaryPointer& p = Platform::Input::Pointer();
    return p.IsMouse() && p.held;
}
}  // namespace

// AddCurrentSample still adds at a size of c_maxSamples, so a full stroke holds one point more
// than that constant: 11.
StageTouchPointSampler::StageTouchPointSampler() { _sampledPoints.reserve(c_maxSamples + 1); }

void StageTouchPointSampler::SetListener(TouchSamplesReceived listener) { _listener = std::move(listener); }

void StageTouchPointSampler::Update() {
    ProcessTouchAndMouse();
    ProcessKeyboard();
}

// The pointer's press that a canvas widget or a gui control took is no stroke: with it the
// count is 0, so a stroke never starts on a button and a tap on it does not shoot behind it.
int StageTouchPointSampler::GetPointerCount() const {
    const Platform::PrimaryPointer& p = Platform::Input::Pointer();
    if (p.Taken() || !p.present) return 0;
    if (p.IsMouse()) return p.held ? 1 : 0;
    return Platform::Input::TouchCount();
}

Vector2 StageTouchPointSampler::GetScreenspacePositionOfTouch() {
    if (MouseHeld()) _usesMouse = true;
    return Platform::Input::Pointer().position;
}

void StageTouchPointSampler::ProcessTouchAndMouse() {
    const int pointerCount = GetPointerCount();
    if (pointerCount == 1) {
        Vector2 p = GetScreenspacePositionOfTouch();
        Process(p.x, p.y);
        SamplePoints();
    }
    const Platform::PrimaryPointer& pointer = Platform::Input::Pointer();
    // Any count other than one ends the stroke, so a second finger cuts it off. A touch going up
    // can still be counted in that frame, so its position has been sampled above before the stroke
    // is delivered.
    const bool ends =
        (_usesMouse && !MouseHeld()) || pointerCount != 1 || (!_usesMouse && !pointer.IsMouse() && pointer.wentUp);
    if (!ends) return;
    // Idle frames also get here, with no points, and must not deliver an empty stroke.
    if (!_sampledPoints.empty()) {
        Deliver(ConvertToViewSpace(_sampledPoints));
        _sampledPoints.clear();
    }
    // Travel since the last recorded point that is still below the threshold is dropped here, so
    // it cannot leak into the next stroke.
    ClearSample();
}

void StageTouchPointSampler::ProcessKeyboard() {
    using Platform::KeyCode;
    auto pressed = [](KeyCode a, KeyCode b) { return Platform::Input::GetKeyDown(a) || Platform::Input::GetKeyDown(b); };
    // The swipe points go out unconverted, as a unit step from the origin, while the Space tap
    // below is a real screen position and is converted. The else chain lets one key act per frame,
    // in the order W, A, S, D, Space.
    auto swipe = [this](Vector2 direction) {
        const Vector2 points[] = {Vector2(0.0f, 0.0f), direction};
        Deliver(CreatePoints(points));
    };
    if (pressed(KeyCode::W, KeyCode::UpArrow)) swipe(Vector2(0.0f, 1.0f));
    else if (pressed(KeyCode::A, KeyCode::LeftArrow)) swipe(Vector2(-1.0f, 0.0f));
    else if (pressed(KeyCode::S, KeyCode::DownArrow)) swipe(Vector2(0.0f, -1.0f));
    else if (pressed(KeyCode::D, KeyCode::RightArrow)) swipe(Vector2(1.0f, 0.0f));
    else if (Platform::Input::GetKeyDown(KeyCode::Space)) {
        Platform::Vector3 m = Platform::Input::MousePosition();
        const Vector2 points[] = {Vector2(m.x, m.y)};
        Deliver(ConvertToViewSpace(CreatePoints(points)));
    }
}

// The first call after a clear fixes the start, and later calls move only the end. Slow movement
// thus adds up over many frames until it passes the threshold.
void StageTouchPointSampler::Process(float x, float y) {
    if (!_hasStartedSample) {
        _hasStartedSample = true;
        _hasFinishedSample = false;
        _sampleStartX = x;
        _sampleStartY = y;
    } else {
        _sampleEndX = x;
        _sampleEndY = y;
        _hasFinishedSample = true;
    }
}

void StageTouchPointSampler::SamplePoints() {
    if (!_hasStartedSample) return;
    if (!_hasFinishedSample) {
        // The press position is recorded at once, so a press that hardly moves leaves exactly one
        // point and is delivered as a tap.
        if (_sampledPoints.empty()) _sampledPoints.emplace_back(_sampleStartX, _sampleStartY);
        return;
    }
    const float distance = std::hypot(_sampleEndX - _sampleStartX, _sampleEndY - _sampleStartY);
    // Pixels over dots per inch give inches, times 2.54 gives centimetres. At 160 dpi the 0.5 cm
    // threshold is about 31.5 pixels.
    const float centimeters = distance / Dpi() * 2.54f;
    if (centimeters < c_threshold) return;
    // With a single point there is no earlier segment to compare with, so the second point is
    // added whatever its direction.
    if (_sampledPoints.size() <= 1) {
        AddCurrentSample();
        return;
    }
    const Vector2& previous = _sampledPoints[_sampledPoints.size() - 2];
    const Vector2& last = _sampledPoints.back();
    // Not reduced to -180..180 on purpose: a direction crossing +-180 degrees counts as a turn.
    const float a1 = std::atan2(last.y - previous.y, last.x - previous.x) * c_radToDeg;
    // With a last segment at 0 degrees, a new piece at 45 moves the last point and one at 90 adds
    // a corner. Crossing the limit, 170 against -170 differs by 340 and adds one too.
    const float a2 = std::atan2(_sampleEndY - last.y, _sampleEndX - last.x) * c_radToDeg;
    if (std::fabs(a2 - a1) > c_angleTreshhold) AddCurrentSample();
    else ReplaceLastSample();
}

void StageTouchPointSampler::AddCurrentSample() {
    // When the list is full the sample is not cleared, so its end keeps following the pointer. The
    // last point can still be moved if the direction comes back within the turn limit.
    if (static_cast<int>(_sampledPoints.size()) > c_maxSamples) return;
    _sampledPoints.emplace_back(_sampleEndX, _sampleEndY);
    ClearSample();
}

void StageTouchPointSampler::ReplaceLastSample() {
    // The last segment is stretched to the new end instead of being split, which keeps a nearly
    // straight path at two points.
    _sampledPoints.back() = Vector2(_sampleEndX, _sampleEndY);
    ClearSample();
}

void StageTouchPointSampler::ClearSample() {
    _hasStartedSample = false;
    _hasFinishedSample = false;
    _sampleStartX = _sampleStartY = _sampleEndX = _sampleEndY = 0.0f;
}

void StageTouchPointSampler::Deliver(const std::vector<Vector2>& touchSamples) const {
    if (_listener) _listener(touchSamples);
}

std::vector<Vector2> StageTouchPointSampler::CreatePoints(std::span<const Vector2> screenSpacePoints) {
    return std::vector<Vector2>(screenSpacePoints.begin(), screenSpacePoints.end());
}

std::vector<Vector2> StageTouchPointSampler::ConvertToViewSpace(const std::vector<Vector2>& createPoints) {
    std::vector<Vector2> out;
    out.reserve(createPoints.size());
    if (Platform::Camera* camera = Platform::Camera::Main()) {
        for (const Vector2& p : createPoints) {
            Platform::Vector3 v = camera->ScreenToViewportPoint(Platform::Vector3(p.x, p.y, 0.0f));
            out.emplace_back(v.x, v.y);
        }
    } else {
        // Without a main camera the screen size is the viewport: on a 1920 by 1080 screen, (960,
        // 540) becomes (0.5, 0.5).
        const float w = static_cast<float>(Platform::Screen::Width());
        const float h = static_cast<float>(Platform::Screen::Height());
        for (const Vector2& p : createPoints) out.emplace_back(p.x / w, p.y / h);
    }
    return out;
}

}  // namespace Thornquill::StageCore::Input
