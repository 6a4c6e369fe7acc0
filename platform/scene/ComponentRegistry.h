#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Platform {

class Component;

// Component types by the dotted name of their namespace and class ("Zephon.Logic.ZephonLevel").
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T> static bool Register(std::string_view cppName) {
        return RegisterType(DottedName(cppName), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    }
    static bool RegisterType(const std::string& name, std::type_index type, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool IsRegistered(std::string_view name);
    // Registered name of a type, or its demangled C++ name.
    static std::string NameOf(std::type_index type);
    static std::string DottedName(std::string_view cppName);
    static std::vector<std::string> Names();
};

}  // namespace Platform

#define VELKORIA_CAT_(a, b) a##b
#define VELKORIA_CAT(a, b) VELKORIA_CAT_(a, b)
// Registers a component type for scene files: VELKORIA_COMPONENT(Zephon::Logic::ZephonLevel)
#define VELKORIA_COMPONENT(T)                                                          \
    static const bool VELKORIA_CAT(s_velkoriaComponent_, __COUNTER__) =                \
        ::Platform::ComponentRegistry::Register<T>(#T)
