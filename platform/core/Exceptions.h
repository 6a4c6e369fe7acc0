/*
 * Defines the exception types, each of which carries its own class name as text so that
 * Debug::LogException can print it without RTTI names. A macro stamps out the subclasses.
 */
#pragma once
#include <stdexcept>
#include <string>

namespace Platform {

// Library code raises these with the fixed texts of the game; the platform's boundary logs them.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* TypeName() const { return "Exception"; }
};

// Without a message the class name serves as the text, so what() is never empty by default.
#define VELKORIA_EXCEPTION(Name, Base)                                               \
    class Name : public Base {                                                       \
    public:                                                                          \
        explicit Name(const std::string& message = #Name) : Base(message) {}         \
        const char* TypeName() const override { return #Name; }                      \
    };

// A base must stand before the types derived from it. Catching ArgumentException also catches the
// null and out-of-range kinds.
VELKORIA_EXCEPTION(ArgumentException, Exception)
VELKORIA_EXCEPTION(ArgumentNullException, ArgumentException)
VELKORIA_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)
VELKORIA_EXCEPTION(InvalidOperationException, Exception)
VELKORIA_EXCEPTION(MissingMemberException, Exception)
VELKORIA_EXCEPTION(NullReferenceException, Exception)
VELKORIA_EXCEPTION(IndexOutOfRangeException, Exception)
VELKORIA_EXCEPTION(KeyNotFoundException, Exception)
VELKORIA_EXCEPTION(NotSupportedException, Exception)
VELKORIA_EXCEPTION(FormatException, Exception)

#undef VELKORIA_EXCEPTION

}  // namespace Platform
