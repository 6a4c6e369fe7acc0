// Cloning live objects through the field visitor.
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentInternal.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

namespace {

// State of one clone operation. Writing a component's fields turns references and assets into
// small JSON tokens that index these lists, and reading them back looks the tokens up again.
// originals and clones run in parallel: slot i of one is the counterpart of slot i of the other.
// IndexSubtree and CloneStructure must therefore walk the tree in the same order and skip the same
// dead objects.
class CloneContext : public SerializationContext {
public:
    std::vector<const SceneObject*> originals;
    std::vector<SceneObject*> clones;
    std::unordered_map<const Object*, std::pair<int, int>> index;  // object -> (object, component or -1)
    // Targets outside the cloned subtree. They are held as Ref and looked up with Get() when
    // resolving, so the clone points at the same object as the original did.
    std::vector<Ref<Object>> externals;
    struct Pending {
        Json reference;
        Setter setter;
    };
    std::vector<Pending> pending;

    std::vector<std::shared_ptr<Object>> assets;
    // The token carries the slot, so the third asset written becomes {"$asset": 2}. An asset used
    // by two fields takes two slots holding the same pointer.
    Json WriteAsset(const std::shared_ptr<Object>& asset) override {
        assets.push_back(asset);
        return Json{{"$asset", assets.size() - 1}};
    }
    std::shared_ptr<Object> ReadAsset(const Json& j) override {
        auto it = j.find("$asset");
        if (it == j.end() || !it->is_number_unsigned() || it->get<size_t>() >= assets.size()) return nullptr;
        return assets[it->get<size_t>()];
    }
    // A target inside the subtree is named by position: {"$local": [2, -1]} is the third object
    // itself, [2, 0] its first component.
    Json NameReference(const Object* target) override {
        if (auto it = index.find(target); it != index.end()) return Json{{"$local", {it->second.first, it->second.second}}};
        externals.push_back(Ref<Object>(const_cast<Object*>(target)));
        return Json{{"$external", externals.size() - 1}};
    }
    void ResolveLater(const Json& reference, Setter setter, const std::string&, std::type_index) override {
        pending.push_back(Pending{reference, std::move(setter)});
    }
    void ResolveAll() {
        for (auto& p : pending) {
            const Json& r = p.reference;
            if (r.contains("$local")) {
                int oi = r["$local"][0].get<int>(), ci = r["$local"][1].get<int>();
                SceneObject* so = clones[oi];
                Component* comp = nullptr;
                // Goes through componentMap rather than using ci on the clone, because
                // CloneStructure may skip components and so shift the later ones: if original
                // component 1 is dead, original 2 is not at index 2 in the clone.
                if (ci >= 0) comp = Cloned(originals[oi]->Components()[ci].get());
                p.setter(so, comp);
            } else if (r.contains("$external")) {
                Object* o = externals[r["$external"].get<size_t>()].Get();
                if (auto* so = dynamic_cast<SceneObject*>(o)) p.setter(so, nullptr);
                else if (auto* c = dynamic_cast<Component*>(o)) p.setter(c->GetSceneObject(), c);
                else p.setter(nullptr, nullptr);
            }
        }
        pending.clear();
    }
    std::unordered_map<const Component*, Component*> componentMap;
    Component* Cloned(const Component* orig) const {
        auto it = componentMap.find(orig);
        return it == componentMap.end() ? nullptr : it->second;
    }
};

// Must finish before the first field is written, or a reference to an object further down the tree
// would be taken for an external one. Dead components are indexed too, which keeps ci equal to the
// position in Components().
void IndexSubtree(const SceneObject& o, CloneContext& ctx) {
    int oi = static_cast<int>(ctx.originals.size());
    ctx.originals.push_back(&o);
    ctx.index[&o] = {oi, -1};
    for (size_t ci = 0; ci < o.Components().size(); ++ci)
        ctx.index[o.Components()[ci].get()] = {oi, static_cast<int>(ci)};
    for (auto& c : o.Children())
        if (c->IsAlive()) IndexSubtree(*c, ctx);
}

// Builds the tree with freshly created components and leaves their fields to CloneSubtree. built
// lists the components of a parent before those of its children.
std::unique_ptr<SceneObject> CloneStructure(const SceneObject& o, CloneContext& ctx, std::vector<Component*>& built) {
    auto copy = ComponentInternal::CreateDetached(o.Name());
    ctx.clones.push_back(copy.get());
    copy->SetActive(o.ActiveSelf());
    copy->SetLayer(o.Layer());
    copy->SetTag(o.Tag());
    copy->SetStatic(o.IsStatic());
    Transform* t = copy->GetTransform();
    t->SetLocalPosition(o.GetTransform()->LocalPosition());
    t->SetLocalRotation(o.GetTransform()->LocalRotation());
    t->SetLocalScale(o.GetTransform()->LocalScale());
    ctx.componentMap[o.GetTransform()] = t;
    // Starts at 1 because the transform in slot 0 was copied by its setters above.
    for (size_t ci = 1; ci < o.Components().size(); ++ci) {
        const Component* orig = o.Components()[ci].get();
        if (!orig->IsAlive()) continue;
        std::string type = orig->TypeName();
        auto comp = ComponentRegistry::Create(type);
        if (!comp) {
            Debug::LogError("Instantiate: component type '" + type + "' on '" + o.Name() + "' is not registered and was not copied");
            continue;
        }
        Component* raw = copy->AddComponentInstance(std::move(comp));
        if (orig->IsBehaviour())
            static_cast<Behaviour*>(raw)->SetEnabled(static_cast<const Behaviour*>(orig)->Enabled());
        ctx.componentMap[orig] = raw;
        built.push_back(raw);
    }
    for (auto& c : o.Children()) {
        if (!c->IsAlive()) continue;
        auto child = CloneStructure(*c, ctx, built);
        ComponentInternal::PlaceUnder(std::move(child), copy.get(), nullptr);
    }
    return copy;
}

}  // namespace

