#pragma once
#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/scene/FieldVisitor.h"

namespace Thornquill::StageCore {

// A map that scene storage keeps as two parallel lists, filled before the map is written and
// read back into the map after it is loaded.
template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue> {
    // The map is rebuilt while the fields are read, before references are resolved.
    static_assert(!Platform::IsRef<TKey>::value && !Platform::IsRef<TValue>::value,
                  "object references cannot be dictionary keys or values");

public:
    SerializableDictionary() = default;

    void OnBeforeSerialize() {
        _internalKeyList.clear();
        _internalValueList.clear();
        for (const auto& [key, value] : *this) {
            _internalKeyList.push_back(key);
            _internalValueList.push_back(value);
        }
    }

    // Content written by hand may hold a key twice or lists of unequal length: such entries are
    // reported and skipped (the first of equal keys is kept), the rest still loads.
    void OnAfterDeserialize() { Rebuild("SerializableDictionary"); }

    void Fields(Platform::FieldVisitor& v) {
        if (v.Writing()) OnBeforeSerialize();
        v("_internalKeyList", _internalKeyList);
        v("_internalValueList", _internalValueList);
        if (v.Reading()) Rebuild(v.Where());
    }

private:
    void Rebuild(std::string_view where) {
        this->clear();
        const size_t keys = _internalKeyList.size();
        const size_t values = _internalValueList.size();
        if (keys != values)
            Platform::Debug::LogError(fmt::format("{0}: {1} keys but {2} values; entries without a partner are skipped",
                                                  where, keys, values));
        for (size_t i = 0; i < keys && i < values; ++i) {
            if (!this->emplace(_internalKeyList[i], _internalValueList[i]).second)
                Platform::Debug::LogError(fmt::format("{0}: the key at index {1} occurs twice and is skipped", where, i));
        }
    }

    std::vector<TKey> _internalKeyList;
    std::vector<TValue> _internalValueList;
};

}  // namespace Thornquill::StageCore
