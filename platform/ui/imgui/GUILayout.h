#pragma once
// Automatic layout on top of GUI: each call takes the next rectangle of its group. Every GUI
// pass is preceded by a layout pass that sizes the controls; the code must declare the same
// controls in both.
#include <initializer_list>

#include "platform/math/Math.h"
#include "platform/ui/imgui/GUIStyle.h"

namespace Platform {

struct GUILayoutOption {
    enum class Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
    Type type;
    float value;
};

using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

class GUILayout {
public:
    GUILayout() = delete;

    static GUILayoutOption Width(float width) { return {GUILayoutOption::Type::FixedWidth, width}; }
    static GUILayoutOption Height(float height) { return {GUILayoutOption::Type::FixedHeight, height}; }
    static GUILayoutOption MinWidth(float width) { return {GUILayoutOption::Type::MinWidth, width}; }
    static GUILayoutOption MaxWidth(float width) { return {GUILayoutOption::Type::MaxWidth, width}; }
    static GUILayoutOption MinHeight(float height) { return {GUILayoutOption::Type::MinHeight, height}; }
    static GUILayoutOption MaxHeight(float height) { return {GUILayoutOption::Type::MaxHeight, height}; }
    static GUILayoutOption ExpandWidth(bool expand) { return {GUILayoutOption::Type::StretchWidth, expand ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool expand) { return {GUILayoutOption::Type::StretchHeight, expand ? 1.0f : 0.0f}; }

    static void Label(const GUIContent& content, GUILayoutOptions options = {});
    static void Label(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    static bool Button(const GUIContent& content, GUILayoutOptions options = {});
    static bool Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options = {});

    // Fixed room along the current group's direction.
    static void Space(float pixels);
    // Takes whatever room is left along the current group's direction.
    static void FlexibleSpace();

    static void BeginHorizontal(GUILayoutOptions options = {});
    static void BeginHorizontal(const GUIStyle& style, GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
    static void EndVertical();

    // Returns the scroll position, kept within the content once the sizes are known.
    static Vector2 BeginScrollView(const Vector2& scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();
};

}  // namespace Platform
