#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"

namespace Platform::UI {

// What the event system tells the widget under the pointer. Positions in screen pixels.
struct PointerEvent {
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    int pointerId = -1;
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Released over the object it was pressed on.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    // A mouse came over the object or left it (touches never hover).
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    void Fields(FieldVisitor& v);
};

// Pictures of a widget's states, drawn in place of its image's own sprite (the normal state)
// when set.
struct SpriteState {
    SpritePtr highlightedSprite;
    SpritePtr pressedSprite;
    SpritePtr disabledSprite;
    void Fields(FieldVisitor& v);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A widget the player can use: interactable (and so are its canvas groups), with a colour
// transition on its target graphic (and a picture for each state, when its target is an image).
class Selectable : public Behaviour, public IPointerHandler {
public:
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    SpriteState spriteState;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override { ApplyTransition(); }
    void Update() override { ApplyTransition(); }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Its own flag and those of the canvas groups above it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }
    // Disabled before pressed before highlighted (hovered) before normal.
    SelectionState CurrentSelectionState() const;

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnDisable() override;

protected:
    void ApplyTransition();
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

class Button : public Selectable {
public:
    UIEvent<> onClick;
    void Fields(FieldVisitor& v) override;
    UIEvent<>& OnClick() { return onClick; }
    void OnPointerClick(const PointerEvent&) override;
    // As a click (used by the menu routing and by tests).
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent&) override;

protected:
    virtual void OnStateShown() {}
    void Set(bool on, bool notify);
    bool _isOn = false;
};

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void Fields(FieldVisitor& v) override;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Ref<Toggle>>& Toggles() const { return _toggles; }

private:
    std::vector<Ref<Toggle>> _toggles;
};

// A tab: a toggle that shows its target content while on.
class Tab : public Toggle {
public:
    Ref<SceneObject> targetContent;
    void Fields(FieldVisitor& v) override;

protected:
    void OnStateShown() override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override { _value = Clamp(_value); }
    void OnEnable() override;

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    float Value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    void UpdateVisuals();
    float _minValue = 0.0f, _maxValue = 1.0f, _value = 0.0f;
    bool _wholeNumbers = false;
};

// A choice among texts: the caption shows the chosen one; a click opens the list below it
// and a click on an entry chooses it.
class Dropdown : public Selectable {
public:
    Ref<Text> captionText;
    UIEvent<int> onValueChanged;
    float itemHeight = 40.0f;

    void Fields(FieldVisitor& v) override;
    void Start() override { RefreshShownValue(); }

    const std::vector<std::string>& Options() const { return _options; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    int Value() const { return _value; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent&) override;

private:
    void Choose(int index);
    std::vector<std::string> _options;
    int _value = 0;
    Ref<SceneObject> _list;
};

// A bar of a number of steps on a filled image: the fill amount is the bar's share, shown in
// whole steps, and the current step fills at least that many steps.
class SteppedProgressBar : public Behaviour {
public:
    Ref<Image> fillImage;
    void Fields(FieldVisitor& v) override;
    void Awake() override { Apply(); }

    int Steps() const { return _steps; }
    void SetSteps(int steps);
    int CurrentStep() const { return _currentStep; }
    void SetCurrentStep(int step);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // The share of the bar shown, 0..1.
    float Shown() const;

private:
    void Apply();
    int _steps = 1, _currentStep = 0;
    float _fillAmount = 0.0f;
};

// A window that fades and shrinks away (Hide) and comes back animated or at once (Show), in
// real time so that it works while the game is paused. Hidden, its object is inactive.
class UIWindow : public Behaviour {
public:
    float duration = 0.25f;
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void Show(bool instant = false);
    void Hide(bool instant = false);
    bool IsShown() const { return _target > 0.5f; }
    bool IsAnimating() const { return _shown != _target; }

private:
    void ApplyShown();
    float _shown = 1.0f, _target = 1.0f;
};

// Writes a line to the log when an event bound to it in content fires (sample and test canvases).
class EventLogger : public Behaviour {
public:
    void Log(const std::string& message);
};

}  // namespace Platform::UI

VELKORIA_ENUM_NAMES(Platform::UI::SelectionState, {Platform::UI::SelectionState::Normal, "Normal"},
                    {Platform::UI::SelectionState::Highlighted, "Highlighted"},
                    {Platform::UI::SelectionState::Pressed, "Pressed"},
                    {Platform::UI::SelectionState::Disabled, "Disabled"});
VELKORIA_ENUM_NAMES(Platform::UI::SliderDirection, {Platform::UI::SliderDirection::LeftToRight, "LeftToRight"},
                    {Platform::UI::SliderDirection::RightToLeft, "RightToLeft"},
                    {Platform::UI::SliderDirection::BottomToTop, "BottomToTop"},
                    {Platform::UI::SliderDirection::TopToBottom, "TopToBottom"});
