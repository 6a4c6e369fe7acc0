// Writing live objects in the content format.
#include <functional>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentInternal.h"

namespace Platform {

using ContentDetail::FileContext;

namespace Content {
// The whole subtree is registered before writing starts, so a reference to an object that is
// written later already has a path. A target outside the subtree is written as null.
Json Serialize(const SceneObject& root) {
    FileContext ctx("serialize");
    ctx.RegisterSubtree(root.Name(), const_cast<SceneObject*>(&root));
    // A std::function, because the lambda has to call itself for the children.
    std::function<Json(const SceneObject&)> write = [&](const SceneObject& o) {
        Json d = Json::object();
        d["name"] = o.Name();
        // JSON holds no NaN or infinity: such a placement is left out rather than written wrong.
        auto placement = [&](const char* key, Json value) {
            if (value.is_null()) Debug::LogError("serialize: " + o.Name() + ": '" + key + "' is not a finite number and was not written");
            else d[key] = std::move(value);
        };
        // Active, layer 0 and "Untagged" are the defaults, so they are left out of the output.
        if (!o.ActiveSelf()) d["active"] = false;
        if (o.Layer() != 0) d["layer"] = LayerMask::LayerToName(o.Layer());
        if (o.Tag() != "Untagged") d["tag"] = o.Tag();
        const Transform* t = o.GetTransform();
        const Quaternion r = t->LocalRotation();
        // Spelled out as x, y, z, w, so that the written order does not depend on how the
        // quaternion is stored.
        const float rotation[4] = {r.x, r.y, r.z, r.w};
        placement("position", VectorToJson(&t->LocalPosition()[0], 3));
        placement("rotation", VectorToJson(rotation, 4));
        placement("scale", VectorToJson(&t->LocalScale()[0], 3));
        Json comps = Json::array();
        // Skips the transform in slot 0, whose values were written above as position, rotation and
        // scale.
        for (size_t i = 1; i < o.Components().size(); ++i) {
            Component* c = o.Components()[i].get();
            if (!c->IsAlive()) continue;
            Guard([c] { c->OnBeforeSerialize(); }, c);
            Json fields = Json::object();
            FieldVisitor w(FieldVisitor::Mode::Write, fields, ctx, "serialize");
            // The result is not checked: a component that fails midway is still written, with the
            // fields it had stored by then.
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
