#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "spline/model/CompiledNode.h"
#include "spline/model/SerializableGuid.h"
#include "spline/model/Spline.h"

namespace Orvane::Rendering::Behaviours::Build {

// Stored and editable. Only RemoveMeshesAndRebuildThemOnSceneStart acts: such a container
// rebuilds its parts from the stored compiled spline when its scene starts, since procedural
// meshes are not kept in scene files here.
enum class SplineMeshBuildOptions { DoNotChangeOnBuild = 0, RemoveMeshesAndRebuildThemOnSceneStart = 1, RebuildMeshesOnBuild = 2 };

}  // namespace Orvane::Rendering::Behaviours::Build

VELKORIA_ENUM_NAMES(Orvane::Rendering::Behaviours::Build::SplineMeshBuildOptions,
                    {Orvane::Rendering::Behaviours::Build::SplineMeshBuildOptions::DoNotChangeOnBuild, "DoNotChangeOnBuild"},
                    {Orvane::Rendering::Behaviours::Build::SplineMeshBuildOptions::RemoveMeshesAndRebuildThemOnSceneStart,
                     "RemoveMeshesAndRebuildThemOnSceneStart"},
                    {Orvane::Rendering::Behaviours::Build::SplineMeshBuildOptions::RebuildMeshesOnBuild, "RebuildMeshesOnBuild"});

namespace Orvane::Rendering::Behaviours::Data {

// Which spline part owned how many mesh objects when the scene was saved.
struct RenderingMeshData {
    std::vector<::Orvane::Core::Data::Miscellaneous::SerializableGuid> Keys;
    std::vector<int> NumberOfSceneObjects;

    std::string ToJson() const;
    // Members the text lacks stay empty; a missing, empty or malformed text gives an empty record.
    static RenderingMeshData FromJson(const std::string& json);
};

}  // namespace Orvane::Rendering::Behaviours::Data

namespace Orvane::Rendering::Behaviours {

// Tags a generated mesh object with the spline part it was made for.
class MeshIdentifier : public Platform::Behaviour {
public:
    using SerializableGuid = ::Orvane::Core::Data::Miscellaneous::SerializableGuid;
    const SerializableGuid& SplinePart() const { return _splinePart; }
    void SetSplinePart(const SerializableGuid& value) { _splinePart = value; }
    void AddSplinePart(const ::Orvane::Core::Data::Miscellaneous::Guid& guid) { _splinePart.Value = guid.ToString(); }
    void Fields(Platform::FieldVisitor& v) override;

private:
    SerializableGuid _splinePart;
};

}  // namespace Orvane::Rendering::Behaviours

namespace Orvane::Rendering::Behaviours::RenderingMeshes {

// Base of every mesh container: a child of a spline object that builds meshes per spline part
// (compiled node) and keeps, per part, the mesh objects it made.
class RenderingMesh : public Platform::Behaviour {
public:
    using Guid = ::Orvane::Core::Data::Miscellaneous::Guid;
    using CompiledNodeList = ::Orvane::Core::Data::Node::CompiledNodeList;
    using ObjectList = std::vector<Platform::Ref<Platform::SceneObject>>;
    using SplinePartMap = std::vector<std::pair<Guid, ObjectList>>;  // in insertion order
    using SplineMeshBuildOptions = ::Orvane::Rendering::Behaviours::Build::SplineMeshBuildOptions;

    std::string Json;

    // For every compiled node in order: build its mesh objects below the container, tag each with
    // the part's GUID and record them. The part must not be recorded yet.
    virtual void CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) = 0;

    Platform::Transform* CreateContainer(const std::string& containerName);
    void RemoveOldSplineParts(const CompiledNodeList& oldParts);
    void RemoveSplineParts();
    // Every part torn down, then every compiled node of the spline built anew.
    void Rebuild(const ::Orvane::Core::Spline::Spline& spline);

    SplineMeshBuildOptions SelectedSplineMeshBuildOptions() const { return _selectedSplineMeshBuildOptions; }
    void SetSelectedSplineMeshBuildOptions(SplineMeshBuildOptions value) { _selectedSplineMeshBuildOptions = value; }
    float BuildMappingStep() const { return _buildMappingStep; }
    void SetBuildMappingStep(float value) { _buildMappingStep = value; }

    const SplinePartMap& MeshesToSplinePart() const { return _meshesToSplinePartDictionary; }
    // The objects of a part, or none when the part is not recorded.
    const ObjectList* FindSplinePart(const Guid& key) const;

    void Awake() override { OnCreate(); }
    void OnEnable() override { OnCreate(); }
    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;

protected:
    // Re-links mesh objects from their tags; derived containers extend it and run this first.
    virtual void OnCreate();
    // Tags the objects with the node's part and records them.
    void RecordSplinePart(const ::Orvane::Core::Data::Node::CompiledNode& node, ObjectList objects);
    static Guid PartKey(const ::Orvane::Core::Data::Node::CompiledNode& node);

    SplinePartMap _meshesToSplinePartDictionary;
    SplineMeshBuildOptions _selectedSplineMeshBuildOptions = SplineMeshBuildOptions::DoNotChangeOnBuild;
    float _buildMappingStep = 0.1f;
};

}  // namespace Orvane::Rendering::Behaviours::RenderingMeshes
