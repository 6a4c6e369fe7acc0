/*
 * Builds scene objects from JSON, clones live ones and writes them back to JSON. Scene files and
 * templates share one path: BuildObject creates objects and components depth first while
 * references wait in a FileContext, ResolveAll connects them, FinishBuild runs the
 * OnAfterDeserialize callbacks, and only then do the objects enter a scene. Cloning keeps the same
 * order, but passes the fields through JSON in memory with a CloneContext. The order matters,
 * because a reference may name an object that is built after the one holding it.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

// ------------------------------------------------------------------ field kinds

std::string SerializationContext::NameAsset(const Object* asset) {
    // A template is named by its resource path, the string Resources::Load takes; another asset
    // gives its name, and null gives an empty string.
    if (auto* t = dynamic_cast<const Template*>(asset)) return t->Path();
    return asset ? asset->Name() : std::string();
}

void FieldVisitor::ReportUnknown(std::string_view typeName) const {
    if (_mode != Mode::Read || !_node->is_object()) return;
    // Compares the node's keys with the fields visited so far, so this makes sense only after
    // Fields has run to its end.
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

// m is written only on success. A number is taken as the bits themselves, a list as layer names;
// an empty list gives the empty mask.
bool ReadLayerMask(const Json& j, LayerMask& m) {
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // An unsigned value is compared as unsigned, because one above the long long range would
        // turn negative in v. Negative numbers down to INT32_MIN are accepted as bit patterns: -1
        // sets all 32 layers.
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
        if (layer < 0) return false;
        // Unknown names have returned above, so the shift count is not negative. Layers 3 and 5
        // give 0x28.
        v |= 1u << layer;
    }
    m = LayerMask(v);
    return true;
}

// ------------------------------------------------------------------ building from content

namespace {

// A file being read: objects by path from the file's root, references resolved at the end.
class FileContext : public SerializationContext {
public:
    explicit FileContext(std::string file) : file(std::move(file)) {}
    std::string file;
    std::unordered_map<std::string, SceneObject*> byPath;
    struct Pending {
        // A copy, because the node it came from can be gone by then: the field sets of a template
        // instance are destroyed when BuildFromTemplate returns, before the outer ResolveAll runs.
        Json reference;
        Setter setter;
        std::string where;
        // Used here only to name the missing type in the error message.
        std::type_index expected;
    };
    std::vector<Pending> pending;

    // Searches the registered objects and their components by pointer. An object becomes its path,
    // a component its path and type name, and a target outside this context becomes null.
    Json NameReference(const Object* target) override {
        for (auto& [path, obj] : byPath) {
            if (obj == target) return Json(path);
            for (auto& c : obj->Components())
                if (c.get() == target) return Json{{"path", path}, {"component", c->TypeName()}};
        }
        return Json(nullptr);
    }
    void ResolveLater(const Json& reference, Setter setter, const std::string& where,
                      std::type_index expected) override {
        pending.push_back(Pending{reference, std::move(setter), where, expected});
    }
    // emplace keeps the first object at a path. Of two siblings with the same name, references
    // find the one registered first, and registering a subtree again over known paths changes
    // nothing.
    void Register(const std::string& path, SceneObject* obj) { byPath.emplace(path, obj); }
    void RegisterSubtree(const std::string& path, SceneObject* obj) {
        Register(path, obj);
        for (auto& c : obj->Children()) RegisterSubtree(path + "/" + c->Name(), c.get());
    }
    // Must run after the objects are registered. A string names an object; an object with "path",
    // "component" and "index" picks one component, so "index" 1 with "component" "Light" means the
    // second Light there. A reference that fails is logged and skipped, and the others still
    // resolve.
    void ResolveAll() {
        for (auto& p : pending) {
            std::string path;
            std::string component;
            int index = 0;
            if (p.reference.is_string()) {
                path = p.reference.get<std::string>();
            } else if (p.reference.is_object()) {
                if (auto it = p.reference.find("path"); it != p.reference.end() && it->is_string())
                    path = it->get<std::string>();
                if (auto it = p.reference.find("component"); it != p.reference.end() && it->is_string())
                    component = it->get<std::string>();
                // Clamped before the cast, so a large 64-bit value cannot wrap into a valid index.
                // -1 matches no component and ends as a dangling reference.
                if (auto it = p.reference.find("index"); it != p.reference.end() && it->is_number_integer())
                    index = static_cast<int>(std::clamp<long long>(it->get<long long>(), -1, 1 << 20));
            }
            auto it = byPath.find(path);
            if (it == byPath.end()) {
                Debug::LogError(p.where + ": dangling reference '" + path + "'");
                continue;
            }
            Component* comp = nullptr;
            if (!component.empty()) {
                int seen = 0;
                for (auto& c : it->second->Components()) {
                    // seen is raised only when the type matches, so index counts among components
                    // of that type and not among all of them.
                    if (c->TypeName() == component && seen++ == index) {
                        comp = c.get();
                        break;
                    }
                }
                if (!comp) {
                    Debug::LogError(p.where + ": dangling reference '" + path + "' (no " + component + ")");
                    continue;
                }
            }
            // comp is null when the reference named no component, which leaves the choice to the
            // setter. The setter answers false when it finds nothing that suits the field.
            if (!p.setter(it->second, comp))
                Debug::LogError(p.where + ": '" + path + "' holds no " + ComponentRegistry::NameOf(p.expected));
        }
        pending.clear();
    }
};

// One BuildState serves a whole build, nested templates included, while each template gets a
// FileContext of its own. That is how the object limit and the check for self-placement reach
// across files.
struct BuildState {
    std::vector<Component*> deserialized;  // OnAfterDeserialize once everything is resolved
    std::vector<std::string> templates;    // the templates being built, outermost first
    // Counts the objects tried, refused ones included, and never goes down during a build.
    int objects = 0;
};

// Templates that place others several times multiply; past this many objects in one build the
// rest is refused rather than exhausting memory.
constexpr int c_maxObjectsPerBuild = 50000;


// "template" is absent because such an object goes to BuildFromTemplate before these keys are
// checked. "comment" is accepted and not read, so files can carry notes.
const std::vector<std::string> c_objectKeys = {"name",  "active",     "layer",    "tag",     "static",
                                              "position", "rotation", "scale", "components", "children", "comment"};

// A key that is absent or malformed leaves the current value alone. Template instances rely on
// this: an instance with just "position" keeps the template's rotation and scale.
void ReadTransform(const Json& d, Transform& t, const std::string& where) {
    Vector3 v;
    Quaternion q;
    if (auto it = d.find("position"); it != d.end()) {
        if (ReadVector(*it, &v[0], 3)) t.SetLocalPosition(v);
        else Debug::LogError(where + ": 'position' must be three numbers");
    }
    if (auto it = d.find("rotation"); it != d.end()) {
        if (ReadQuaternion(*it, q)) t.SetLocalRotation(q);
        else Debug::LogError(where + ": 'rotation' must be [x, y, z, w] or Euler degrees [x, y, z]");
    }
    if (auto it = d.find("scale"); it != d.end()) {
        if (ReadVector(*it, &v[0], 3)) t.SetLocalScale(v);
        else Debug::LogError(where + ": 'scale' must be three numbers");
    }
}

// Runs twice for the root of a template instance, first with the template's own description and
// then with the instance's, so the instance wins for the keys it gives.
void ReadObjectSettings(const Json& d, SceneObject& o, const std::string& where) {
    if (auto it = d.find("active"); it != d.end()) {
        if (it->is_boolean()) o.SetActive(it->get<bool>());
        else Debug::LogError(where + ": 'active' must be true or false");
    }
    if (auto it = d.find("layer"); it != d.end()) {
        if (it->is_string()) {
            int layer = LayerMask::NameToLayer(it->get<std::string>());
            if (layer >= 0) o.SetLayer(layer);
            else Debug::LogError(where + ": unknown layer '" + it->get<std::string>() + "'");
        } else if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < 32) {
            // The range was tested as long long, so the cast cannot turn a huge number into a
            // valid layer.
            o.SetLayer(static_cast<int>(it->get<long long>()));
        } else {
            Debug::LogError(where + ": 'layer' must be a layer name or number");
        }
    }
    if (auto it = d.find("tag"); it != d.end()) {
        if (it->is_string()) o.SetTag(it->get<std::string>());
        else Debug::LogError(where + ": 'tag' must be text");
    }
    if (auto it = d.find("static"); it != d.end()) {
        if (it->is_boolean()) o.SetStatic(it->get<bool>());
        else Debug::LogError(where + ": 'static' must be true or false");
    }
    ReadTransform(d, *o.GetTransform(), where);
}

// Reads the fields of one component and queues its references in ctx; they are not set until
// ctx.ResolveAll. The component is also noted for OnAfterDeserialize, even when reading its fields
// failed.
void ReadComponentFields(Component& c, const Json& fields, FileContext& ctx, BuildState& state,
                         const std::string& where) {
    if (!fields.is_object()) {
        Debug::LogError(where + ": " + c.TypeName() + ": 'fields' must be an object");
        return;
    }
    // Reading never writes to the node.
    FieldVisitor v(FieldVisitor::Mode::Read, const_cast<Json&>(fields), ctx, where + ": " + c.TypeName());
    // Unknown fields are reported only when Guard says Fields completed. After a failure halfway,
    // the fields not reached yet would be reported as unknown too.
    if (Guard([&] { c.Fields(v); }, &c)) v.ReportUnknown(c.TypeName());
    // A component of a template instance can be read twice, in the template's file and again with
    // the instance's fields, yet its callback must run once.
    if (std::find(state.deserialized.begin(), state.deserialized.end(), &c) == state.deserialized.end())
        state.deserialized.push_back(&c);
}

std::unique_ptr<SceneObject> BuildObject(const Json& d, FileContext& ctx, BuildState& state, const std::string& parentPath,
                                         int depth);

void BuildChildren(const Json& d, SceneObject& parent, FileContext& ctx, BuildState& state, const std::string& path,
                   int depth) {
    auto it = d.find("children");
    if (it == d.end()) return;
    if (!it->is_array()) {
        Debug::LogError(ctx.file + ": " + path + ": 'children' must be a list");
        return;
    }
    for (auto& cd : *it) {
        auto child = BuildObject(cd, ctx, state, path, depth + 1);
        // A refused child has been reported already; its siblings are still built.
        if (!child) continue;
        // Taken before the move, since the registration below needs the object after child has
        // given up ownership.
        SceneObject* raw = child.get();
        ComponentInternal::PlaceUnder(std::move(child), &parent, nullptr);
        // Its descendants are in already: a plain child registered them while it was built, a
        // template instance registered its whole subtree.
        ctx.Register(path + "/" + raw->Name(), raw);
    }
}

// "components" is missing here because the loop in BuildFromTemplate gives it a message of its
// own.
const std::vector<std::string> c_instanceKeys = {"template", "name", "active", "layer", "tag", "static", "position",
                                                "rotation", "scale", "children", "fields", "overrides", "comment"};

// Builds the template in a FileContext of its own, then lays the instance's settings, fields and
// children over the result. References written in the template resolve against the template's
// paths, those written in the instance against the paths of the file that places it.
std::unique_ptr<SceneObject> BuildFromTemplate(const Json& d, FileContext& ctx, BuildState& state,
                                               const std::string& parentPath, int depth) {
    if (state.objects > c_maxObjectsPerBuild) return nullptr;  // reported once already
    std::string where = ctx.file + ": " + (parentPath.empty() ? std::string() : parentPath + "/");
    // operator[] on a const Json needs an existing key; BuildObject comes here only after
    // contains("template").
    if (!d["template"].is_string()) {
        Debug::LogError(where + "(template): 'template' must be a resource path");
        return nullptr;
    }
    std::string path = d["template"].get<std::string>();
    std::string shownName = d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : path;
    // A template placed inside itself would repeat until the depth limit, doubling with every
    // level when it places itself twice.
    if (std::find(state.templates.begin(), state.templates.end(), path) != state.templates.end()) {
        Debug::LogError(ctx.file + ": " + parentPath + ": template '" + path + "' places itself");
        return nullptr;
    }
    auto tpl = Resources::Load<Template>(path);
    if (!tpl) {
        Debug::LogError(where + shownName + ": missing template '" + path + "'");
        return nullptr;
    }
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (it.key() == "components")
            Debug::LogError(where + shownName + ": a template instance takes no 'components' (use 'fields' or 'overrides')");
        else if (std::find(c_instanceKeys.begin(), c_instanceKeys.end(), it.key()) == c_instanceKeys.end())
            Debug::LogError(where + shownName + ": unknown key '" + it.key() + "'");
    }
    FileContext inner("Resources/" + path + ".json");
    // Holds just the templates that enclose the current one, so placing the same template twice
    // side by side is fine, while A placing B placing A is refused.
    state.templates.push_back(path);
    // The empty parent path makes the template's paths start at its own root, wherever the
    // instance is placed.
    auto obj = BuildObject(tpl->Description(), inner, state, "", depth + 1);
    state.templates.pop_back();
    // Turns the template's own references into pointers while its paths still match. After this
    // the root can be renamed without breaking them.
    inner.ResolveAll();
    if (!obj) return nullptr;
    if (auto it = d.find("name"); it != d.end() && it->is_string()) obj->SetName(it->get<std::string>());
    // Uses the name after the rename, so references in the outer file must use the instance's name
    // and not the template's.
    std::string objPath = parentPath.empty() ? obj->Name() : parentPath + "/" + obj->Name();
    std::string owhere = ctx.file + ": " + objPath;
    ReadObjectSettings(d, *obj, owhere);
    // The fields of each component, gathered from "fields" and every override first: read twice,
    // the references of the first read would point into lists the second one replaces.
    struct FieldSet {
        Component* component;
        Json fields;
        std::string where;
    };
    std::vector<FieldSet> sets;
    auto gather = [&](SceneObject& target, const Json& fieldsByType, const std::string& w) {
        if (!fieldsByType.is_object()) {
            Debug::LogError(w + ": 'fields' must map component types to fields");
            return;
        }
        for (auto it = fieldsByType.begin(); it != fieldsByType.end(); ++it) {
            Component* comp = nullptr;
            // The first component of the type is taken; further ones of the same type cannot be
            // reached by "fields" or "overrides".
            for (auto& c : target.Components())
                if (c->TypeName() == it.key()) {
                    comp = c.get();
                    break;
                }
            if (!comp) {
                Debug::LogError(w + ": no component '" + it.key() + "' to override");
                continue;
            }
            if (!it.value().is_object()) {
                Debug::LogError(w + ": " + it.key() + ": 'fields' must be an object");
                continue;
            }
            // One set per component. If "fields" gives {"a": 1, "b": 2} and an override gives
            // {"b": 3}, the component is read once with {"a": 1, "b": 3}. The merge covers the top
            // level only: a nested object or list is replaced whole.
            auto set = std::find_if(sets.begin(), sets.end(), [&](const FieldSet& f) { return f.component == comp; });
            if (set == sets.end()) sets.push_back(FieldSet{comp, it.value(), w});
            else set->fields.update(it.value());  // a later override wins, field by field
        }
    };
    if (auto it = d.find("fields"); it != d.end()) gather(*obj, *it, owhere);
    if (auto it = d.find("overrides"); it != d.end()) {
        if (!it->is_array()) Debug::LogError(owhere + ": 'overrides' must be a list");
        else
            for (auto& ov : *it) {
                if (!ov.is_object() || !ov.contains("path") || !ov["path"].is_string()) {
                    Debug::LogError(owhere + ": an override needs a 'path'");
                    continue;
                }
                std::string sub = ov["path"].get<std::string>();
                // An empty path means the instance's root. The instance's own "children" are added
                // further down, so overrides reach only objects that come from the template.
                Transform* t = sub.empty() ? obj->GetTransform() : obj->GetTransform()->Find(sub);
                if (!t) {
                    Debug::LogError(owhere + ": override path '" + sub + "' not found");
                    continue;
                }
                // Fields are just gathered here, while the object settings on the next line take
                // effect at once.
                if (ov.contains("fields")) gather(*t->GetSceneObject(), ov["fields"], owhere + "/" + sub);
                ReadObjectSettings(ov, *t->GetSceneObject(), owhere + "/" + sub);
            }
    }
    // overrides resolve their references against this file, where the instance is registered
    ctx.RegisterSubtree(objPath, obj.get());
    // The template's own references are set by now, so what is read here goes on top of them.
    for (FieldSet& set : sets) ReadComponentFields(*set.component, set.fields, ctx, state, set.where);
    // Takes depth as it is, because BuildChildren adds the level itself.
    BuildChildren(d, *obj, ctx, state, objPath, depth);
    return obj;
}

// Returns null for a refused object, which callers skip. The new object is left to the caller to
// place, and its references stay queued in ctx.
std::unique_ptr<SceneObject> BuildObject(const Json& d, FileContext& ctx, BuildState& state, const std::string& parentPath,
                                         int depth) {
    // Each child level and each template placement adds one, so this also bounds the recursion of
    // the build.
    if (depth > 64) {
        Debug::LogError(ctx.file + ": " + parentPath + ": objects nested too deeply (a template that places itself?)");
        return nullptr;
    }
    if (!d.is_object()) {
        Debug::LogError(ctx.file + ": " + parentPath + ": an object must be a JSON object");
        return nullptr;
    }
    if (d.contains("template")) return BuildFromTemplate(d, ctx, state, parentPath, depth);
    // Counted before anything is created. Object 50001 logs the message, later ones return
    // silently, so a runaway build reports once.
    if (++state.objects > c_maxObjectsPerBuild) {
        if (state.objects == c_maxObjectsPerBuild + 1)
            Debug::LogError(ctx.file + ": " + parentPath + ": more than " + std::to_string(c_maxObjectsPerBuild) +
                            " objects in one build; the rest is left out");
        return nullptr;
    }

    std::string name = "Object";
    if (auto it = d.find("name"); it != d.end()) {
        if (it->is_string()) name = it->get<std::string>();
        else Debug::LogError(ctx.file + ": " + parentPath + ": 'name' must be text");
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = ctx.file + ": " + path;
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (it.key() == "fields" || it.key() == "overrides")
            Debug::LogError(where + ": '" + it.key() + "' belongs to template instances");
        else if (std::find(c_objectKeys.begin(), c_objectKeys.end(), it.key()) == c_objectKeys.end())
            Debug::LogError(where + ": unknown key '" + it.key() + "'");
    }

    // The object stays outside any scene until its whole file or template is built and resolved.
    auto obj = ComponentInternal::CreateDetached(name);
    // Only a root registers itself here; BuildChildren registers a child once it is placed.
    if (parentPath.empty()) ctx.Register(path, obj.get());
    ReadObjectSettings(d, *obj, where);

    if (auto it = d.find("components"); it != d.end()) {
        if (!it->is_array()) {
            Debug::LogError(where + ": 'components' must be a list");
        } else {
            for (auto& cd : *it) {
                if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                    Debug::LogError(where + ": a component needs a 'type'");
                    continue;
                }
                std::string type = cd["type"].get<std::string>();
                auto comp = ComponentRegistry::Create(type);
                if (!comp) {
                    Debug::LogError(where + ": unknown component type '" + type + "'");
                    continue;
                }
                Component* raw = obj->AddComponentInstance(std::move(comp));
                // The value must be a boolean. On a component that is not a Behaviour it is
                // ignored without a message.
                if (auto e = cd.find("enabled"); e != cd.end()) {
                    if (e->is_boolean() && raw->IsBehaviour())
                        static_cast<Behaviour*>(raw)->SetEnabled(e->get<bool>());
                    else if (!e->is_boolean())
                        Debug::LogError(where + ": " + type + ": 'enabled' must be true or false");
                }
                // Stands in for missing "fields", so Fields still runs and the component still
                // gets its OnAfterDeserialize. It is static because the reference below must not
                // outlive it.
                static const Json empty = Json::object();
                const Json& fields = cd.contains("fields") ? cd["fields"] : empty;
                for (auto k = cd.begin(); k != cd.end(); ++k)
                    if (k.key() != "type" && k.key() != "enabled" && k.key() != "fields" && k.key() != "comment")
                        Debug::LogError(where + ": " + type + ": unknown key '" + k.key() + "'");
                ReadComponentFields(*raw, fields, ctx, state, where);
            }
        }
    }
    BuildChildren(d, *obj, ctx, state, path, depth);
    return obj;
}

void FinishBuild(BuildState& state) {
    for (Component* c : state.deserialized) {
        // An earlier callback in this loop may have destroyed this component.
        if (!c->IsAlive()) continue;
        Guard([c] { c->OnAfterDeserialize(); }, c);
    }
}

// Roots go into the scene first, then wake up, so every object of the file can be found
// while the first Awake runs.
void PlaceAndActivate(std::vector<std::unique_ptr<SceneObject>>& roots, Scene& scene) {
    // Keeps the pointers in file order, since the moves below empty the unique_ptrs.
    std::vector<SceneObject*> raw;
    for (auto& r : roots) {
        raw.push_back(r.get());
        ComponentInternal::AddRoot(scene, std::move(r));
    }
    roots.clear();
    // AddRoot gave each its scene; an earlier root's Awake may have moved a later one since
    // (DontDestroyOnLoad), so that is left alone here.
    for (auto* r : raw)
        if (r->IsAlive()) ComponentInternal::RecomputeActive(*r);
}

}  // namespace

namespace Content {

// Objects that fail are logged and left out while the rest of the list is still built, so a bad
// entry does not cost the whole scene.
void BuildInto(const Json& objects, const std::string& where, Scene& scene) {
    if (!objects.is_array()) {
        Debug::LogError(where + ": 'objects' must be a list");
        return;
    }
    FileContext ctx(where);
    BuildState state;
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (auto& d : objects) {
        auto o = BuildObject(d, ctx, state, "", 0);
        if (!o) continue;
        // Adds the paths not registered yet, such as a root that came from a template; known paths
        // keep their object.
        ctx.RegisterSubtree(o->Name(), o.get());
        roots.push_back(std::move(o));
    }
    // Waits until the loop is over, so a root can refer to another that stands later in the list.
    ctx.ResolveAll();
    FinishBuild(state);
    PlaceAndActivate(roots, scene);
}

bool LoadSceneFile(const std::string& file, Scene& scene) {
    std::string text;
    if (!ReadFile(file, text)) {
        Debug::LogError("Scene file '" + file + "' could not be read");
        return false;
    }
    Json doc;
    if (!ParseJson(text, file, doc)) return false;
    if (!doc.is_object() || !doc.contains("objects")) {
        Debug::LogError(file + ": a scene file is an object with an 'objects' list");
        return false;
    }
    // From here on problems are only logged, so true means the file had the right outer shape, not
    // that each object in it was built.
    BuildInto(doc["objects"], file, scene);
    return true;
}

// Depth first: an object's own live components, then those of its live children. ComponentIndex
// and ComponentAt both count in this order.
static void CollectComponents(const SceneObject& o, std::vector<Component*>& out) {
    for (auto& c : o.Components())
        if (c->IsAlive()) out.push_back(c.get());
    for (auto& ch : o.Children())
        if (ch->IsAlive()) CollectComponents(*ch, out);
}

// The inverse of ComponentAt as long as the tree does not change. With two components on the root
// and two on its only child, the child's second has index 3. Destroying a component shifts the
// ones after it.
int ComponentIndex(const SceneObject& root, const Component* c) {
    std::vector<Component*> all;
    CollectComponents(root, all);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == c) return static_cast<int>(i);
    return -1;
}

Component* ComponentAt(const SceneObject& root, int index) {
    std::vector<Component*> all;
    CollectComponents(root, all);
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

}  // namespace Content

// ------------------------------------------------------------------ templates as resources

namespace {
// The constant exists for its initializer, which registers the template loader during static
// initialization. A template file may be one bare object or have the shape of a scene file whose
// "objects" list holds exactly one entry.
const bool s_templateLoader = [] {
    Resources::RegisterLoader(typeid(Template), {".json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  std::string text;
                                  if (!ReadFile(file, text)) return nullptr;
                                  Json doc;
                                  if (!ParseJson(text, file, doc)) return nullptr;
                                  if (doc.is_object() && doc.contains("objects")) {
                                      if (!doc["objects"].is_array() || doc["objects"].size() != 1) {
                                          Debug::LogError(file + ": a template holds exactly one root object");
                                          return nullptr;
                                      }
                                      // The assignment takes its argument by value, so the element
                                      // is copied out before the document that holds it is
                                      // replaced.
                                      doc = doc["objects"][0];
                                  }
                                  if (!doc.is_object()) {
                                      Debug::LogError(file + ": a template is one object");
                                      return nullptr;
                                  }
                                  return std::make_shared<Template>(resourcePath, std::move(doc));
                              });
    return true;
}();
}  // namespace

static SceneObject* Place(std::unique_ptr<SceneObject> obj, Transform* parent) {
    SceneObject* raw = obj.get();
    SceneObject* p = parent ? parent->GetSceneObject() : nullptr;
    // A destroyed parent counts as none, so the object becomes a root.
    if (p && !p->IsAlive()) p = nullptr;
    // A scene is looked up only for a root; under a parent, PlaceUnder gets null instead.
    Scene* scene = p ? nullptr : SceneManager::GetActiveScene();
    ComponentInternal::PlaceUnder(std::move(obj), p, scene);
    return raw;
}

// Sets a detached object's local placement so that, once under parent, it sits at the given
// world placement; done before placing, so Awake already sees it.
static void PlaceAtWorld(SceneObject& obj, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Transform* t = obj.GetTransform();
    if (parent) {
        // With an unrotated, unscaled parent at (10, 0, 0), the world position (12, 0, 0) becomes
        // the local (2, 0, 0). The local scale is left alone, so a scaled parent still changes the
        // object's size.
        t->SetLocalPosition(parent->InverseTransformPoint(position));
        // The parent's rotation times this local one gives back the requested world rotation.
        t->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
    }
}

// Returns the finished but still detached object, so callers can set its placement before Place
// brings it into a scene.
static std::unique_ptr<SceneObject> BuildTemplate(const Template& t) {
    FileContext ctx("Resources/" + t.Path() + ".json");
    BuildState state;
    // Puts the template on its own list, so one that places itself is refused at the first nested
    // instance.
    state.templates.push_back(t.Path());
    auto obj = BuildObject(t.Description(), ctx, state, "", 0);
    if (!obj) return nullptr;
    ctx.RegisterSubtree(obj->Name(), obj.get());
    ctx.ResolveAll();
    FinishBuild(state);
    // Renamed last, because the references were resolved by paths that begin with the plain name.
    obj->SetName(obj->Name() + "(Clone)");
    return obj;
}

SceneObject* Instantiate(const Template& original, Transform* parent) {
    auto obj = BuildTemplate(original);
    if (!obj) return nullptr;
    // The placement written in the template is kept and counts as local to the parent.
    return Place(std::move(obj), parent);
}

SceneObject* Instantiate(const TemplatePtr& original, Transform* parent) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    return Instantiate(*original, parent);
}

SceneObject* Instantiate(const TemplatePtr& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    if (!original) {
        Debug::LogError("The Object you want to instantiate is null.");
        return nullptr;
    }
    auto obj = BuildTemplate(*original);
    if (!obj) return nullptr;
    PlaceAtWorld(*obj, position, rotation, parent);
    return Place(std::move(obj), parent);
}

// ------------------------------------------------------------------ cloning live objects

namespace {

// Lets fields be written and read back in memory. Assets and objects outside the cloned subtree
// stay in side lists, and the JSON holds just their positions there. References within the subtree
// end up at the clones, references out of it stay with the objects they had.
class CloneContext : public SerializationContext {
public:
    // originals and clones run in parallel, so the same position means original and copy.
    // IndexSubtree and CloneStructure must therefore visit objects in the same order and skip the
    // same children.
    std::vector<const SceneObject*> originals;
    std::vector<SceneObject*> clones;
    std::unordered_map<const Object*, std::pair<int, int>> index;  // object -> (object, component or -1)
    std::vector<Ref<Object>> externals;
    struct Pending {
        Json reference;
        Setter setter;
    };
    std::vector<Pending> pending;

    std::vector<std::shared_ptr<Object>> assets;
    Json WriteAsset(const std::shared_ptr<Object>& asset) override {
        assets.push_back(asset);
        return Json{{"$asset", assets.size() - 1}};
    }
    std::shared_ptr<Object> ReadAsset(const Json& j) override {
        auto it = j.find("$asset");
        // Anything but a position that WriteAsset handed out gives null.
        if (it == j.end() || !it->is_number_unsigned() || it->get<size_t>() >= assets.size()) return nullptr;
        return assets[it->get<size_t>()];
    }
    Json NameReference(const Object* target) override {
        // For the second object visited, the object itself gives [1, -1] and its first component
        // [1, 0].
        if (auto it = index.find(target); it != index.end()) return Json{{"$local", {it->second.first, it->second.second}}};
        // Not in the index, so the target lies outside the subtree and the clone will share it
        // with the original.
        externals.push_back(Ref<Object>(const_cast<Object*>(target)));
        return Json{{"$external", externals.size() - 1}};
    }
    // The place and expected type are dropped, because ResolveAll reports no failures here.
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
                // Goes by way of the original component instead of using ci in the clone: dead and
                // unregistered components are not copied, so positions can differ. The result is
                // null when the component has no copy.
                if (ci >= 0) comp = Cloned(originals[oi]->Components()[ci].get());
                p.setter(so, comp);
            } else if (r.contains("$external")) {
                Object* o = externals[r["$external"].get<size_t>()].Get();
                // An object is passed alone, a component together with its object, and anything
                // else, null included, as two nulls.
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

void IndexSubtree(const SceneObject& o, CloneContext& ctx) {
    // The number is taken before the children are visited, so parents come before their children,
    // just as in CloneStructure.
    int oi = static_cast<int>(ctx.originals.size());
    ctx.originals.push_back(&o);
    ctx.index[&o] = {oi, -1};
    // Dead components are numbered as well, because ResolveAll uses ci as a position in the
    // original's Components().
    for (size_t ci = 0; ci < o.Components().size(); ++ci)
        ctx.index[o.Components()[ci].get()] = {oi, static_cast<int>(ci)};
    for (auto& c : o.Children())
        if (c->IsAlive()) IndexSubtree(*c, ctx);
}

std::unique_ptr<SceneObject> CloneStructure(const SceneObject& o, CloneContext& ctx, std::vector<Component*>& built) {
    auto copy = ComponentInternal::CreateDetached(o.Name());
    // Added before the recursion into the children, which keeps clones in step with originals.
    ctx.clones.push_back(copy.get());
    copy->SetActive(o.ActiveSelf());
    copy->SetLayer(o.Layer());
    copy->SetTag(o.Tag());
    copy->SetStatic(o.IsStatic());
    Transform* t = copy->GetTransform();
    t->SetLocalPosition(o.GetTransform()->LocalPosition());
    t->SetLocalRotation(o.GetTransform()->LocalRotation());
    t->SetLocalScale(o.GetTransform()->LocalScale());
    // Mapped so that references to the original's Transform find the copy's. Its values are copied
    // above, and CloneSubtree leaves it out of the field pass.
    ctx.componentMap[o.GetTransform()] = t;
    // Starts at 1 because component 0 is the Transform, which the new object already has.
    for (size_t ci = 1; ci < o.Components().size(); ++ci) {
        const Component* orig = o.Components()[ci].get();
        if (!orig->IsAlive()) continue;
        std::string type = orig->TypeName();
        auto comp = ComponentRegistry::Create(type);
        if (!comp) {
            Debug::LogError("Instantiate: component type '" + type + "' on '" + o.Name() + "' is not registered and was not copied");
            // The clone goes on without this component, and references to it resolve to no
            // component.
            continue;
        }
        Component* raw = copy->AddComponentInstance(std::move(comp));
        // The copy was created from the same type name, so what holds for the original's kind
        // holds for raw.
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

// Works in passes: index the originals, create the copies, carry the fields over, resolve
// references, then run the callbacks. The copies have to exist before ResolveAll, and the
// references have to be set before OnAfterDeserialize can rely on them.
static std::unique_ptr<SceneObject> CloneSubtree(const SceneObject& original) {
    CloneContext ctx;
    // Must be complete before any field is written, since NameReference uses the index to tell
    // inner targets from outer ones.
    IndexSubtree(original, ctx);
    std::vector<Component*> built;
    auto root = CloneStructure(original, ctx, built);
    // The map is unordered, so components are copied in no fixed order. That works because
    // references are queued and not followed during the loop.
    for (auto& [orig, clone] : ctx.componentMap) {
        if (orig == clone || dynamic_cast<const Transform*>(orig)) continue;
        auto* o = const_cast<Component*>(orig);
        Guard([o] { o->OnBeforeSerialize(); }, o);
        Json j = Json::object();
        FieldVisitor w(FieldVisitor::Mode::Write, j, ctx, "clone");
        // If writing fails, nothing is read back, and the clone keeps the values it was created
        // with.
        if (!Guard([&] { o->Fields(w); }, o)) continue;
        FieldVisitor r(FieldVisitor::Mode::Read, j, ctx, "clone");
        Guard([&] { clone->Fields(r); }, clone);
    }
    ctx.ResolveAll();
    // built follows the order of creation, so a parent's components get their callback before
    // those of its children.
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
    // Without a parent the copy takes the original's world placement. Take an original at local
    // (1, 0, 0) under an unrotated, unscaled parent at (5, 0, 0): the copy lands at (6, 0, 0).
    // With a new parent and worldPositionStays false, it keeps the local (1, 0, 0).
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
// Writes the keys BuildObject reads. Values that match its defaults are left out: active, layer 0,
// the tag "Untagged" and an enabled Behaviour. Destroyed components and children are skipped.
Json Serialize(const SceneObject& root) {
    FileContext ctx("serialize");
    // Registered before writing starts, so a component can refer to an object that is written
    // later. A reference that leads out of root becomes null.
    ctx.RegisterSubtree(root.Name(), const_cast<SceneObject*>(&root));
    // A std::function, because the lambda calls itself for the children.
    std::function<Json(const SceneObject&)> write = [&](const SceneObject& o) {
        Json d = Json::object();
        d["name"] = o.Name();
        if (!o.ActiveSelf()) d["active"] = false;
        if (o.Layer() != 0) d["layer"] = LayerMask::LayerToName(o.Layer());
        if (o.Tag() != "Untagged") d["tag"] = o.Tag();
        const Transform* t = o.GetTransform();
        d["position"] = Json::array({t->LocalPosition().x, t->LocalPosition().y, t->LocalPosition().z});
        // In the order x, y, z, w, which ReadTransform accepts for a rotation of four numbers.
        d["rotation"] = Json::array({t->LocalRotation().x, t->LocalRotation().y, t->LocalRotation().z, t->LocalRotation().w});
        d["scale"] = Json::array({t->LocalScale().x, t->LocalScale().y, t->LocalScale().z});
        Json comps = Json::array();
        // The Transform at 0 is already covered by position, rotation and scale.
        for (size_t i = 1; i < o.Components().size(); ++i) {
            Component* c = o.Components()[i].get();
            if (!c->IsAlive()) continue;
            Guard([c] { c->OnBeforeSerialize(); }, c);
            Json fields = Json::object();
            FieldVisitor w(FieldVisitor::Mode::Write, fields, ctx, "serialize");
            // If this fails, the component is still written, with the fields it had managed to
            // store.
            Guard([&] { c->Fields(w); }, c);
            Json cd = {{"type", c->TypeName()}, {"fields", fields}};
            if (c->IsBehaviour() && !static_cast<Behaviour*>(c)->Enabled()) cd["enabled"] = false;
            comps.push_back(cd);
        }
        if (!comps.empty()) d["components"] = comps;
        Json children = Json::array();
        for (auto& ch : o.Children())
            if (ch->IsAlive()) children.push_back(write(*ch));
        if (!children.empty()) d["children"] = children;
        return d;
    };
    return write(root);
}
}  // namespace Content

}  // namespace Platform
