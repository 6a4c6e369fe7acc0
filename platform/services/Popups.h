#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace Platform::Services {

// A native message pop-up: title, message, buttons in order. Pressing a button runs its action,
// then raises Closed.
class MessagePopup : public std::enable_shared_from_this<MessagePopup> {
public:
    static std::shared_ptr<MessagePopup> Create(std::string title, std::string message);
    void AddButton(std::string caption, Action action);
    void Show();
    Event<> Closed;

    const std::string& Title() const { return _title; }
    const std::string& Message() const { return _message; }
    std::vector<std::string> Captions() const;
    bool IsShown() const { return _shown && !_closed; }
    bool IsClosed() const { return _closed; }
    // The player's choice (tests, the headless policy). False when not shown or out of range.
    bool Press(size_t index);
    bool Press(std::string_view caption);

private:
    MessagePopup(std::string title, std::string message) : _title(std::move(title)), _message(std::move(message)) {}
    struct Button {
        std::string caption;
        Action action;
    };
    std::string _title, _message;
    std::vector<Button> _buttons;
    bool _shown = false, _closed = false;
};

// Draws a dialog panel in the middle of the screen as the stand-ins show one in a window:
// title, message and a row of buttons. Call from OnImmediateGui; returns the index of the button clicked
// this frame, or -1.
int DrawDialog(const std::string& title, const std::string& message, std::span<const std::string> captions);

enum class RateChoice { Rate, Decline, Remind, Dismiss };

// The native rate prompt with its store links.
class RatePopup : public std::enable_shared_from_this<RatePopup> {
public:
    static std::shared_ptr<RatePopup> Create(std::string title, std::string message, std::string rateCaption,
                                             std::string declineCaption, std::string remindCaption);
    void SetStoreLinks(std::string iosLink, std::string androidLink);
    Event<> RateListener, DeclineListener, RemindListener, DismissListener;
    void Show();

    const std::string& Title() const { return _title; }
    const std::string& Message() const { return _message; }
    const std::string& RateCaption() const { return _rate; }
    const std::string& DeclineCaption() const { return _decline; }
    const std::string& RemindCaption() const { return _remind; }
    const std::string& IosLink() const { return _ios; }
    const std::string& AndroidLink() const { return _android; }
    bool IsShown() const { return _shown && !_closed; }
    bool Choose(RateChoice choice);

private:
    RatePopup() = default;
    std::string _title, _message, _rate, _decline, _remind, _ios, _android;
    bool _shown = false, _closed = false;
};

// What the stand-in has shown, for tests and the headless app's policy.
class PopupHost {
public:
    static const std::vector<std::shared_ptr<MessagePopup>>& ShownMessages();  // in the order shown
    static std::vector<std::shared_ptr<MessagePopup>> OpenMessages();
    static std::shared_ptr<MessagePopup> OpenMessage();  // the newest one still open
    static const std::vector<std::shared_ptr<RatePopup>>& ShownRatePopups();
    static std::shared_ptr<RatePopup> OpenRatePopup();
    // Headless answering (services.json "popups": {"autoAnswer": true, "button": 0,
    // "rateChoice": "Remind", "delaySeconds": 1}); off unless configured.
    static void ApplyConfiguredPolicy();
    // A window host's player answers pop-ups: the open ones are drawn by the immediate-mode
    // gui over the game and wait for a click, and no automatic answer is given. Off at every
    // start (headless runs and tests answer as configured).
    static void SetInteractive(bool interactive);
    static bool Interactive();
    static void Reset();
};

}  // namespace Platform::Services
