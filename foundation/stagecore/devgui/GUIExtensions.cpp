#include "foundation/stagecore/devgui/GUIExtensions.h"

#include <fmt/format.h>

#include "foundation/stagecore/devgui/GUIStyles.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/ui/imgui/GUI.h"
#include "platform/ui/imgui/GUILayout.h"

namespace Thornquill::StageCore::GUI {

using Platform::GUILayout;
using Platform::Vector2;

Vector2 GUIExtensions::BeginFastScrollView(Vector2 scrollPosition, float height) {
    _scrollPosition = scrollPosition;
    _scrollViewHeight = height;
    _contentPosition = 0.0f;
    Vector2 reported = GUILayout::BeginScrollView(scrollPosition);
    // Stands for the rows above the view.
    GUILayout::Space(_scrollPosition.y);
    return reported;
}

bool GUIExtensions::AddHeight(float height) {
    _contentPosition += height;
    if (_scrollPosition.y > _contentPosition) return false;
    // A row is drawn only while visible height remains, so the row that fills the view is the
    // last one, also when it fills it exactly.
    if (_scrollViewHeight <= 0.0f) return false;
    _scrollViewHeight -= height;
    if (_scrollViewHeight <= 0.0f) _contentEndPosition = _contentPosition;
    return true;
}

void GUIExtensions::EndFastScrollView() {
    // A view that was never filled drew every row after its offset: nothing is left below.
    if (_scrollViewHeight > 0.0f) _contentEndPosition = _contentPosition;
    GUILayout::Space(_contentPosition - _contentEndPosition);
    GUILayout::EndScrollView();
}

bool GUIExtensions::StartExpandable(const Platform::Rect& target, bool isVisible) {
    return isVisible || Platform::GUI::Button(target, "+");
}

bool GUIExtensions::EndExpandable(const Platform::Rect& target, bool isVisible) {
    if (!isVisible) return false;
    return !Platform::GUI::Button(target, "-");
}

float GUIExtensions::Slider(const std::string& label, const std::string& minLabel, const std::string& maxLabel,
                            float value, bool& changed, float min, float max) {
    GUILayout::Label(fmt::format("{0}: ", label));
    GUILayout::BeginHorizontal();
    GUILayout::Label(minLabel, GUIStyles::SmallCaptionLabel());
    GUILayout::FlexibleSpace();
    GUILayout::Label(maxLabel, GUIStyles::SmallCaptionLabel());
    GUILayout::EndHorizontal();
    const float newValue = GUILayout::HorizontalSlider(value, min, max);
    changed = !MathfExtensions::IsEqual(newValue, value);
    return changed ? newValue : value;
}

}  // namespace Thornquill::StageCore::GUI
