// Building objects from scene files and template descriptions.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentInternal.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

using ContentDetail::FileContext;

namespace {

// Bookkeeping for one whole build. A FileContext belongs to one file, but this state is handed
// unchanged into nested templates, so the object limit, the self-placement check and the list of
// read components span the scene file and the templates it places.
struct BuildState {
    std::vector<Component*> deserialized;  // OnAfterDeserialize once everything is resolved
    std::vector<std::string> templates;    // the templates being built, outermost first
    // Raised in BuildObject for plain objects only. A template instance is counted through the
    // root object of its template, and a refused object still raises the count.
    int objects = 0;
};

// How deeply objects may nest in one file, templates included.
constexpr int c_maxObjectNesting = 64;

// Templates that place others several times multiply; past this many objects in one build the
// rest is refused rather than exhausting memory.
constexpr int c_maxObjectsPerBuild = 50000;


// Keys accepted on a plain object; others are logged and otherwise ignored. "comment" is accepted
// but never read. "template" is absent because BuildObject hands such descriptions to
// BuildFromTemplate before it checks the keys.
const std::vector<std::string> c_objectKeys = {"name",  "active",     "layer",    "tag",     "static",
                                              "position", "rotation", "scale", "components", "children", "comment"};

// A missing key or a malformed value leaves the transform as it is. Template instances rely on
// this: an instance that gives only "position" keeps the rotation and scale its template set.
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

// Shared by plain objects, template instances and single overrides, so it touches only what the
// description names. It never renames the object; callers handle "name" themselves.
void ReadObjectSettings(const Json& d, SceneObject& o, const std::string& where) {
    if (auto it = d.find("active"); it != d.end()) {
        if (it->is_boolean()) o.SetActive(it->get<bool>());
        else Debug::LogError(where + ": 'active' must be true or false");
    }
    if (auto it = d.find("layer"); it != d.end()) {
        // A layer is a name, with a negative lookup result meaning unknown, or a whole number from
        // 0 to 31. The range is tested as long long before the cast to int, because a value such
        // as 4294967296 could otherwise shrink to 0 and pass as a valid layer.
        if (it->is_string()) {
            int layer = LayerMask::NameToLayer(it->get<std::string>());
            if (layer >= 0) o.SetLayer(layer);
            else Debug::LogError(where + ": unknown layer '" + it->get<std::string>() + "'");
        } else if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < 32) {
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

// Runs the component's own Fields method with a reading visitor. References it meets are left to
// the ResolveAll of ctx, so ctx must be the file whose object paths those references use.
void ReadComponentFields(Component& c, const Json& fields, FileContext& ctx, BuildState& state,
                         const std::string& where) {
    if (!fields.is_object()) {
        Debug::LogError(where + ": " + c.TypeName() + ": 'fields' must be an object");
        return;
    }
    // Reading never writes to the node.
    FieldVisitor v(FieldVisitor::Mode::Read, const_cast<Json&>(fields), ctx, where + ": " + c.TypeName());
    // Unknown keys are reported only when Guard returns true; otherwise the visit may not have
    // asked for the fields it knows, and valid keys would look unknown.
    if (Guard([&] { c.Fields(v); }, &c)) v.ReportUnknown(c.TypeName());
    // A component inside a template instance can be read twice, first from the template and then
    // from the instance's fields. It is listed once, at its first reading, so FinishBuild calls
    // OnAfterDeserialize on it once.
    if (std::find(state.deserialized.begin(), state.deserialized.end(), &c) == state.deserialized.end())
        state.deserialized.push_back(&c);
}

// Declared ahead because BuildObject, BuildChildren and BuildFromTemplate call one another.
std::unique_ptr<SceneObject> BuildObject(const Json& d, FileContext& ctx, BuildState& state, const std::string& parentPath,
                                         int depth);

// Builds the "children" list under a parent that already exists. A child that cannot be built is
// skipped and its siblings are still built. The path must be the parent's full path within ctx, as
// the children's registered paths extend it.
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
        if (!child) continue;
        // PlaceUnder takes ownership and leaves the unique_ptr empty, so the plain pointer is
        // taken first for the registration below.
        SceneObject* raw = child.get();
        ComponentInternal::PlaceUnder(std::move(child), &parent, nullptr);
        // Its descendants are in already: a plain child registered them while it was built, a
        // template instance registered its whole subtree.
        ctx.Register(path + "/" + raw->Name(), raw);
    }
}

// Keys accepted on a template instance. "components" is left out because it gets a message of its
// own, pointing to "fields" and "overrides".
const std::vector<std::string> c_instanceKeys = {"template", "name", "active", "layer", "tag", "static", "position",
                                                "rotation", "scale", "children", "fields", "overrides", "comment"};

// Builds the template's description as a separate root in its own FileContext, then applies the
// instance's name, settings, fields, overrides and extra children in the context of the placing
// file. The caller must have checked that d is an object holding "template". Depth carries on
// through the template, so the nesting limit covers both files together.
std::unique_ptr<SceneObject> BuildFromTemplate(const Json& d, FileContext& ctx, BuildState& state,
                                               const std::string& parentPath, int depth) {
    // The count passes the limit only when BuildObject refuses an object. At exactly 50000 an
    // instance still proceeds, its root raises the count to 50001 and logs the error; later
    // instances stop here without loading their template.
    if (state.objects > c_maxObjectsPerBuild) return nullptr;  // reported once already
    std::string where = ctx.file + ": " + (parentPath.empty() ? std::string() : parentPath + "/");
    if (!d["template"].is_string()) {
        Debug::LogError(where + "(template): 'template' must be a resource path");
        return nullptr;
    }
    std::string path = d["template"].get<std::string>();
    // Used in messages until the object exists, since the name set inside the template is not
    // known yet.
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
    // Paths inside the template start at its own root, so its references need a context separate
    // from that of the placing file.
    FileContext inner("Resources/" + path + ".json");
    // The path is on the list only while its description is being built. Template A may therefore
    // place B twice side by side, but B may not place A, because A is still listed then.
    state.templates.push_back(path);
    auto obj = BuildObject(tpl->Description(), inner, state, "", depth + 1);
    state.templates.pop_back();
    // The template's references are resolved before the instance is renamed or overridden, while
    // its objects still carry the names the template gave them.
    inner.ResolveAll();
    if (!obj) return nullptr;
    // Renaming comes before objPath is formed, so both messages and registered paths use the
    // instance's name.
    if (auto it = d.find("name"); it != d.end() && it->is_string()) obj->SetName(it->get<std::string>());
    std::string objPath = parentPath.empty() ? obj->Name() : parentPath + "/" + obj->Name();
    std::string owhere = ctx.file + ": " + objPath;
    ReadObjectSettings(d, *obj, owhere);
    // The fields of each component, gathered from "fields" and every override first: read twice,
    // the references of the first read would point into lists the second one replaces.
    struct FieldSet {
        Component* component;
        // A copy, so merging overrides into it leaves the parsed description unchanged.
        Json fields;
        // Where the component was first mentioned; fields merged in later are reported under this
        // place too.
        std::string where;
    };
    std::vector<FieldSet> sets;
    // Adds fields to the set of the matching component without reading them yet. Components are
    // matched by type name and the first match is taken, so a second component of the same type on
    // one object is not reached this way.
    auto gather = [&](SceneObject& target, const Json& fieldsByType, const std::string& w) {
        if (!fieldsByType.is_object()) {
            Debug::LogError(w + ": 'fields' must map component types to fields");
            return;
        }
        for (auto it = fieldsByType.begin(); it != fieldsByType.end(); ++it) {
            Component* comp = nullptr;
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
            auto set = std::find_if(sets.begin(), sets.end(), [&](const FieldSet& f) { return f.component == comp; });
            // With "fields" giving speed 2 and size 1, and an override with an empty path giving
            // speed 5, the merged set is speed 5 and size 1. The outcome depends on gathering
            // "fields" before "overrides".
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
                // An empty path means the instance root itself.
                Transform* t = sub.empty() ? obj->GetTransform() : obj->GetTransform()->Find(sub);
                if (!t) {
                    Debug::LogError(owhere + ": override path '" + sub + "' not found");
                    continue;
                }
                if (ov.contains("fields")) gather(*t->GetSceneObject(), ov["fields"], owhere + "/" + sub);
                // Settings apply at once, while fields wait for the merge. As no object is renamed
                // here, the paths of later overrides still match.
                ReadObjectSettings(ov, *t->GetSceneObject(), owhere + "/" + sub);
            }
    }
    // overrides resolve their references against this file, where the instance is registered
    ctx.RegisterSubtree(objPath, obj.get());
    // By now there is one merged set per component, and the instance's objects are registered in
    // ctx for these references to find.
    for (FieldSet& set : sets) ReadComponentFields(*set.component, set.fields, ctx, state, set.where);
    // The instance's own children come after the overrides, so an override path reaches only
    // objects from the template.
    BuildChildren(d, *obj, ctx, state, objPath, depth);
    return obj;
}

// Builds one description and its descendants as a detached subtree owned by the caller. Null means
// this object was refused; errors in a setting, component or child are logged and the rest is
// still built.
std::unique_ptr<SceneObject> BuildObject(const Json& d, FileContext& ctx, BuildState& state, const std::string& parentPath,
                                         int depth) {
    // Roots start at depth 0, so depth 64 is accepted and 65 is refused.
    if (depth > c_maxObjectNesting) {
        Debug::LogError(ctx.file + ": " + parentPath + ": objects nested too deeply (a template that places itself?)");
        return nullptr;
    }
    if (!d.is_object()) {
        Debug::LogError(ctx.file + ": " + parentPath + ": an object must be a JSON object");
        return nullptr;
    }
    if (d.contains("template")) return BuildFromTemplate(d, ctx, state, parentPath, depth);
    // The count keeps rising after the limit, so only object 50001 logs the message and later ones
    // are dropped silently.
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

    auto obj = ComponentInternal::CreateDetached(name);
    // Only a root registers itself here. A nested object is registered by BuildChildren once it
    // has been placed under its parent.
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
                // The cast is valid only after IsBehaviour has confirmed the type. For other
                // components a boolean is accepted without effect.
                if (auto e = cd.find("enabled"); e != cd.end()) {
                    if (e->is_boolean() && raw->IsBehaviour())
                        static_cast<Behaviour*>(raw)->SetEnabled(e->get<bool>());
                    else if (!e->is_boolean())
                        Debug::LogError(where + ": " + type + ": 'enabled' must be true or false");
                }
                // Stands in for missing "fields". A component without fields still goes through
                // ReadComponentFields and so still gets its OnAfterDeserialize call. Being static
                // and const like cd, it lets the reference below bind without copying either
                // object.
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

// Must run after the references are resolved, so that the callbacks can use them. An earlier
// callback may have destroyed a component further down the list, hence the check before each call.
void FinishBuild(BuildState& state) {
    for (Component* c : state.deserialized) {
        if (!c->IsAlive()) continue;
        Guard([c] { c->OnAfterDeserialize(); }, c);
    }
}

// Roots go into the scene first, then wake up, so every object of the file can be found
// while the first Awake runs.
void PlaceAndActivate(std::vector<std::unique_ptr<SceneObject>>& roots, Scene& scene) {
    // Ownership moves to the scene in this loop, so plain pointers are kept for the activation
    // pass.
    std::vector<SceneObject*> raw;
    for (auto& r : roots) {
        raw.push_back(r.get());
        ComponentInternal::AddRoot(scene, std::move(r));
    }
    roots.clear();
    // AddRoot gave each its scene; an earlier root's Awake may have moved a later one since
    // (KeepAcrossSceneLoads), so that is left alone here.
    for (auto* r : raw)
        if (r->IsAlive()) ComponentInternal::RecomputeActive(*r);
}

}  // namespace

namespace Content {

// The order of the stages matters. All roots are built and registered before references are
// resolved, so the first root can refer to the last. OnAfterDeserialize follows, and only then do
// the objects enter the scene and wake. If the value is not a list, the scene is left untouched.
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
        ctx.RegisterSubtree(o->Name(), o.get());
        roots.push_back(std::move(o));
    }
    ctx.ResolveAll();
    FinishBuild(state);
    PlaceAndActivate(roots, scene);
}

// True means the file was read, parsed and had an "objects" entry. Errors found while building
// from that entry are logged but do not change the result.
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
    BuildInto(doc["objects"], file, scene);
    return true;
}

}  // namespace Content

namespace ContentDetail {

// Builds a standalone copy of a template, with references resolved and OnAfterDeserialize called.
// It is not put into a scene or activated here; the caller receives ownership.
std::unique_ptr<SceneObject> BuildTemplate(const Template& t) {
    FileContext ctx("Resources/" + t.Path() + ".json");
    BuildState state;
    // Listed from the start so that a template which places itself is refused at its first nested
    // use.
    state.templates.push_back(t.Path());
    auto obj = BuildObject(t.Description(), ctx, state, "", 0);
    if (!obj) return nullptr;
    ctx.RegisterSubtree(obj->Name(), obj.get());
    ctx.ResolveAll();
    FinishBuild(state);
    // Renamed last, so paths and messages during the build, and the OnAfterDeserialize callbacks,
    // use the template's own name. A root called Crate comes back as Crate(Clone).
    obj->SetName(obj->Name() + "(Clone)");
    return obj;
}

}  // namespace ContentDetail

}  // namespace Platform
