/*
 * Shows message and rate pop-ups, keeps a record of them and brings back at most one answer to
 * each. Show records the pop-up in the state behind S(), then either lets the overlay draw it for
 * a player or, when configured, schedules an automatic answer. Both routes go through ServiceClock
 * and end in Press or Choose, which close the pop-up before telling its listeners. Scheduled
 * answers hold pop-ups weakly, so one that is gone or already closed is passed over.
 */
#include "platform/services/Popups.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"
#include "platform/ui/imgui/Gui.h"

namespace Platform::Services {

int DrawDialog(const std::string& title, const std::string& message, std::span<const std::string> captions) {
    const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    // Sizes follow the screen: at 1920x1080 the font is 27 and the width max(768, 756) = 768,
    // under the 90% cap of 1728. At 600x400 the font stops at 13 and the width is 364.
    const int size = std::max(13, static_cast<int>(sh / 40.0f));
    GuiStyle titleStyle = Gui::Skin().label, textStyle = Gui::Skin().label, buttonStyle = Gui::Skin().button;
    titleStyle.fontSize = textStyle.fontSize = buttonStyle.fontSize = size;
    titleStyle.fontStyle = FontStyle::Bold;
    titleStyle.alignment = TextAnchor::UpperCenter;
    textStyle.alignment = TextAnchor::UpperCenter;
    const float pad = static_cast<float>(size);
    const float width = std::min(sw * 0.9f, std::max(sw * 0.4f, static_cast<float>(size) * 28.0f));
    const float inner = width - 2.0f * pad;
    const float titleHeight = titleStyle.CalcHeight(GuiContent(title), inner);
    const float textHeight = textStyle.CalcHeight(GuiContent(message), inner);
    const float buttonHeight =
        buttonStyle.LineHeight() + static_cast<float>(buttonStyle.padding.vertical()) + pad * 0.5f;
    // Four pads: above the title, below it, below the message and under the buttons. A gap added
    // to the layout below must be added here too.
    const float height = pad * 4.0f + titleHeight + textHeight + buttonHeight;
    const Rect panel((sw - width) * 0.5f, (sh - height) * 0.5f, width, height);

    // A system pop-up is opaque: the window style, not the see-through box.
    Gui::Box(panel, GuiContent(), Gui::Skin().window);
    float y = panel.y + pad;
    Gui::Label(Rect(panel.x + pad, y, inner, titleHeight), GuiContent(title), titleStyle);
    y += titleHeight + pad;
    Gui::Label(Rect(panel.x + pad, y, inner, textHeight), GuiContent(message), textStyle);
    y += textHeight + pad;
    const float gap = pad * 0.5f;
    // Counting at least one button keeps the division valid for an empty caption list. With an
    // inner width of 714, a gap of 13.5 and three captions, each button is (714 - 27) / 3 = 229
    // wide.
    const float n = static_cast<float>(std::max<size_t>(captions.size(), 1));
    const float buttonWidth = (inner - gap * (n - 1.0f)) / n;
    int pressed = -1;
    for (size_t i = 0; i < captions.size(); ++i) {
        const Rect r(panel.x + pad + static_cast<float>(i) * (buttonWidth + gap), y, buttonWidth, buttonHeight);
        if (Gui::Button(r, GuiContent(captions[i]), buttonStyle)) pressed = static_cast<int>(i);
    }
    return pressed;
}

namespace {
class PopupOverlay;

// The lists own their pop-ups: one stays alive after its creator lets go and remains listed once
// closed, until Reset.
struct PopupState {
    std::vector<std::shared_ptr<MessagePopup>> messages;
    std::vector<std::shared_ptr<RatePopup>> rates;
    bool interactive = false;
    Ref<PopupOverlay> overlay;
};
PopupState& S() {
    static PopupState s;
    return s;
}

// The answer is the player's, given between frames as a native dialog's callback would be.
void AnswerLater(std::function<void()> answer) { ServiceClock::Later(0.0f, std::move(answer)); }

// Draws the newest open pop-up as a dialog. Lives on an object kept across scene loads.
class PopupOverlay final : public Behaviour {
public:
    // A rate pop-up goes before any message, and one dialog is drawn per call. A click only
    // schedules the answer, so listeners don't run in the middle of drawing.
    void OnImmediateGui() override {
        std::vector<std::string> captions;
        std::string title, message;
        std::weak_ptr<MessagePopup> messagePopup;
        std::weak_ptr<RatePopup> ratePopup;
        if (auto rate = PopupHost::OpenRatePopup()) {
            title = rate->Title();
            message = rate->Message();
            // This order must match the choices array below, since the click comes back as a bare
            // index.
            captions = {rate->RateCaption(), rate->DeclineCaption(), rate->RemindCaption()};
            ratePopup = rate;
        } else if (auto m = PopupHost::OpenMessage()) {
            title = m->Title();
            message = m->Message();
            captions = m->Captions();
            messagePopup = m;
        } else {
            return;
        }
        const int pressed = DrawDialog(title, message, captions);
        if (pressed < 0) return;
        const size_t i = static_cast<size_t>(pressed);
        const std::string caption = captions[i];
        // Only the message branch sets this pointer, and the host's list still owns that message,
        // so expired here means a rate pop-up was drawn.
        if (!messagePopup.expired())
            AnswerLater([messagePopup, i, caption] {
                // Two clicks can be queued before the first is delivered; the second then finds
                // the pop-up closed and does nothing.
                if (auto p = messagePopup.lock(); p && p->IsShown()) {
                    Debug::Log("Pop-up answered: " + caption);
                    p->Press(i);
                }
            });
        else
            AnswerLater([ratePopup, i] {
                static constexpr RateChoice choices[] = {RateChoice::Rate, RateChoice::Decline, RateChoice::Remind};
                if (auto p = ratePopup.lock()) p->Choose(choices[i]);
            });
    }
};

// Creates the drawing object only for a player, with an engine running and no overlay yet.
// Otherwise the pop-up simply stays open in its list.
void ShowOverlay() {
    PopupState& s = S();
    if (!s.interactive || s.overlay || !Engine::Current()) return;
    SceneObject* host = SceneObject::Create("Pop-ups");
    Object::KeepAcrossSceneLoads(host);
    s.overlay = host->AddComponent<PopupOverlay>();
}

// Reads the button and delay now, but checks interactivity and the pop-up's state again when the
// timer fires, as either may change meanwhile.
void ScheduleAutoAnswer(std::weak_ptr<MessagePopup> m) {
    if (S().interactive || !ServiceSettings::Bool({"popups", "autoAnswer"}, false)) return;
    size_t button = static_cast<size_t>(ServiceSettings::Count({"popups", "button"}, 0));
    float delay = ServiceSettings::Number({"popups", "delaySeconds"}, 1.0f);
    ServiceClock::Later(delay, [m, button] {
        if (S().interactive) return;  // a window opened meanwhile: the player answers
        if (auto p = m.lock(); p && p->IsShown()) {
            auto captions = p->Captions();
            if (captions.empty()) return;
            size_t chosen = button < captions.size() ? button : 0;  // fewer buttons: the first
            Debug::Log("Pop-up answered: " + captions[chosen]);
            p->Press(chosen);
        }
    });
}

// A name that isn't recognised falls back to Remind.
RateChoice ParseChoice(const std::string& s) {
    if (s == "Rate") return RateChoice::Rate;
    if (s == "Decline") return RateChoice::Decline;
    if (s == "Dismiss") return RateChoice::Dismiss;
    return RateChoice::Remind;
}
}  // namespace

std::shared_ptr<MessagePopup> MessagePopup::Create(std::string title, std::string message) {
    // The private constructor rules out std::make_shared. Shared ownership from the start is what
    // lets Show call shared_from_this.
    return std::shared_ptr<MessagePopup>(new MessagePopup(std::move(title), std::move(message)));
}

void MessagePopup::AddButton(std::string caption, Action action) {
    _buttons.push_back(Button{std::move(caption), std::move(action)});
}

std::vector<std::string> MessagePopup::Captions() const {
    std::vector<std::string> out;
    for (auto& b : _buttons) out.push_back(b.caption);
    return out;
}

void MessagePopup::Show() {
    // _shown is never cleared, so a second call does nothing, even after the pop-up has closed.
    if (_shown) return;
    _shown = true;
    S().messages.push_back(shared_from_this());
    std::string buttons;
    for (auto& b : _buttons) buttons += (buttons.empty() ? "" : " | ") + b.caption;
    Debug::Log("Pop-up: " + _title + " - " + _message + " [" + buttons + "]");
    ShowOverlay();
    ScheduleAutoAnswer(weak_from_this());
}

bool MessagePopup::Press(size_t index) {
    if (!IsShown() || index >= _buttons.size()) return false;
    // Holds the pop-up until the end, because the action may drop the last other reference, for
    // instance through PopupHost::Reset.
    auto keep = shared_from_this();
    // Closed before the action runs, so an action that presses again gets false and one that looks
    // for open pop-ups no longer finds this one.
    _closed = true;
    if (_buttons[index].action) Guard(_buttons[index].action);
    Closed.Invoke();
    return true;
}

// With equal captions the first button wins.
bool MessagePopup::Press(std::string_view caption) {
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i].caption == caption) return Press(i);
    return false;
}

