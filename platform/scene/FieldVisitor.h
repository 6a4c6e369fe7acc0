/*
 * Moves component fields between live C++ values and JSON, in both directions through the same
 * Fields method of a type. A FieldVisitor works on one JSON node: its call operator goes to
 * WriteValue or ReadValue, which pick a branch at compile time from the field's type and recurse
 * into lists and nested types. References, and assets held as tokens, are left to the
 * SerializationContext. References are read in two steps: ReadValue queues a setter that holds the
 * field's address, and the context runs it later, so a field must not move in between.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/Resources.h"

namespace Platform {

// How references are written and read: by path in content files, by identity when cloning.
class SerializationContext {
public:
    virtual ~SerializationContext() = default;
    // The result comes back through ResolveLater of the same kind of context. It has to be a
    // string or an object, as ReadValue refuses other kinds, or null for a reference that is not
    // set.
    virtual Json NameReference(const Object* target) = 0;
    // Sets the field from the object (and component, when the reference names one) it points
    // to; false when nothing of the field's type is there.
    using Setter = std::function<bool(SceneObject* object, Component* component)>;
    // Called while reading; the context resolves the reference once every object exists.
    // expected is the field's target type, for the error when it does not fit.
    virtual void ResolveLater(const Json& reference, Setter setter, const std::string& where,
                              std::type_index expected) = 0;
    // Asset references are resource paths.
    virtual std::string NameAsset(const Object* asset);
    // Asset fields: a resource path in content files; clones share the very asset, so assets
    // made in code (procedural meshes, material copies) survive the copy.
    virtual Json WriteAsset(const std::shared_ptr<Object>& asset) { return Json(NameAsset(asset.get())); }
    // Called when an asset field holds a JSON object. Returning null makes ReadValue refuse the
    // field, so a context that writes object tokens must override this too.
    virtual std::shared_ptr<Object> ReadAsset(const Json&) { return nullptr; }
};

// True when T has a Fields method that takes a FieldVisitor&. This is what lets a plain struct
// nest inside a component's fields.
template <class T, class = void> struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<class FieldVisitor&>()))>>
    : std::true_type {};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {
    using Item = T;
};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Item = T;
};

// The one visitor of editor-set fields: reads them from content, writes them out, and serves
// cloning. Components list their fields once: v("_speed", _speed); ...
class FieldVisitor {
public:
    enum class Mode { Read, Write };
    // The node and context are kept as pointers, so both must outlive the visitor.
    FieldVisitor(Mode mode, Json& node, SerializationContext& context, std::string where)
        : _mode(mode), _node(&node), _ctx(&context), _where(std::move(where)) {}

    bool Reading() const { return _mode == Mode::Read; }
    bool Writing() const { return _mode == Mode::Write; }

    template <class T> void operator()(std::string_view name, T& value) {
        if (_mode == Mode::Write) {
            // Cleared for each field, then set by Finite at whatever depth of a list the bad
            // number turns up. One NaN in a vector of floats therefore drops the whole field,
            // while a nested type has its own visitor and loses just the member concerned.
            _notFinite = false;
            Json written = WriteValue(value);
            // JSON holds no NaN or infinity: such a field is left out rather than written wrong.
            if (_notFinite) NotFinite(name);
            else (*_node)[std::string(name)] = std::move(written);
            return;
        }
        // Recorded before the node is looked at, so a field of the wrong kind is not reported as
        // unknown as well.
        _visited.emplace_back(name);
        if (!_node->is_object()) return;
        auto it = _node->find(std::string(name));
        // A missing key is no error: the value keeps what it had, usually the default from its
        // constructor.
        if (it == _node->end()) return;
        if (!ReadValue(*it, value, std::string(name))) WrongKind(name);
    }

    // Reading: reports keys that name no field.
    void ReportUnknown(std::string_view typeName) const;
    const std::string& Where() const { return _where; }

    template <class T> Json WriteValue(const T& v);
    template <class T> bool ReadValue(const Json& j, T& out, const std::string& field);

private:
    void WrongKind(std::string_view field) const;
    void NotFinite(std::string_view field) const;
    // The number helpers signal NaN or infinity by returning null.
    Json Finite(Json j) {
        if (j.is_null()) _notFinite = true;
        return j;
    }
    Mode _mode;
    Json* _node;
    SerializationContext* _ctx;
    std::string _where;
    std::vector<std::string> _visited;
    bool _notFinite = false;
};

// -- implementation of the kinds

// Numbers, vectors, quaternions and colours come from JsonValues.h.
bool ReadLayerMask(const Json& j, LayerMask& m);

template <class T> Json FieldVisitor::WriteValue(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are written as numbers, while ReadValue takes either the number or the name.
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Finite(std::is_same_v<T, float> ? FloatToJson(static_cast<float>(v)) : DoubleToJson(v));
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        return Finite(VectorToJson(&v[0], static_cast<int>(T::length())));
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        const float q[4] = {v.x, v.y, v.z, v.w};
        return Finite(VectorToJson(q, 4));
    } else if constexpr (std::is_same_v<T, Color>) {
        const float c[4] = {v.r, v.g, v.b, v.a};
        return Finite(VectorToJson(c, 4));
    } else if constexpr (std::is_same_v<T, Rect>) {
        const float r[4] = {v.x, v.y, v.width, v.height};
        return Finite(VectorToJson(r, 4));
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        return Json(v.value);
    } else if constexpr (IsVector<T>::value) {
        Json arr = Json::array();
        for (const auto& item : v) {
            if constexpr (std::is_same_v<typename IsVector<T>::Item, bool>) arr.push_back(static_cast<bool>(item));
            else arr.push_back(WriteValue(item));
        }
        return arr;
    } else if constexpr (IsRef<T>::value) {
        auto* target = v.Get();
        if (!target) return Json(nullptr);
        // The target type of a Ref may be one that does not derive from Object, so the Object part
        // is looked up at run time.
        const Object* o = dynamic_cast<const Object*>(target);
        return o ? _ctx->NameReference(o) : Json(nullptr);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (!v) return Json(nullptr);
        if constexpr (std::is_base_of_v<Object, typename IsSharedPtr<T>::Item>)
            return _ctx->WriteAsset(std::static_pointer_cast<Object>(v));
        else
            return Json(_ctx->NameAsset(nullptr));
    } else if constexpr (HasFields<T>::value) {
        Json obj = Json::object();
        FieldVisitor sub(Mode::Write, obj, *_ctx, _where);
        // Fields is not const because it also serves reading; in Write mode the visitor does not
        // change the value.
        const_cast<T&>(v).Fields(sub);
        return obj;
    } else {
        // The condition depends on T, so it fails only when an unsupported type is actually used.
        static_assert(sizeof(T) == 0, "field kind not supported by FieldVisitor");
    }
}

// Returns false when the JSON has the wrong kind, which the call operator logs. The order of the
// branches matters: bool is also an integral type, so it has to be tested first to accept nothing
// but true and false.
template <class T> bool FieldVisitor::ReadValue(const Json& j, T& out, const std::string& field) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_string()) return EnumFromName(j.get<std::string>(), out);
        std::underlying_type_t<T> raw{};
        if (!ReadValue(j, raw, field)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0.0;
        if (!ReadDouble(j, d)) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        return ReadVector(j, &out[0], static_cast<int>(T::length()));
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return ReadQuaternion(j, out);
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadColor(j, out);
    } else if constexpr (std::is_same_v<T, Rect>) {
        float v[4];
        if (!ReadVector(j, v, 4)) return false;
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        return ReadLayerMask(j, out);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        using Item = typename IsVector<T>::Item;
        out.clear();
        // Sized once, before any item is read: a Ref item hands out the address of its slot, and
        // growing the vector later would move the items and leave those addresses dangling.
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            // Indexing a vector<bool> gives a proxy, which cannot bind to the T& that ReadValue
            // takes.
            if constexpr (std::is_same_v<Item, bool>) {
                if (j[i].is_boolean()) out[i] = j[i].get<bool>();
                else ok = false;
            } else if constexpr (IsRef<Item>::value) {
                // Each slot is resolved later; the list keeps its size from here on.
                ok = ReadValue(j[i], out[i], field) && ok;
            } else {
                // The read stands before && ok so that it still runs after a failure: for [1, "x",
                // 3] the third item is read although the result is already false.
                ok = ReadValue(j[i], out[i], field) && ok;
            }
        }
        return ok;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        // Emptied first, so a reference that cannot be resolved does not keep its old target.
        out.Reset();
        if (j.is_null()) return true;
        if (!j.is_string() && !j.is_object()) return false;
        T* slot = &out;
        _ctx->ResolveLater(
            j,
            [slot](SceneObject* so, Component* comp) {
                Target* t = nullptr;
                // A reference may name an object or one of its components, and the field's type
                // decides what is taken. A named component must itself fit the target type; with
                // an object alone, the object is asked for a component of that type.
                if constexpr (std::is_same_v<Target, SceneObject>) {
                    t = comp ? comp->GetSceneObject() : so;
                } else if constexpr (std::is_same_v<Target, Transform>) {
                    t = comp ? comp->GetTransform() : (so ? so->GetTransform() : nullptr);
                } else {
                    if (comp) t = dynamic_cast<Target*>(comp);
                    else if (so) t = so->GetComponent<Target>();
                }
                *slot = Ref<Target>(t);
                // False tells the context that nothing fitting was found; FileContext logs this
                // with the expected type.
                return t != nullptr;
            },
            _where + "." + field, typeid(Target));
        // Means that the JSON had a usable shape, not that the target exists.
        return true;
    } else if constexpr (IsSharedPtr<T>::value) {
        using Item = typename IsSharedPtr<T>::Item;
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (j.is_object()) {
            if constexpr (std::is_base_of_v<Object, Item>) {
                // The cast gives null when the asset is of another type, and the field then counts
                // as wrong.
                out = std::dynamic_pointer_cast<Item>(_ctx->ReadAsset(j));
                return static_cast<bool>(out);
            }
            return false;
        }
        if (!j.is_string()) return false;
        out = Resources::Load<Item>(j.get<std::string>());
        if (!out) Debug::LogError(_where + "." + field + ": missing asset '" + j.get<std::string>() + "'");
        // Still true for a missing asset: it was logged above, and false would add a second
        // message about the wrong kind.
        return true;
    } else if constexpr (HasFields<T>::value) {
        if (!j.is_object()) return false;
        // The cast is needed because the constructor takes a mutable node for writing; Read mode
        // does not modify it. The location grows with each level, so errors name the full path to
        // the field.
        FieldVisitor sub(Mode::Read, const_cast<Json&>(j), *_ctx, _where + "." + field);
        out.Fields(sub);
        // Nested objects are checked here, once their Fields has run; for the outermost object,
        // the owner of the visitor has to make this call.
        sub.ReportUnknown("");
        return true;
    } else {
        static_assert(sizeof(T) == 0, "field kind not supported by FieldVisitor");
    }
}

}  // namespace Platform
