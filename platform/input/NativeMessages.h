#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// A component that answers messages sent to its scene object by native code.
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    // Returns false when `operation` is not one of this component's.
    virtual bool OnNativeMessage(std::string_view operation, const std::string& text) = 0;
};

// Messages from native plugins to a scene object by name. Sending is thread-safe; delivery
// happens on the main thread in the input phase of the next frame, to every live receiver
// component of the first active scene object with that name, in component order.
class NativeMessages {
public:
    NativeMessages() = delete;

    static void DeliverNativeMessage(std::string objectName, std::string operation, std::string text);
    static size_t Pending();
    // Engine side.
    static void Deliver();
    static void Clear();
};

}  // namespace Platform