std::shared_ptr<RatePopup> RatePopup::Create(std::string title, std::string message, std::string rateCaption,
                                             std::string declineCaption, std::string remindCaption) {
    auto p = std::shared_ptr<RatePopup>(new RatePopup());
    p->_title = std::move(title);
    p->_message = std::move(message);
    p->_rate = std::move(rateCaption);
    p->_decline = std::move(declineCaption);
    p->_remind = std::move(remindCaption);
    return p;
}

void RatePopup::SetStoreLinks(std::string iosLink, std::string androidLink) {
    _ios = std::move(iosLink);
    _android = std::move(androidLink);
}

void RatePopup::Show() {
    if (_shown) return;
    _shown = true;
    S().rates.push_back(shared_from_this());
    Debug::Log("Rate pop-up: " + _title + " - " + _message + " [" + _rate + " | " + _decline + " | " + _remind + "]");
    ShowOverlay();
    if (!S().interactive && ServiceSettings::Bool({"popups", "autoAnswer"}, false)) {
        std::weak_ptr<RatePopup> w = weak_from_this();
        RateChoice choice = ParseChoice(ServiceSettings::Text({"popups", "rateChoice"}, "Remind"));
        ServiceClock::Later(ServiceSettings::Number({"popups", "delaySeconds"}, 1.0f), [w, choice] {
            if (auto p = w.lock(); p && p->IsShown() && !S().interactive) p->Choose(choice);
        });
    }
}

