#pragma once
#include "platform/core/Exceptions.h"

namespace Orvane::Core {

// Raised by operations that exist only as placeholders (evaluating an uncompiled spline).
class NotImplementedException : public Platform::Exception {
public:
    explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
        : Platform::Exception(message) {}
    const char* TypeName() const override { return "NotImplementedException"; }
};

}  // namespace Orvane::Core
