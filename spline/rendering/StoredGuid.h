#pragma once
#include "platform/scene/FieldVisitor.h"
#include "spline/model/SerializableGuid.h"

namespace Orvane::Rendering {

// A SerializableGuid as a stored field: {"Value": "<GUID text>"}, as the spline record writes it.
struct StoredGuid {
    ::Orvane::Core::Data::Miscellaneous::SerializableGuid& Guid;
    void Fields(Platform::FieldVisitor& v) { v("Value", Guid.Value); }
};

inline void VisitGuid(Platform::FieldVisitor& v, std::string_view name,
                      ::Orvane::Core::Data::Miscellaneous::SerializableGuid& guid) {
    StoredGuid field{guid};
    v(name, field);
}

}  // namespace Orvane::Rendering