using ContentDetail::Place;
using ContentDetail::PlaceAtWorld;

// Returns a detached copy that the caller has to place. All clones exist before fields are copied,
// and all fields are copied before references are resolved.
static std::unique_ptr<SceneObject> CloneSubtree(const SceneObject& original) {
    CloneContext ctx;
    IndexSubtree(original, ctx);
    std::vector<Component*> built;
    auto root = CloneStructure(original, ctx, built);
    // The map has no fixed order, which does no harm here: reading a reference merely queues it
    // until ResolveAll.
    for (auto& [orig, cloned] : ctx.componentMap) {
        Component* clone = cloned;  // a lambda may not capture a structured binding under clang 14
        if (orig == clone || dynamic_cast<const Transform*>(orig)) continue;
        auto* o = const_cast<Component*>(orig);
        Guard([o] { o->OnBeforeSerialize(); }, o);
        Json j = Json::object();
        FieldVisitor w(FieldVisitor::Mode::Write, j, ctx, "clone");
        // If the original fails while writing, its clone keeps the values it was created with and
        // the other components are still copied.
        if (!Guard([&] { o->Fields(w); }, o)) continue;
        FieldVisitor r(FieldVisitor::Mode::Read, j, ctx, "clone");
        Guard([&] { clone->Fields(r); }, clone);
    }
    ctx.ResolveAll();
    // Runs after ResolveAll so that the hook finds the references already set.
    for (Component* c : built) Guard([c] { c->OnAfterDeserialize(); }, c);
    root->SetName(original.Name() + "(Clone)");
    return root;
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    if (!IsAlive(original)) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    auto obj = CloneSubtree(*original);
    // Otherwise the copied local placement stands. Take an original at local x 1 and world x 6,
    // and an unrotated, unscaled new parent at x 10: keeping the world position gives local x -4,
    // not keeping it leaves local x 1, which is world x 11.
    if (!parent || worldPositionStays)
        PlaceAtWorld(*obj, original->GetTransform()->Position(), original->GetTransform()->Rotation(), parent);
    return Place(std::move(obj), parent);
}

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    if (!IsAlive(original)) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    auto obj = CloneSubtree(*original);
    PlaceAtWorld(*obj, position, rotation, parent);
    return Place(std::move(obj), parent);
}

namespace Content {

// Depth first, an object's own components before those of its children. ComponentIndex and
// ComponentAt both depend on this order.
static void CollectComponents(const SceneObject& o, std::vector<Component*>& out) {
    for (auto& c : o.Components())
        if (c->IsAlive()) out.push_back(c.get());
    for (auto& ch : o.Children())
        if (ch->IsAlive()) CollectComponents(*ch, out);
}

// With two live components on the root, the first one of its first live child has index 2. An
// index holds only while the set of live components and their order stay the same. Returns -1 for
// a component that is dead or outside the tree.
int ComponentIndex(const SceneObject& root, const Component* c) {
    std::vector<Component*> all;
    CollectComponents(root, all);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == c) return static_cast<int>(i);
    return -1;
}

// The inverse of ComponentIndex; its -1 gives null here.
Component* ComponentAt(const SceneObject& root, int index) {
    std::vector<Component*> all;
    CollectComponents(root, all);
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

}  // namespace Content

}  // namespace Platform