bool RatePopup::Choose(RateChoice choice) {
    if (!IsShown()) return false;
    // As in MessagePopup::Press, the pop-up is kept alive and marked closed before a listener
    // runs, so a nested Choose returns false.
    auto keep = shared_from_this();
    _closed = true;
    switch (choice) {
        case RateChoice::Rate: RateListener.Invoke(); break;
        case RateChoice::Decline: DeclineListener.Invoke(); break;
        case RateChoice::Remind: RemindListener.Invoke(); break;
        case RateChoice::Dismiss: DismissListener.Invoke(); break;
    }
    return true;
}

const std::vector<std::shared_ptr<MessagePopup>>& PopupHost::ShownMessages() { return S().messages; }

std::vector<std::shared_ptr<MessagePopup>> PopupHost::OpenMessages() {
    std::vector<std::shared_ptr<MessagePopup>> out;
    for (auto& m : S().messages)
        if (m->IsShown()) out.push_back(m);
    return out;
}

std::shared_ptr<MessagePopup> PopupHost::OpenMessage() {
    auto open = OpenMessages();
    return open.empty() ? nullptr : open.back();
}

const std::vector<std::shared_ptr<RatePopup>>& PopupHost::ShownRatePopups() { return S().rates; }

std::shared_ptr<RatePopup> PopupHost::OpenRatePopup() {
    for (auto it = S().rates.rbegin(); it != S().rates.rend(); ++it)
        if ((*it)->IsShown()) return *it;
    return nullptr;
}

// A message may now have two timers, one of them from Show; whichever fires first closes it and
// the other does nothing.
void PopupHost::ApplyConfiguredPolicy() {
    for (auto& m : OpenMessages()) ScheduleAutoAnswer(m);
}

void PopupHost::SetInteractive(bool interactive) {
    // Must be set before ShowOverlay, which returns at once while the flag is off.
    S().interactive = interactive;
    if (interactive && (!OpenMessages().empty() || OpenRatePopup())) ShowOverlay();
}

bool PopupHost::Interactive() { return S().interactive; }

// Drops the lists and turns interactivity off. A pop-up that nobody else holds is destroyed, and
// answers still scheduled for it lapse.
void PopupHost::Reset() { S() = PopupState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.PopupHost", &PopupHost::Reset);

}  // namespace Platform::Services
