/*
 * Keeps track of which generated mesh objects belong to which spline part, and carries that record
 * through saving and loading. Only the part keys and object counts are written, as JSON text; the
 * object references are found again through the MeshIdentifier tag on each mesh object. Loading
 * therefore has two stages: OnAfterDeserialize restores the parts with empty lists, and OnCreate
 * fills those lists from the tags. Derived containers supply the mesh building, while teardown and
 * rebuilding are handled here.
 */
#include "spline/rendering/RenderingMesh.h"

#include <nlohmann/json.hpp>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/JsonValues.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/StoredGuid.h"

VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::MeshIdentifier);
namespace Orvane::Rendering::Behaviours::Data {

// Writes each key as an object with a "Value" member beside a plain array of counts. The two
// arrays correspond by index.
std::string RenderingMeshData::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : Keys) keys.push_back({{"Value", k.Value}});
    return nlohmann::json{{"Keys", keys}, {"NumberOfSceneObjects", NumberOfSceneObjects}}.dump();
}

RenderingMeshData RenderingMeshData::FromJson(const std::string& json) {
    RenderingMeshData data;
    nlohmann::json j;
    std::string error;
    if (!Platform::ParseJsonText(json, j, error) || !j.is_object()) return data;
    // An unusable key becomes an empty string instead of being dropped, and an unusable count
    // becomes 0, so later entries keep their index. Keys a, 5, c are read as a, empty, c, and
    // still line up with their three counts.
    if (auto it = j.find("Keys"); it != j.end() && it->is_array())
        for (const auto& k : *it) {
            auto v = k.is_object() ? k.find("Value") : k.end();
            data.Keys.emplace_back(v != k.end() && v->is_string() ? v->get<std::string>() : std::string());
        }
    if (auto it = j.find("NumberOfSceneObjects"); it != j.end() && it->is_array())
        for (const auto& n : *it) data.NumberOfSceneObjects.push_back(n.is_number_integer() ? n.get<int>() : 0);
    return data;
}

}  // namespace Orvane::Rendering::Behaviours::Data

namespace Orvane::Rendering::Behaviours {

void MeshIdentifier::Fields(Platform::FieldVisitor& v) { VisitGuid(v, "_splinePart", _splinePart); }

}  // namespace Orvane::Rendering::Behaviours

