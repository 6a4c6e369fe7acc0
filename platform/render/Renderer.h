#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Platform {

class Camera;

// Something a camera draws. Like colliders, renderers are components with their own enabled
// flag and no lifecycle hooks, so turning off behaviours leaves them alone.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    // Enabled on an object that is active in the hierarchy.
    bool IsShown() const;

    // One material per sub-mesh slot, shared with whoever else uses them.
    const std::vector<MaterialPtr>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own copies: a shared material is copied the first time it is asked for,
    // so changing it changes nothing else.
    MaterialPtr GetMaterial();
    void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
    std::vector<MaterialPtr> Materials();
    void SetMaterials(std::vector<MaterialPtr> materials) { SetSharedMaterials(std::move(materials)); }

    // Shown and seen by at least one enabled camera (frustum against the world box, culling
    // mask and layer cull distance), or by this one.
    bool IsVisible() const;
    bool IsVisibleFrom(const Camera& camera) const;

    // The world-space box; a renderer without geometry has an empty box at its position.
    virtual Bounds GetBounds() const;
    // The triangles a camera draws, in the renderer's own space.
    virtual const Mesh* DrawnMesh() const { return nullptr; }

    void Fields(FieldVisitor& v) override;

    // Every renderer that exists, in creation order.
    static const std::vector<Renderer*>& All();

private:
    MaterialPtr Instance(size_t slot);
    bool _enabled = true;
    std::vector<MaterialPtr> _materials;
    std::vector<bool> _ownCopy;
};

// Holds the mesh that a mesh renderer on the same object draws.
class MeshSource : public Component {
public:
    const MeshPtr& SharedMesh() const { return _mesh; }
    void SetSharedMesh(MeshPtr mesh) {
        _mesh = std::move(mesh);
        _ownCopy = false;
    }
    // This filter's own copy, made on first use, so changing it changes no other object.
    MeshPtr GetMesh();
    void SetMesh(MeshPtr mesh) { SetSharedMesh(std::move(mesh)); }

    void Fields(FieldVisitor& v) override;

private:
    MeshPtr _mesh;
    bool _ownCopy = false;
};

class MeshRenderer : public Renderer {
public:
    Bounds GetBounds() const override;
    const Mesh* DrawnMesh() const override;
};

}  // namespace Platform
