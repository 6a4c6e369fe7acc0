#pragma once
// Widgets of the developer screens: a scroll view that lays out only the rows it shows,
// expandable sections and a labelled slider.
#include <string>

#include "platform/math/Math.h"

namespace Thornquill::StageCore::GUI {

class GUIExtensions {
public:
    GUIExtensions() = delete;

    // Per GUI pass: BeginFastScrollView, then AddHeight(h) for every row in order, drawing the
    // row only when it returns true, then EndFastScrollView.
    static Platform::Vector2 BeginFastScrollView(Platform::Vector2 scrollPosition, float height);
    static bool AddHeight(float height);
    static void EndFastScrollView();

    // Open sections: the caller keeps isVisible and passes the result back next time.
    static bool StartExpandable(const Platform::Rect& target, bool isVisible);
    static bool EndExpandable(const Platform::Rect& target, bool isVisible);

    // changed is true when the slider moved the value by 0.001 or more; only then is the new
    // value returned.
    static float Slider(const std::string& label, const std::string& minLabel, const std::string& maxLabel,
                        float value, bool& changed, float min, float max);

private:
    // The one scroll view being laid out.
    static inline Platform::Vector2 _scrollPosition{0.0f};
    static inline float _contentPosition = 0.0f;    // height of the rows announced so far
    static inline float _scrollViewHeight = 0.0f;   // visible height still to fill
    static inline float _contentEndPosition = 0.0f; // where the filled window ended
};

}  // namespace Thornquill::StageCore::GUI
