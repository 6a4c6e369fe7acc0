#include "platform/services/Popups.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/ProcessState.h"
#include "platform/services/ServiceClock.h"
#include "platform/scene/JsonValues.h"
#include "platform/services/ServiceSettings.h"

namespace Platform::Services {

namespace {
struct PopupState {
    std::vector<std::shared_ptr<MessagePopup>> messages;
    std::vector<std::shared_ptr<RatePopup>> rates;
};
PopupState& S() {
    static PopupState s;
    return s;
}

void ScheduleAutoAnswer(std::weak_ptr<MessagePopup> m) {
    auto cfg = ServiceSettings::Section("popups");
    if (!cfg.value("autoAnswer", false)) return;
    size_t button = cfg.value("button", 0);
    float delay = FloatOr(cfg, "delaySeconds", 1.0f);
    ServiceClock::Later(delay, [m, button] {
        if (auto p = m.lock(); p && p->IsShown()) {
            auto captions = p->Captions();
            if (captions.empty()) return;
            size_t chosen = button < captions.size() ? button : 0;  // fewer buttons: the first
            Debug::Log("Pop-up answered: " + captions[chosen]);
            p->Press(chosen);
        }
    });
}

RateChoice ParseChoice(const std::string& s) {
    if (s == "Rate") return RateChoice::Rate;
    if (s == "Decline") return RateChoice::Decline;
    if (s == "Dismiss") return RateChoice::Dismiss;
    return RateChoice::Remind;
}
}  // namespace

std::shared_ptr<MessagePopup> MessagePopup::Create(std::string title, std::string message) {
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
    if (_shown) return;
    _shown = true;
    S().messages.push_back(shared_from_this());
    std::string buttons;
    for (auto& b : _buttons) buttons += (buttons.empty() ? "" : " | ") + b.caption;
    Debug::Log("Pop-up: " + _title + " - " + _message + " [" + buttons + "]");
    ScheduleAutoAnswer(weak_from_this());
}

bool MessagePopup::Press(size_t index) {
    if (!IsShown() || index >= _buttons.size()) return false;
    auto keep = shared_from_this();
    _closed = true;
    if (_buttons[index].action) Guard(_buttons[index].action);
    Closed.Invoke();
    return true;
}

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
    auto cfg = ServiceSettings::Section("popups");
    if (cfg.value("autoAnswer", false)) {
        std::weak_ptr<RatePopup> w = weak_from_this();
        RateChoice choice = ParseChoice(cfg.value("rateChoice", std::string("Remind")));
        ServiceClock::Later(FloatOr(cfg, "delaySeconds", 1.0f), [w, choice] {
            if (auto p = w.lock(); p && p->IsShown()) p->Choose(choice);
        });
    }
}

bool RatePopup::Choose(RateChoice choice) {
    if (!IsShown()) return false;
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

void PopupHost::ApplyConfiguredPolicy() {
    for (auto& m : OpenMessages()) ScheduleAutoAnswer(m);
}

void PopupHost::Reset() { S() = PopupState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.PopupHost", &PopupHost::Reset);

}  // namespace Platform::Services
