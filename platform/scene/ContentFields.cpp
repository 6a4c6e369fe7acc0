// Field kinds of the field visitor that need more than a line: asset names, unknown keys, layers.
#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"

namespace Platform {

// Templates are named by their resource path, other objects by Name(), and null gives an empty
// string.
std::string SerializationContext::NameAsset(const Object* asset) {
    if (auto* t = dynamic_cast<const Template*>(asset)) return t->Path();
    return asset ? asset->Name() : std::string();
}

// Compares the keys with the names visited so far, so it has to be called after Fields has run;
// earlier, known keys would be reported too.
void FieldVisitor::ReportUnknown(std::string_view typeName) const {
    if (_mode != Mode::Read || !_node->is_object()) return;
    for (auto it = _node->begin(); it != _node->end(); ++it) {
        if (std::find(_visited.begin(), _visited.end(), it.key()) == _visited.end()) {
            Debug::LogError(_where + ": unknown field '" + it.key() + "'" +
                            (typeName.empty() ? std::string() : " of " + std::string(typeName)));
        }
    }
}

void FieldVisitor::WrongKind(std::string_view field) const {
    Debug::LogError(_where + ": field '" + std::string(field) + "' has the wrong kind of value");
}

void FieldVisitor::NotFinite(std::string_view field) const {
    Debug::LogError(_where + ": field '" + std::string(field) + "' is not a finite number and was not written");
}

bool ReadLayerMask(const Json& j, LayerMask& m) {
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // Unsigned values are compared unsigned, since a huge one could turn negative as long
        // long. Both -1 and 4294967295 give a mask with all 32 bits set; 4294967296 is refused.
        if (j.is_number_unsigned() ? j.get<unsigned long long>() > 0xFFFFFFFFull : (v < INT32_MIN || v > 0xFFFFFFFFll))
            return false;
        m = LayerMask(static_cast<uint32_t>(v));
        return true;
    }
    if (!j.is_array()) return false;
    uint32_t v = 0;
    for (auto& e : j) {
        if (!e.is_string()) return false;
        int layer = LayerMask::NameToLayer(e.get<std::string>());
        // One unknown name refuses the whole list and leaves m untouched. Layers 0 and 3 give 1 |
        // 8 = 9, an empty list gives 0.
        if (layer < 0) return false;
        v |= 1u << layer;
    }
    m = LayerMask(v);
    return true;
}

}  // namespace Platform
