#pragma once
// Automatic layout on top of gui: each call takes the next rectangle of its group. Every gui
// pass is preceded by a layout pass that sizes the controls; the code must declare the same
// controls in both.
#include <initializer_list>

#include "platform/math/Math.h"
#include "platform/ui/imgui/GuiStyle.h"

namespace Platform {

struct GuiLayoutOption {
    enum class Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
    Type type;
    float value;
};

using GuiLayoutOptions = std::initializer_list<GuiLayoutOption>;

class GuiLayout {
public:
    GuiLayout() = delete;

    static GuiLayoutOption Width(float width) { return {GuiLayoutOption::Type::FixedWidth, width}; }
    static GuiLayoutOption Height(float height) { return {GuiLayoutOption::Type::FixedHeight, height}; }
    static GuiLayoutOption MinWidth(float width) { return {GuiLayoutOption::Type::MinWidth, width}; }
    static GuiLayoutOption MaxWidth(float width) { return {GuiLayoutOption::Type::MaxWidth, width}; }
    static GuiLayoutOption MinHeight(float height) { return {GuiLayoutOption::Type::MinHeight, height}; }
    static GuiLayoutOption MaxHeight(float height) { return {GuiLayoutOption::Type::MaxHeight, height}; }
    static GuiLayoutOption ExpandWidth(bool expand) { return {GuiLayoutOption::Type::StretchWidth, expand ? 1.0f : 0.0f}; }
    static GuiLayoutOption ExpandHeight(bool expand) { return {GuiLayoutOption::Type::StretchHeight, expand ? 1.0f : 0.0f}; }

    static void Label(const GuiContent& content, GuiLayoutOptions options = {});
    static void Label(const GuiContent& content, const GuiStyle& style, GuiLayoutOptions options = {});
    static bool Button(const GuiContent& content, GuiLayoutOptions options = {});
    static bool Button(const GuiContent& content, const GuiStyle& style, GuiLayoutOptions options = {});
    static float HorizontalSlider(float value, float leftValue, float rightValue, GuiLayoutOptions options = {});

    // Fixed room along the current group's direction.
    static void Space(float pixels);
    // Takes whatever room is left along the current group's direction.
    static void FlexibleSpace();

    static void BeginHorizontal(GuiLayoutOptions options = {});
    static void BeginHorizontal(const GuiStyle& style, GuiLayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GuiLayoutOptions options = {});
    static void BeginVertical(const GuiStyle& style, GuiLayoutOptions options = {});
    static void EndVertical();

    // Returns the scroll position, kept within the content once the sizes are known.
    static Vector2 BeginScrollView(const Vector2& scrollPosition, GuiLayoutOptions options = {});
    static void EndScrollView();
};

}  // namespace Platform
