#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Exceptions.h"

namespace Zephon::Logic::SaveSystem {

// One value kept in two stores. When they disagree the read settles on the more advanced of the
// two: the larger number, the longer text (the second at equal length), true over false; any
// other type reads the first. Writes and deletions go to both.
template <class T>
class AutomaticConflictResolvingValueObjectDecorator : public Thornquill::StageCore::SaveSystem::IPersistentObject<T> {
public:
    using Store = std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<T>>;

    // Throws ArgumentNullException when either store is missing.
    AutomaticConflictResolvingValueObjectDecorator(Store persistentObject1, Store persistentObject2)
        : _persistentObject1(std::move(persistentObject1)), _persistentObject2(std::move(persistentObject2)) {
        if (!_persistentObject1) throw Platform::ArgumentNullException("persistentObject1");
        if (!_persistentObject2) throw Platform::ArgumentNullException("persistentObject2");
    }

    T Value() override {
        T first = _persistentObject1->Value();
        T second = _persistentObject2->Value();
        if constexpr (std::is_same_v<T, bool>) {
            return first || second;
        } else if constexpr (std::is_arithmetic_v<T>) {
            return first == second ? first : (second > first ? second : first);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (first == second) return first;
            return first.size() > second.size() ? first : second;
        } else {
            return first;
        }
    }

    void SetValue(T value) override {
        _persistentObject1->SetValue(value);
        _persistentObject2->SetValue(std::move(value));
    }

    void Delete() override {
        _persistentObject1->Delete();
        _persistentObject2->Delete();
    }

private:
    Store _persistentObject1;
    Store _persistentObject2;
};

}  // namespace Zephon::Logic::SaveSystem