namespace Orvane::Rendering::Behaviours::RenderingMeshes {

using ::Orvane::Core::Data::Miscellaneous::SerializableGuid;
using ::Orvane::Rendering::Behaviours::Data::RenderingMeshData;
using Thornquill::StageCore::ComponentExtensions;

// The key is the id of the control point behind the compiled node, so a part can be found again
// after a recompile as long as that id stays the same.
RenderingMesh::Guid RenderingMesh::PartKey(const ::Orvane::Core::Data::Node::CompiledNode& node) {
    return node.Node()->Id().ToGuid();
}

// An unrecorded part gives null, a recorded part without objects gives a pointer to an empty list.
// The pointer refers into the map's storage, so it must not be held across adding or removing
// parts.
const RenderingMesh::ObjectList* RenderingMesh::FindSplinePart(const Guid& key) const {
    for (const auto& [k, list] : _meshesToSplinePartDictionary)
        if (k == key) return &list;
    return nullptr;
}

// Runs from both Awake and OnEnable. Lists that already hold objects are skipped, so the second
// run does not link the same objects twice.
void RenderingMesh::OnCreate() {
    Platform::Debug::Log("Relinking mesh objects of " + ComponentExtensions::GetFullName(this));
    std::vector<MeshIdentifier*> identifiers;
    bool searched = false;
    for (auto& [key, list] : _meshesToSplinePartDictionary) {
        if (!list.empty()) continue;
        // The children are searched at most once per run, and not at all when every list is
        // filled.
        if (!searched) {
            identifiers = GetComponentsInChildren<MeshIdentifier>(false);
            searched = true;
        }
        for (MeshIdentifier* id : identifiers) {
            Guid guid;
            if (Guid::TryParse(id->SplinePart().Value, guid) && guid == key) list.emplace_back(id->GetSceneObject());
        }
    }
}

// The other build options leave the container as it is. A rebuild also needs a parent with a
// spline.
void RenderingMesh::Start() {
    if (_selectedSplineMeshBuildOptions != SplineMeshBuildOptions::RemoveMeshesAndRebuildThemOnSceneStart) return;
    auto* splineBehaviour = GetComponentInParent<::Orvane::Core::Spline::SplineBehaviour>();
    if (splineBehaviour && splineBehaviour->Spline()) Rebuild(*splineBehaviour->Spline());
}

// Old parts must go first, because CreateRenderingMesh expects its parts to be unrecorded. The
// step comes from the spline, not from the container's own build mapping step.
void RenderingMesh::Rebuild(const ::Orvane::Core::Spline::Spline& spline) {
    RemoveSplineParts();
    CreateRenderingMesh(spline.CompiledNodes(), spline.MappingStep());
}

Platform::Transform* RenderingMesh::CreateContainer(const std::string& containerName) {
    Platform::SceneObject* o = Platform::SceneObject::Create(containerName);
    o->GetTransform()->SetParent(GetTransform(), true);
    return o->GetTransform();
}

// The tag written here is what OnCreate searches for after loading. Empty references are not
// tagged but stay in the list and count towards its size.
void RenderingMesh::RecordSplinePart(const ::Orvane::Core::Data::Node::CompiledNode& node, ObjectList objects) {
    const Guid key = PartKey(node);
    for (auto& o : objects)
        if (o) o->AddComponent<MeshIdentifier>()->AddSplinePart(key);
    _meshesToSplinePartDictionary.emplace_back(key, std::move(objects));
}

// Removes just the given parts and keeps the order of the rest. A node without a record is
// skipped, and so are objects that are already gone.
void RenderingMesh::RemoveOldSplineParts(const CompiledNodeList& oldParts) {
    for (const auto& node : oldParts) {
        const Guid key = PartKey(*node);
        auto it = std::find_if(_meshesToSplinePartDictionary.begin(), _meshesToSplinePartDictionary.end(),
                               [&](const auto& e) { return e.first == key; });
        if (it == _meshesToSplinePartDictionary.end()) continue;
        for (auto& o : it->second) {
            if (!o) continue;
            if (auto* id = o->GetComponent<MeshIdentifier>()) Platform::DestroyImmediate(id);
            Platform::DestroyImmediate(o.Get());
        }
        _meshesToSplinePartDictionary.erase(it);
    }
}

void RenderingMesh::RemoveSplineParts() {
    for (auto& [key, list] : _meshesToSplinePartDictionary)
        for (auto& o : list)
            if (o) Platform::DestroyImmediate(o.Get());
    _meshesToSplinePartDictionary.clear();
}

// The map itself is not visited; it travels inside Json, which OnBeforeSerialize fills and
// OnAfterDeserialize reads.
void RenderingMesh::Fields(Platform::FieldVisitor& v) {
    v("Json", Json);
    v("_selectedSplineMeshBuildOptions", _selectedSplineMeshBuildOptions);
    v("_buildMappingStep", _buildMappingStep);
}

// Key and count are appended together, which keeps the two lists the same length and in map order.
void RenderingMesh::OnBeforeSerialize() {
    RenderingMeshData data;
    for (const auto& [key, list] : _meshesToSplinePartDictionary) {
        data.Keys.emplace_back(key);
        data.NumberOfSceneObjects.push_back(static_cast<int>(list.size()));
    }
    Json = data.ToJson();
}

void RenderingMesh::OnAfterDeserialize() {
    Platform::Debug::Log("Reading the mesh bookkeeping of " + ComponentExtensions::GetFullName(this));
    const RenderingMeshData data = RenderingMeshData::FromJson(Json);
    _meshesToSplinePartDictionary.clear();
    // A damaged record loses only its bad entries: keys that are no GUID text are skipped and
    // missing or negative counts reserve nothing.
    for (size_t i = 0; i < data.Keys.size(); ++i) {
        Guid key;
        if (!Guid::TryParse(data.Keys[i].Value, key)) {
            Platform::Debug::LogWarning("Skipping a stored spline part that is no GUID: '" + data.Keys[i].Value + "'");
            continue;
        }
        // The stored count only sizes the list. It stays empty on purpose, since an empty list is
        // what tells OnCreate to look for this part's objects.
        ObjectList list;
        if (i < data.NumberOfSceneObjects.size() && data.NumberOfSceneObjects[i] > 0)
            list.reserve(static_cast<size_t>(data.NumberOfSceneObjects[i]));
        _meshesToSplinePartDictionary.emplace_back(key, std::move(list));
    }
}

}  // namespace Orvane::Rendering::Behaviours::RenderingMeshes
