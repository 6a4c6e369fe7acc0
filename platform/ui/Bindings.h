#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"

namespace Platform {
class FieldVisitor;
}

namespace Platform::UI {

// The value an event carries to a bound method that takes one and has no fixed argument.
struct CallValue {
    enum class Kind { None, Bool, Int, Float } kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0.0f;
};

// Methods that content may bind widget events to, by registered component type and name:
// VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToOptions). A method takes nothing or one
// std::string, int, float or bool.
class MethodRegistry {
public:
    // Calls the method; false with a reason when the argument does not fit.
    using Invoker = std::function<bool(Component&, const std::optional<std::string>& argument, const CallValue& value,
                                       std::string& problem)>;
    static bool RegisterMethod(const std::string& typeName, const std::string& method, Invoker invoker);
    static const Invoker* Find(std::string_view typeName, std::string_view method);

    template <class T, class R, class... A> static bool Register(std::string_view cppType, std::string_view method, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "a bound method takes at most one argument");
        return RegisterMethod(ComponentRegistry::DottedName(cppType), std::string(method), MakeInvoker<T>(fn));
    }

private:
    template <class... A> struct Param {};
    template <class A> struct Param<A> {
        using type = std::remove_cvref_t<A>;
    };
    template <class P> static bool Convert(const std::optional<std::string>& argument, const CallValue& value, P& out,
                                           std::string& problem);
    template <class T, class R, class... A> static Invoker MakeInvoker(R (T::*fn)(A...)) {
        return [fn](Component& c, const std::optional<std::string>& argument, const CallValue& value, std::string& problem) {
            T* target = dynamic_cast<T*>(&c);
            if (!target) return false;
            if constexpr (sizeof...(A) == 0) {
                (target->*fn)();
                return true;
            } else {
                using P = typename Param<A...>::type;
                P p{};
                if (!Convert(argument, value, p, problem)) return false;
                (target->*fn)(p);
                return true;
            }
        };
    }
};

template <class P>
bool MethodRegistry::Convert(const std::optional<std::string>& argument, const CallValue& value, P& out, std::string& problem) {
    if constexpr (std::is_same_v<P, std::string>) {
        out = argument.value_or(std::string());
        return true;
    } else if constexpr (std::is_same_v<P, bool>) {
        if (argument) {
            if (*argument == "true") out = true;
            else if (*argument == "false") out = false;
            else return (problem = "argument '" + *argument + "' is no bool", false);
            return true;
        }
        out = value.kind == CallValue::Kind::Bool ? value.b : value.kind == CallValue::Kind::Int ? value.i != 0 : value.f != 0.0f;
        return true;
    } else if constexpr (std::is_same_v<P, int>) {
        if (argument) return ParseInt(*argument, out) || (problem = "argument '" + *argument + "' is no whole number", false);
        out = value.kind == CallValue::Kind::Int ? value.i : value.kind == CallValue::Kind::Bool ? (value.b ? 1 : 0) : Math::RoundToInt(value.f);
        return true;
    } else if constexpr (std::is_same_v<P, float>) {
        if (argument) return ParseFloat(*argument, out) || (problem = "argument '" + *argument + "' is no number", false);
        out = value.kind == CallValue::Kind::Float ? value.f : value.kind == CallValue::Kind::Int ? static_cast<float>(value.i) : (value.b ? 1.0f : 0.0f);
        return true;
    } else {
        static_assert(sizeof(P) == 0, "a bound method takes std::string, int, float or bool");
    }
}

// One binding from content: {"target": "Menu/Options", "component": "Zephon.MenuLogic.OptionsMenu",
// "method": "HideAndSave", "argument": "..."}; a non-empty argument is passed to the method, else
// the value the event carries.
struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    std::string argument;
    std::string where;  // file and object path, for the log

    void Fields(FieldVisitor& v);
};

// A widget event: listeners added in code plus the calls bound in content (called first, in order).
// A binding that names no registered method, or whose target is gone, is logged with its file
// and object path each time it would run, and skipped.
template <class... Args> class UIEvent {
public:
    Subscription AddListener(std::function<void(Args...)> fn) { return _listeners.Add(std::move(fn)); }
    bool RemoveListener(Subscription s) { return _listeners.Remove(s); }
    void RemoveAllListeners() { _listeners.Clear(); }
    size_t ListenerCount() const { return _listeners.Count(); }
    std::vector<PersistentCall>& Persistent() { return _calls; }

    void Invoke(Args... args);

private:
    Event<Args...> _listeners;
    std::vector<PersistentCall> _calls;
};

void InvokePersistent(std::vector<PersistentCall>& calls, const CallValue& value);
inline CallValue ToCallValue() { return {}; }
inline CallValue ToCallValue(bool b) { return CallValue{CallValue::Kind::Bool, b, 0, 0.0f}; }
inline CallValue ToCallValue(int i) { return CallValue{CallValue::Kind::Int, false, i, 0.0f}; }
inline CallValue ToCallValue(float f) { return CallValue{CallValue::Kind::Float, false, 0, f}; }

template <class... Args> void UIEvent<Args...>::Invoke(Args... args) {
    if (!_calls.empty()) InvokePersistent(_calls, ToCallValue(args...));
    _listeners.Invoke(args...);
}

}  // namespace Platform::UI

#define VELKORIA_METHOD(T, M)                                                    \
    static const bool VELKORIA_CAT(s_velkoriaMethod_, __COUNTER__) =             \
        ::Platform::UI::MethodRegistry::Register<T>(#T, #M, &T::M)
