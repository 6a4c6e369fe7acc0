#include "foundation/stagecore/devgui/GUIExtensions.h"

#include <fmt/format.h>

#include "foundation/stagecore/devgui/GUIStyles.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiLayout.h"

namespace Thornquill::StageCore::GUI {

using Platform::GuiLayout;
using Platform::Vector2;

Vector2 GUIExtensions::BeginFastScrollView(Vector2 scrollPosition, float height) {
    _scrollPosition = scrollPosition;
    _scrollViewHeight = height;
    _contentPosition = 0.0f;
    Vector2 reported = GuiLayout::BeginScrollView(scrollPosition);
    // Stands for the rows above the view.
    GuiLayout::Space(_scrollPosition.y);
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
    GuiLayout::Space(_contentPosition - _contentEndPosition);
    GuiLayout::EndScrollView();
}

bool GUIExtensions::StartExpandable(const Platform::Rect& target, bool isVisible) {
    return isVisible || Platform::Gui::Button(target, "+");
}

bool GUIExtensions::EndExpandable(const Platform::Rect& target, bool isVisible) {
    if (!isVisible) return false;
    return !Platform::Gui::Button(target, "-");
}

float GUIExtensions::Slider(const std::string& label, const std::string& minLabel, const std::string& maxLabel,
                            float value, bool& changed, float min, float max) {
    GuiLayout::Label(fmt::format("{0}: ", label));
    GuiLayout::BeginHorizontal();
    GuiLayout::Label(minLabel, GUIStyles::SmallCaptionLabel());
    GuiLayout::FlexibleSpace();
    GuiLayout::Label(maxLabel, GUIStyles::SmallCaptionLabel());
    GuiLayout::EndHorizontal();
    const float newValue = GuiLayout::HorizontalSlider(value, min, max);
    changed = !MathfExtensions::IsEqual(newValue, value);
    return changed ? newValue : value;
}

}  // namespace Thornquill::StageCore::GUI
