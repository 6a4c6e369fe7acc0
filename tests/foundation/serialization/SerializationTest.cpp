/*
 * Exercises stored component data from both ends: JSON is loaded into a component, and a live
 * component is written out and loaded again. Build wraps a set of fields in a one-object scene
 * description, loads it into the active scene and looks the new object up by name. The tests then
 * compare the component's members and the messages collected by the World. The World has to exist
 * before Build runs, because the scene is built into whichever scene is active at that moment.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/stagecore/serialization/Holder.h"
#include "foundation/stagecore/serialization/SerializableDictionary.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"

namespace SerializationTests {

class Keeper : public Platform::Behaviour {
public:
    Thornquill::StageCore::Holder<Platform::Vector3> start;
    Thornquill::StageCore::Holder<float> speed;
    Thornquill::StageCore::SerializableDictionary<std::string, int> table;
    // The strings given to the visitor are the keys used in the stored JSON, so the literals in
    // the tests must match them exactly.
    void Fields(Platform::FieldVisitor& v) override {
        v("_start", start);
        v("_speed", speed);
        v("_table", table);
    }
};

}  // namespace SerializationTests
VELKORIA_COMPONENT(SerializationTests::Keeper);

namespace {

using Platform::Json;
using Platform::Vector3;
using SerializationTests::Keeper;
using Thornquill::StageCore::Holder;
using Table = std::map<std::string, int>;

// The object is found again by its name, so a scene that already holds objects needs a name of its
// own here. Returns null when the object or its component was not created.
Keeper* Build(const Json& fields, const char* name = "K") {
    Json objects = Json::array({{{"name", name}, {"components", {{{"type", "SerializationTests.Keeper"}, {"fields", fields}}}}}});
    Platform::Content::BuildInto(objects, "test", *Platform::SceneManager::GetActiveScene());
    Platform::SceneObject* o = Platform::SceneObject::Find(name);
    return o ? o->GetComponent<Keeper>() : nullptr;
}

TEST(Holder, SetByConstructionOrByContentOnly) {
    Platform::Testing::World w;
    EXPECT_TRUE(Holder<float>(0.0f).HasValue());
    EXPECT_FALSE(Holder<float>().HasValue());

    // The speed entry leaves out its flag on purpose: the number must still load as 4.5 while
    // HasValue stays false.
    Keeper* k = Build({{"_start", {{"_value", {1, 2, 3}}, {"_hasValue", true}}}, {"_speed", {{"_value", 4.5}}}});
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->start.HasValue());
    EXPECT_EQ(k->start.Value(), Vector3(1, 2, 3));
    EXPECT_FALSE(k->speed.HasValue()) << "stored without the flag";
    EXPECT_EQ(k->speed.Value(), 4.5f);

    Keeper* empty = Build(Json::object(), "Empty");
    EXPECT_FALSE(empty->start.HasValue());
    EXPECT_EQ(empty->start.Value(), Vector3(0, 0, 0));
    EXPECT_TRUE(w.Errors().empty());
}

TEST(SerializableDictionary, StoresAndReloadsThroughSceneContent) {
    Platform::Testing::World w;
    Keeper* k = Platform::SceneObject::Create("Source")->AddComponent<Keeper>();
    // Keys go in as b, a, c, while the stored lists are expected in key order with each value at
    // the index of its key.
    k->table["b"] = 2;
    k->table["a"] = 1;
    k->table["c"] = 3;
    // Zero equals the default value, so only the stored flag can tell this field from one that was
    // never set.
    k->start = Holder<Vector3>(Vector3(0, 0, 0));

    Json stored = Platform::Content::Serialize(*k->GetSceneObject());
    const Json& fields = stored["components"][0]["fields"];
    EXPECT_EQ(fields["_table"]["_internalKeyList"], Json::array({"a", "b", "c"}));
    EXPECT_EQ(fields["_table"]["_internalValueList"], Json::array({1, 2, 3}));

    // "Loaded" differs from "Source", which is still in the scene, so the lookup cannot return the
    // original.
    Keeper* loaded = Build(fields, "Loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->table, k->table);
    EXPECT_TRUE(loaded->start.HasValue()) << "a zero value that was set stays set";

    auto* clone = Platform::Instantiate(k);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->table, k->table);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(SerializableDictionary, FaultyStoredListsAreReportedNotThrown) {
    struct Case {
        const char* label;
        Json keys, values;
        Table expected;
        const char* error;
    };
    const Case cases[] = {
        {"duplicate key keeps the first", {"a", "b", "a"}, {1, 2, 3}, {{"a", 1}, {"b", 2}}, "occurs twice"},
        {"fewer values than keys", {"a", "b", "c"}, {1}, {{"a", 1}}, "3 keys but 1 values"},
        {"more values than keys", {"a"}, {1, 2}, {{"a", 1}}, "1 keys but 2 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Platform::Testing::World w;
        Keeper* k = Build({{"_table", {{"_internalKeyList", c.keys}, {"_internalValueList", c.values}}}});
        ASSERT_NE(k, nullptr);
        // Binding to the map type lets the comparison run against the plain map in the table of
        // cases.
        const std::map<std::string, int>& loaded = k->table;
        EXPECT_EQ(loaded, c.expected);
        // Exactly one message is expected per faulty list; stopping here on a mismatch keeps the
        // index below within bounds.
        ASSERT_EQ(w.Errors().size(), 1u);
        EXPECT_NE(w.Errors()[0].find(c.error), std::string::npos) << w.Errors()[0];
        EXPECT_NE(w.Errors()[0].find("_table"), std::string::npos) << "names where it happened";
    }
}

}  // namespace
