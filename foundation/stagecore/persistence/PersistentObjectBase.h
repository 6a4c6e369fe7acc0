/*
 * Adapts one typed value to a store that knows only int, float and text. The constructor picks a
 * getter and a setter for the value type at compile time; Value() and SetValue() go through them,
 * and they call the virtual primitives that a derived class ties to its key. Value() keeps what it
 * read, and SetValue() drops that copy so that the next read goes through the store's encoding
 * again.
 */
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/stagecore/persistence/EnumText.h"
#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"

namespace Thornquill::StageCore::SaveSystem {

namespace Detail {

std::string TypeName(const std::type_info& type);

// is_integral also holds for character types, so they are told apart by name. signed char and
// unsigned char are not listed and therefore count as whole numbers.
template <class T> constexpr bool IsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
// Whole numbers of every width; characters and bool are not numbers here.
template <class T> constexpr bool IsStoredAsInt =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !IsCharacter<T>;
template <class T> constexpr bool IsSupported = IsStoredAsInt<T> || std::is_floating_point_v<T> ||
                                                std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                                                NamedEnum<T>;

// Wider floats beyond the float range become infinities rather than undefined values.
template <class T> float ToFloat(T value) {
    // For a float the checks are dropped at compile time. A double of 1e39 becomes infinity, while
    // NaN fails both comparisons and reaches the cast unchanged.
    if constexpr (sizeof(T) > sizeof(float)) {
        if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace Detail

// Maps the value type onto the store's int, float and text kinds, chosen once at construction;
// the storage primitives for the key are left to the derived class.
template <class TValue> class PersistentObjectBase : public IPersistentObject<TValue> {
public:
    // The getter and setter capture this, so those of a copy would still work on the original
    // object.
    PersistentObjectBase(const PersistentObjectBase&) = delete;
    PersistentObjectBase& operator=(const PersistentObjectBase&) = delete;

    const std::string& Key() const { return _key; }

    TValue Value() override {
        // After the first successful read the store is not asked again, so a change other code
        // makes to the key stays unseen until SetValue clears the flag. A getter that throws
        // leaves the flag false, and the next call tries again.
        if (_hasCachedValue) return _cachedValue;
        _cachedValue = _getterFunction(_key);
        _hasCachedValue = true;
        return _cachedValue;
    }

    void SetValue(TValue value) override {
        // The setter runs first: if it throws for a value out of range, nothing was written and
        // the cached value still holds.
        _setterAction(_key, value);
        // Clearing the flag instead of caching the argument lets the next read show what the store
        // really holds, for example a double that was narrowed to float.
        _hasCachedValue = false;
    }

    void Delete() override = 0;

    // The constructor only wraps calls to these primitives in functions and makes none itself,
    // because the derived overrides are not in place while the base is being built.
    virtual int GetInt(int defaultValue) = 0;
    virtual float GetFloat(float defaultValue) = 0;
    virtual std::string GetString(const std::string& defaultValue) = 0;
    virtual void SetInt(int value) = 0;
    virtual void SetFloat(float value) = 0;
    virtual void SetString(const std::string& value) = 0;

protected:
    // Throws ArgumentException for a value type the store cannot hold.
    PersistentObjectBase(std::string key, TValue defaultValue) : _key(std::move(key)) {
        using Platform::Debug;
        // The functions reach the store through this object's primitives, which already know
        // the key; they take it to keep the one shape for every kind.
        if constexpr (Detail::IsStoredAsInt<TValue>) {
            _getterFunction = [this, defaultValue](const std::string& key) -> TValue {
                // The default is checked on reading, not at construction: a 64-bit default of
                // 3000000000 throws at the first Value(), even if the key holds a usable number.
                if (!std::in_range<int>(defaultValue))
                    throw Platform::ArgumentException("Could not convert default value" +
                                                      std::to_string(defaultValue) + " to " +
                                                      Detail::TypeName(typeid(int)));
                int stored = GetInt(static_cast<int>(defaultValue));
                // The stored int may not fit a narrower type: 300 read as uint8_t gives the
                // warning and the default, and the stored 300 is left as it is.
                if (std::in_range<TValue>(stored)) return static_cast<TValue>(stored);
                Debug::LogWarningFormat("Stored value {0} of {1} is outside the range of {2}; the default is used",
                                        stored, key, Detail::TypeName(typeid(TValue)));
                return defaultValue;
            };
            _setterAction = [this](const std::string& key, const TValue& value) {
                if (!std::in_range<int>(value))
                    throw Platform::ArgumentOutOfRangeException("Value " + std::to_string(value) + " of " + key +
                                                                " is outside the range of " +
                                                                Detail::TypeName(typeid(int)));
                SetInt(static_cast<int>(value));
            };
        } else if constexpr (std::is_floating_point_v<TValue>) {
            _getterFunction = [this, defaultValue](const std::string&) {
                // A double passes through float in both directions, so it comes back with float
                // precision: 0.1 reads as about 0.100000001.
                return static_cast<TValue>(GetFloat(Detail::ToFloat(defaultValue)));
            };
            _setterAction = [this](const std::string&, const TValue& value) { SetFloat(Detail::ToFloat(value)); };
        } else if constexpr (std::is_same_v<TValue, bool>) {
            _getterFunction = [this, defaultValue](const std::string&) { return GetInt(defaultValue ? 1 : 0) == 1; };
            _setterAction = [this](const std::string&, const TValue& value) { SetInt(value ? 1 : 0); };
        } else if constexpr (std::is_same_v<TValue, std::string>) {
            _getterFunction = [this, defaultValue](const std::string&) { return GetString(defaultValue); };
            _setterAction = [this](const std::string&, const TValue& value) { SetString(value); };
        } else if constexpr (NamedEnum<TValue>) {
            _getterFunction = [this, defaultValue](const std::string& key) -> TValue {
                // The default is passed as text too, so it parses back along the same path as a
                // stored value, even when it has no name and travels as a number.
                std::string text = GetString(EnumToText(defaultValue));
                if (auto value = EnumFromText<TValue>(text)) return *value;
                Debug::LogWarningFormat("Stored text '{0}' of {1} names no value of {2}; the default is used", text,
                                        key, Detail::TypeName(typeid(TValue)));
                return defaultValue;
            };
            _setterAction = [this](const std::string&, const TValue& value) { SetString(EnumToText(value)); };
        } else {
            (void)defaultValue;
            // An unsupported type, including an enumeration without declared names, compiles and
            // fails here at run time, before the object exists.
            throw Platform::ArgumentException("Type " + Detail::TypeName(typeid(TValue)) +
                                              " is not supported by the persistance");
        }
    }

private:
    std::function<TValue(const std::string&)> _getterFunction;
    std::function<void(const std::string&, const TValue&)> _setterAction;
    std::string _key;
    bool _hasCachedValue = false;
    // Meaningful only while _hasCachedValue is true; the initialiser requires a value type that
    // can be default-constructed.
    TValue _cachedValue{};
};

}  // namespace Thornquill::StageCore::SaveSystem
