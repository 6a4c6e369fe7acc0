/*
 * Implements the canvas controls and the bindings that call component methods by name. Pointer
 * events set the pressed and hovered flags of a Selectable, whose state picks the tint and picture
 * of its target graphic; the derived control then turns the click or drag into a press or a new
 * value. The value setters store the new value and update the look before they invoke the event,
 * so listeners see the finished state. Bindings are looked up at each call in one static map,
 * keyed by type and method name. Windows fade through a CanvasGroup that they add themselves when
 * it is absent.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Platform::UI {

// ---- bindings

namespace {
// The map is created on first use, so a registration that runs during static initialisation finds
// it ready whatever the order of the files.
std::map<std::string, MethodRegistry::Invoker, std::less<>>& Methods() {
    static std::map<std::string, MethodRegistry::Invoker, std::less<>> s_methods;
    return s_methods;
}
std::string Key(std::string_view type, std::string_view method) { return std::string(type) + "::" + std::string(method); }
}  // namespace

bool MethodRegistry::RegisterMethod(const std::string& typeName, const std::string& method, Invoker invoker) {
    // Registering the same type and method again replaces the earlier invoker.
    Methods()[Key(typeName, method)] = std::move(invoker);
    return true;
}

// The pointer leads into the map and stays valid while other methods are added, because std::map
// does not move its nodes.
const MethodRegistry::Invoker* MethodRegistry::Find(std::string_view typeName, std::string_view method) {
    auto it = Methods().find(Key(typeName, method));
    return it == Methods().end() ? nullptr : &it->second;
}

void PersistentCall::Fields(FieldVisitor& v) {
    // Remembers where the binding was read, so that errors in InvokePersistent can name the place.
    if (v.Reading()) where = v.Where();
    v("target", target);
    v("component", component);
    v("method", method);
    v("argument", argument);
}

// Each binding stands alone: a missing target, method or component is logged and the next one
// still runs.
void InvokePersistent(std::vector<PersistentCall>& calls, const CallValue& value) {
    // The size is read again each round and c is not used after the call, so a bound method that
    // changes the list leaves no stale iterator here.
    for (size_t i = 0; i < calls.size(); ++i) {
        PersistentCall& c = calls[i];
        const std::string where = (c.where.empty() ? std::string("(code)") : c.where) + ": binding " + c.component + "." + c.method;
        SceneObject* target = c.target.Get();
        if (!target) {
            Debug::LogError(where + ": the target object is missing");
            continue;
        }
        const MethodRegistry::Invoker* invoker = MethodRegistry::Find(c.component, c.method);
        if (!invoker) {
            Debug::LogError(where + ": no such bindable method");
            continue;
        }
        // The search runs to the end, so of several live components of this type the last one is
        // called.
        Component* component = nullptr;
        for (auto& comp : target->Components())
            if (comp->IsAlive() && comp->TypeName() == c.component) component = comp.get();
        if (!component) {
            Debug::LogError(where + ": '" + target->Name() + "' has no " + c.component);
            continue;
        }
        std::optional<std::string> argument;
        // An empty stored argument is passed on as no argument at all.
        if (!c.argument.empty()) argument = c.argument;
        std::string problem;
        // Starts as true, so a call that ends before assigning it logs nothing more here.
        bool ok = true;
        Guard([&] { ok = (*invoker)(*component, argument, value, problem); }, component);
        if (!ok && !problem.empty()) Debug::LogError(where + ": " + problem);
    }
}

// ---- Selectable

void ColorBlock::Fields(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
}

void SpriteState::Fields(FieldVisitor& v) {
    v("highlightedSprite", highlightedSprite);
    v("pressedSprite", pressedSprite);
    v("disabledSprite", disabledSprite);
}

void Selectable::Fields(FieldVisitor& v) {
    v("interactable", _interactable);
    v("targetGraphic", targetGraphic);
    v("colors", colors);
    v("spriteState", spriteState);
}

void Selectable::Awake() {
    // A graphic that was set explicitly is kept; otherwise the one on the same object is used.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

// Switching off also ends a press, so the widget does not come back pressed. The hover flag stays,
// since the pointer may still be over it.
void Selectable::SetInteractable(bool value) {
    _interactable = value;
    if (!value) _pressed = false;
    ApplyTransition();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::InteractableFor(*GetSceneObject()); }

// The order of the tests is the priority: a widget that is pressed and hovered inside a disabled
// group shows as Disabled.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    const SelectionState state = CurrentSelectionState();
    // Indexed by the number of the state, so this order and that of the pictures below must match
    // the SelectionState enum.
    const Color* tints[] = {&colors.normalColor, &colors.highlightedColor, &colors.pressedColor, &colors.disabledColor};
    g->CrossFadeColor(*tints[static_cast<int>(state)]);
    if (auto* image = dynamic_cast<Image*>(g)) {
        const SpritePtr* pictures[] = {nullptr, &spriteState.highlightedSprite, &spriteState.pressedSprite,
                                       &spriteState.disabledSprite};
        const SpritePtr* picture = pictures[static_cast<int>(state)];
        // Normal has no picture, and a state's sprite may be unset. Both clear the override, and
        // the image shows its own sprite again.
        image->overrideSprite = picture ? *picture : nullptr;
    }
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyTransition();
}

// Unlike the press, the release is taken even when the widget is not interactable, so one disabled
// through its group in mid-press does not stay pressed.
void Selectable::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter() {
    _hovered = true;
    ApplyTransition();
}

void Selectable::OnPointerExit() {
    _hovered = false;
    ApplyTransition();
}

// A widget hidden mid-press or under the mouse comes back in its normal state.
void Selectable::OnDisable() {
    _pressed = _hovered = false;
    ApplyTransition();
}

// ---- Button

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("onClick", onClick.Persistent());
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

// Both pointer clicks and calls from code end here, so neither can fire a hidden or disabled
// button.
void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("isOn", _isOn);
    v("graphic", graphic);
    v("group", group);
    v("onValueChanged", onValueChanged.Persistent());
}

// Shows the stored value through the tab content and the graphic, without invoking onValueChanged.
void Toggle::Awake() {
    Selectable::Awake();
    if (ToggleGroup* g = group.Get()) g->RegisterToggle(this);
    OnStateShown();
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

// Registers again for a group that was assigned after Awake; the group ignores a toggle it already
// holds.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) g->RegisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->UnregisterToggle(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == _isOn) return;
    ToggleGroup* g = group.Get();
    // A group that must keep one on refuses to switch its last one off.
    if (!on && g && !g->allowSwitchOff && g->ActiveToggles().size() == 1 && _isOn && IsActiveAndEnabled()) return;
    // Must be stored before the group is told. When B is switched on while A is on, the group then
    // counts two and A may go off; with B still off, A would be the last one on and refuse. A's
    // listeners therefore hear of the change before B's.
    _isOn = on;
    if (on && g) g->NotifyToggleOn(this);
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(_isOn);
    OnStateShown();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // In a group that must keep one on, clicking the toggle that is on changes nothing, because
    // Set refuses it.
    SetIsOn(!_isOn);
}

void ToggleGroup::Fields(FieldVisitor& v) { v("allowSwitchOff", allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : _toggles)
        if (r.Get() == t) return;
    _toggles.emplace_back(t);
}

// Also drops entries whose toggle no longer exists.
void ToggleGroup::UnregisterToggle(Toggle* t) {
    _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(), [t](const Ref<Toggle>& r) { return !r || r.Get() == t; }),
                   _toggles.end());
}

// The others are switched off with notification, even when the toggle that came on was set without
// it.
void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (auto& r : _toggles)
        if (Toggle* t = r.Get(); t && t != on && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

// Active means switched on here: a toggle on a hidden object counts as well.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : _toggles)
        if (Toggle* t = r.Get(); t && t->IsOn()) out.push_back(t);
    return out;
}

void Tab::Fields(FieldVisitor& v) {
    Toggle::Fields(v);
    v("targetContent", targetContent);
}

// Awake and Set call this, so the content follows the toggle at the start and on every change,
// before listeners run.
void Tab::OnStateShown() {
    if (SceneObject* c = targetContent.Get(); c && c->ActiveSelf() != _isOn) c->SetActive(_isOn);
}

// ---- Slider

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("minValue", _minValue);
    v("maxValue", _maxValue);
    v("wholeNumbers", _wholeNumbers);
    v("value", _value);
    v("direction", direction);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("onValueChanged", onValueChanged.Persistent());
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The limits are sorted first because std::clamp needs them in order, so a minimum above the
// maximum is allowed. NaN and infinity become the minimum. In a whole-number range of 0 to 10,
// 12.3 gives 10 and 3.6 gives 4.
float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = _minValue;
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

// A new limit passes the old value through Set again: with value 8, lowering the maximum to 5
// gives 5 and tells the listeners.
void Slider::SetMinValue(float v) {
    _minValue = v;
    Set(_value, true);
}
void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
}
void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

void Slider::Set(float v, bool notify) {
    const float c = Clamp(v);
    const bool changed = c != _value;
    _value = c;
    // Runs even when the value stays the same, since a new limit moves the handle too.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(_value);
}

// Also right for a minimum above the maximum: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
// Equal limits give 0 instead of a division by zero.
float Slider::NormalizedValue() const {
    const float range = _maxValue - _minValue;
    return range != 0.0f ? Math::Clamp01((_value - _minValue) / range) : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(_minValue + (_maxValue - _minValue) * Math::Clamp01(t)); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool reversed = Reversed(direction);
    const int axis = Vertical(direction) ? 1 : 0;
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        f->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* h = handleRect.Get()) {
        h->anchorMin[axis] = h->anchorMax[axis] = reversed ? 1.0f - t : t;
    }
}

void Slider::FromPointer(Vector2 screen) {
    auto* rt = GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    Vector2 p;
    if (!canvas || !canvas->ScreenToCanvas(screen, p)) return;
    // The handle travels over the fill area when there is one, else over the slider itself.
    RectTransform* area = fillRect ? fillRect->ParentRect() : rt;
    if (!area) area = rt;
    // The inverse matrix brings the canvas point into the area's own space, so a rotated or scaled
    // slider still follows the pointer. In an area from x -100 with width 200, a local x of -50
    // gives t 0.25, or 0.75 when reversed.
    const Vector2 local = Apply(glm::inverse(area->LocalToCanvas()), p);
    const Rect r = area->GetRect();
    const bool vertical = Vertical(direction), reversed = Reversed(direction);
    const float extent = vertical ? r.height : r.width;
    // An area without extent, or with a NaN one, leaves the value alone and avoids the division
    // below.
    if (!(extent > 0.0f)) return;
    float t = vertical ? (local.y - r.y) / r.height : (local.x - r.x) / r.width;
    if (reversed) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

// A drag past either end stops at that end, because SetNormalizedValue clamps the share.
void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// ---- Dropdown

void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("options", _options);
    v("value", _value);
    v("captionText", captionText);
    v("itemHeight", itemHeight);
    v("onValueChanged", onValueChanged.Persistent());
}

// Sets the value back to 0 without telling the listeners.
void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

// Appends to the present options and keeps the value. The caption is refreshed because the index
// may only now name an option.
void Dropdown::AddOptions(const std::vector<std::string>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    // With three options, 7 becomes 2 and -1 becomes 0. An empty list is tested first, since
    // std::clamp must not get an upper limit of -1.
    const int clamped = _options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(_options.size()) - 1);
    const bool changed = clamped != _value;
    _value = clamped;
    RefreshShownValue();
    if (changed) onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int v) {
    _value = _options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(_options.size()) - 1);
    RefreshShownValue();
}

// A value read by Fields is not clamped, so the index is checked here and the caption is left
// blank when no option matches.
void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.Get())
        t->SetText(_value >= 0 && static_cast<size_t>(_value) < _options.size() ? _options[static_cast<size_t>(_value)] : "");
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

// Builds the list anew at each opening from the options of that moment, so options added while it
// is open appear the next time.
void Dropdown::Show() {
    if (IsExpanded()) return;
    SceneObject* list = SceneObject::Create("Dropdown List", GetTransform());
    auto* lrt = list->AddComponent<RectTransform>();
    // Both anchors lie on the dropdown's bottom edge and the pivot is at the list's top, so the
    // list hangs below it at the same width. Four options of height 20 make it 80 high.
    lrt->anchorMin = Vector2(0.0f, 0.0f);
    lrt->anchorMax = Vector2(1.0f, 0.0f);
    lrt->pivot = Vector2(0.5f, 1.0f);
    lrt->sizeDelta = Vector2(0.0f, itemHeight * static_cast<float>(_options.size()));
    list->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.95f);
    for (size_t i = 0; i < _options.size(); ++i) {
        SceneObject* item = SceneObject::Create("Item " + std::to_string(i) + ": " + _options[i], list->GetTransform());
        auto* rt = item->AddComponent<RectTransform>();
        // Items are anchored to the top of the list and placed downwards: with height 20, item 2
        // sits at y -40.
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(1.0f, 1.0f);
        rt->pivot = Vector2(0.5f, 1.0f);
        rt->anchoredPosition = Vector2(0.0f, -itemHeight * static_cast<float>(i));
        rt->sizeDelta = Vector2(0.0f, itemHeight);
        item->AddComponent<Image>()->color = static_cast<int>(i) == _value ? Color(0.3f, 0.3f, 0.3f, 1) : Color(0.2f, 0.2f, 0.2f, 1);
        auto* button = item->AddComponent<Button>();
        const int index = static_cast<int>(i);
        // The listener holds a Ref and checks it, so a click that comes after the dropdown is gone
        // does nothing.
        Ref<Dropdown> self(this);
        button->onClick.AddListener([self, index] {
            if (Dropdown* d = self.Get()) d->Choose(index);
        });
        SceneObject* label = SceneObject::Create("Item Label", item->GetTransform());
        label->AddComponent<RectTransform>()->Stretch();
        auto* text = label->AddComponent<Text>();
        text->SetText(_options[i]);
        text->SetFontSize(itemHeight * 0.6f);
        text->SetAlignment(TextAnchor::MiddleLeft);
    }
    _list = Ref<SceneObject>(list);
}

void Dropdown::Hide() {
    if (SceneObject* l = _list.Get()) Object::Destroy(l);
    _list.Reset();
}

// Closes the list before the value changes, so listeners find it closed. Choosing the current
// option only closes it.
void Dropdown::Choose(int index) {
    Hide();
    SetValue(index);
}

// ---- SteppedProgressBar

void SteppedProgressBar::Fields(FieldVisitor& v) {
    v("fillImage", fillImage);
    v("steps", _steps);
    v("currentStep", _currentStep);
    v("fillAmount", _fillAmount);
}

void SteppedProgressBar::SetSteps(int steps) {
    _steps = steps;
    Apply();
}
void SteppedProgressBar::SetCurrentStep(int step) {
    _currentStep = step;
    Apply();
}
void SteppedProgressBar::SetFillAmount(float amount) {
    _fillAmount = amount;
    Apply();
}

// Takes the larger of the current step and the whole steps contained in the fill amount. With 5
// steps, current step 2 and fill 0.7, 3.5 is floored to 3 and the bar shows 0.6. Without steps it
// stays empty.
float SteppedProgressBar::Shown() const {
    if (_steps <= 0) return 0.0f;
    const float steps = static_cast<float>(_steps);
    const float fill = std::isfinite(_fillAmount) ? Math::Clamp01(_fillAmount) : 0.0f;
    const float filledSteps = std::max(static_cast<float>(std::clamp(_currentStep, 0, _steps)), std::floor(fill * steps));
    return Math::Clamp01(filledSteps / steps);
}

void SteppedProgressBar::Apply() {
    if (Image* i = fillImage.Get()) {
        // Image uses fillAmount only for the Filled type, so the type is set each time.
        i->type = ImageType::Filled;
        i->fillAmount = Shown();
    }
}

// ---- UIWindow

void UIWindow::Fields(FieldVisitor& v) { v("duration", duration); }

// ApplyShown works through the CanvasGroup, so one is added before the first call.
void UIWindow::Awake() {
    if (!GetComponent<CanvasGroup>()) GetSceneObject()->AddComponent<CanvasGroup>();
    ApplyShown();
}

// A window caught while fading out rises from its present alpha, for example 0.4; one that was
// inactive starts from 0. Both values are set before SetActive, so code that runs on activation
// already sees them.
void UIWindow::Show(bool instant) {
    _target = 1.0f;
    if (instant) _shown = 1.0f;
    else if (!GetSceneObject()->ActiveSelf()) _shown = 0.0f;
    GetSceneObject()->SetActive(true);
    ApplyShown();
}

void UIWindow::Hide(bool instant) {
    _target = 0.0f;
    // The fade is driven by Update, so a window that is not active and enabled, or has no
    // duration, is hidden at once.
    if (instant || !IsActiveAndEnabled() || !(duration > 0.0f)) {
        _shown = 0.0f;
        ApplyShown();
        GetSceneObject()->SetActive(false);
        return;
    }
    ApplyShown();
}

void UIWindow::Update() {
    if (_shown == _target) return;
    // With a duration of 0.25 and a frame of 0.05 seconds the step is 0.2, so a full fade takes
    // about five frames. The limits on the next line land exactly on the target, which the
    // equality tests here depend on.
    const float step = duration > 0.0f ? Time::UnscaledDeltaTime() / duration : 1.0f;
    _shown = _target > _shown ? std::min(_target, _shown + step) : std::max(_target, _shown - step);
    ApplyShown();
    if (_shown == 0.0f && _target == 0.0f) GetSceneObject()->SetActive(false);
}

void UIWindow::ApplyShown() {
    if (auto* g = GetComponent<CanvasGroup>()) {
        g->alpha = _shown;
        // Input follows the target and not the alpha: a window takes input as soon as it begins to
        // show and loses it as soon as it begins to hide.
        g->interactable = g->blocksRaycasts = _target > 0.5f;
    }
}

void EventLogger::Log(const std::string& message) { Debug::Log(message, GetSceneObject()); }

}  // namespace Platform::UI

VELKORIA_COMPONENT(Platform::UI::EventLogger);
VELKORIA_METHOD(Platform::UI::EventLogger, Log);
VELKORIA_COMPONENT(Platform::UI::Button);
VELKORIA_COMPONENT(Platform::UI::Toggle);
VELKORIA_COMPONENT(Platform::UI::ToggleGroup);
VELKORIA_COMPONENT(Platform::UI::Tab);
VELKORIA_COMPONENT(Platform::UI::Slider);
VELKORIA_COMPONENT(Platform::UI::Dropdown);
VELKORIA_COMPONENT(Platform::UI::SteppedProgressBar);
VELKORIA_COMPONENT(Platform::UI::UIWindow);
