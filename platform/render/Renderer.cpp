/*
 * Keeps a process-wide list of live renderers, which cameras walk to draw, and gives each renderer
 * its material slots. Slots start out shared; asking for an own material swaps in a copy, and a
 * flag per slot remembers that. A mesh renderer takes its geometry from the MeshSource on the same
 * object, which applies the same copy-on-request scheme to its mesh. Animation curves reach the
 * enabled flag and materials through a setter registered at static initialisation.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/math/WorldBounds.h"
#include "platform/scene/AnimationBindings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::MeshSource);
VELKORIA_COMPONENT(Platform::MeshRenderer);

namespace Platform {

namespace {
// Pointers here are not owned: the constructor adds and the destructor removes. Creating or
// destroying a renderer while walking this list invalidates iterators.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}

// Turns a property path into a setter; an empty one means the path is not handled. For
// "material._Glossiness" the nine-character prefix is dropped and the float "_Glossiness" is
// driven.
AnimationBindings::Setter RendererSetter(std::string_view property) {
    if (property == "enabled") return [](Component& c, float v) { static_cast<Renderer&>(c).SetEnabled(v > 0.5f); };
    if (property.substr(0, 9) != "material.") return {};
    std::string_view rest = property.substr(9), name;
    int axis = 0;
    if (AnimationBindings::SplitAxis(rest, name, axis)) {
        // The setter can outlive the path's string view, so it captures an owned string.
        std::string colour(name);
        return [colour, axis](Component& c, float v) {
            // GetMaterial gives the renderer its own copy first, so a curve leaves other users of
            // the shared material unchanged.
            auto m = static_cast<Renderer&>(c).GetMaterial();
            if (!m) return;
            Color col = m->GetColor(colour);
            (&col.r)[axis] = v;
            m->SetColor(colour, col);
        };
    }
    std::string floatName(rest);
    return [floatName](Component& c, float v) {
        if (auto m = static_cast<Renderer&>(c).GetMaterial()) m->SetFloat(floatName, v);
    };
}


// Curves drive a renderer's enabled flag and its material's floats and colours.
const bool s_rendererBindings = [] {
    AnimationBindings::Register(
        "Renderer", [](const Component& c) { return dynamic_cast<const Renderer*>(&c) != nullptr; }, RendererSetter);
    return true;
}();
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    auto& all = Registry();
    // std::remove keeps the remaining renderers in creation order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

bool Renderer::IsShown() const {
    return _enabled && IsAlive() && GetSceneObject() && GetSceneObject()->ActiveInHierarchy();
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    _materials = std::move(materials);
    // One flag per slot, always the same length as the materials; Instance indexes both with the
    // same slot.
    _ownCopy.assign(_materials.size(), false);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _ownCopy.push_back(false);
    } else {
        _materials[0] = std::move(material);
        _ownCopy[0] = false;
    }
}

// The slot must exist. An empty slot stays null, and a slot already copied returns the same copy,
// so repeated calls do not add another " (Instance)" to the name.
MaterialPtr Renderer::Instance(size_t slot) {
    if (!_materials[slot] || _ownCopy[slot]) return _materials[slot];
    auto copy = std::make_shared<Material>(*_materials[slot]);
    copy->SetName(copy->Name() + " (Instance)");
    _materials[slot] = copy;
    _ownCopy[slot] = true;
    return copy;
}

MaterialPtr Renderer::GetMaterial() { return _materials.empty() ? nullptr : Instance(0); }

std::vector<MaterialPtr> Renderer::Materials() {
    for (size_t i = 0; i < _materials.size(); ++i) Instance(i);
    return _materials;
}

bool Renderer::IsVisibleFrom(const Camera& camera) const {
    if (!IsShown() || !camera.GetTransform()) return false;
    return camera.CanSee(GetBounds(), GetSceneObject()->Layer());
}

bool Renderer::IsVisible() const {
    if (!IsShown()) return false;
    for (const Camera* c : Camera::AllCameras())
        if (c->IsActiveAndEnabled() && IsVisibleFrom(*c)) return true;
    return false;
}

Bounds Renderer::GetBounds() const {
    Bounds b;
    if (GetTransform()) b.center = GetTransform()->Position();
    return b;
}

void Renderer::Fields(FieldVisitor& v) {
    v("enabled", _enabled);
    std::vector<MaterialPtr> before = _materials;
    v("materials", _materials);
    // Only a read that changed the list marks the slots as shared again; otherwise existing copies
    // would be copied a second time.
    if (v.Reading() && before != _materials) _ownCopy.assign(_materials.size(), false);
}

MeshPtr MeshSource::GetMesh() {
    // Without a mesh the flag stays false, so a mesh set later is still copied on first request.
    if (_mesh && !_ownCopy) {
        auto copy = std::make_shared<Mesh>(*_mesh);
        copy->SetName(copy->Name() + " Instance");
        _mesh = copy;
        _ownCopy = true;
    }
    return _mesh;
}

void MeshSource::Fields(FieldVisitor& v) {
    MeshPtr before = _mesh;
    v("mesh", _mesh);
    if (v.Reading() && before != _mesh) _ownCopy = false;
}

const Mesh* MeshRenderer::DrawnMesh() const {
    // Reads the shared mesh, so drawing never triggers a copy, yet it sees an own copy once
    // GetMesh has installed one.
    auto* filter = GetComponent<MeshSource>();
    return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::GetBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || !GetTransform()) return Renderer::GetBounds();
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), mesh->GetBounds());
}

}  // namespace Platform
