/*
 * Turns a level description in JSON into the text of a scene file and checks stored scenes against
 * their descriptions. Compose parses the text and hands it to Level, whose constructor checks the
 * top-level settings, loads the look and bakes the rail; Scene then builds the object tree,
 * placing beats and scenery by asking the baked spline for a point and rotation. Dynamics sorts
 * beats into its own children and the shared _events and _stories lists, so it has to run before
 * MainContainer reads those two. Bad input ends composing with a DescriptionError that names the
 * place. Output must be repeatable to the byte, because Drift composes again and compares whole
 * texts.
 */
#include "tools/compose-level/Composer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <functional>
#include <set>
#include <vector>

#include "platform/scene/JsonValues.h"
#include "tools/bake-rail/RailBake.h"

namespace Composer {

namespace {

using Json = nlohmann::ordered_json;
using In = nlohmann::json;
using Platform::Quaternion;
using Platform::Vector3;

// Joins place and reason, as in "rail: 'step' must be above 0"; an empty place stands for the top
// level and leaves the reason alone. Being noreturn, it can end a function such as EnemyTemplate
// without a return value after it.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw DescriptionError(where.empty() ? why : where + ": " + why);
}

// Every key of a description object must be one the composer reads: a misspelt key would
// otherwise leave its beat silently without the thing it asks for.
void AllowOnly(const In& j, const std::string& where, std::initializer_list<const char*> keys) {
    // This has to come first: a JSON null iterates as if it were empty, so without the check it
    // would pass as an object with no keys.
    if (!j.is_object()) Fail(where, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A "comment" key is accepted in each object checked here, so that a description can carry
        // notes.
        bool known = it.key() == "comment";
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail(where, "unknown key '" + it.key() + "'");
    }
}

// Shared by a look written inside the description and one read from its own file, so both accept
// the same keys. Only the top level is checked here; the methods that read sun, fog, props and the
// rest check what lies inside.
void AllowLook(const In& j, const std::string& where) {
    AllowOnly(j, where, {"sky", "fog", "ambient", "sun", "props", "far", "comets", "railMaterial", "structures"});
}

// The fallback covers a missing key only. A key that is present with the wrong type, null
// included, fails even when there is a fallback. Without a fallback the key is required. If j is
// not an object, find returns end and the key counts as missing.
double Number(const In& j, const char* key, const std::string& where, std::optional<double> fallback = std::nullopt) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (!fallback) Fail(where, std::string("needs '") + key + "'");
        return *fallback;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) Fail(where, std::string("'") + key + "' must be a number");
    return it->get<double>();
}

// Same rule as Number: a fallback stands in for a missing key, never for one of the wrong type. An
// empty string passes, so callers with stricter needs, such as StoryKey, test for it themselves.
std::string Text(const In& j, const char* key, const std::string& where, std::optional<std::string> fallback = std::nullopt) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (!fallback) Fail(where, std::string("needs '") + key + "'");
        return *fallback;
    }
    if (!it->is_string()) Fail(where, std::string("'") + key + "' must be text");
    return it->get<std::string>();
}

// A prop's material, or one for each part of its mesh.
Json Materials(const In& j, const std::string& where) {
    auto it = j.find("material");
    // A list is taken only if it has entries and all of them are strings; the return converts it
    // into the ordered output type.
    if (it != j.end() && it->is_array() && !it->empty() &&
        std::all_of(it->begin(), it->end(), [](const In& m) { return m.is_string(); }))
        return *it;
    // A list that gets this far is empty or holds something other than text. It is refused here so
    // that the message speaks of lists; Text would only say that the value must be text.
    if (it != j.end() && it->is_array()) Fail(where, "'material' lists one material name per mesh part");
    return Text(j, "material", where);
}

bool Flag(const In& j, const char* key, const std::string& where, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
    return it->get<bool>();
}

// With a count, a list taken from the description has exactly that many finite numbers, which is
// what lets callers index the result without checking. A count of 0 accepts any length. The
// fallback is returned as it is, so it must already have the right length.
std::vector<double> Numbers(const In& j, const char* key, const std::string& where, size_t count,
                            std::optional<std::vector<double>> fallback = std::nullopt) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (!fallback) Fail(where, std::string("needs '") + key + "'");
        return *fallback;
    }
    if (!it->is_array() || (count && it->size() != count))
        Fail(where, std::string("'") + key + "' must be " + (count ? std::to_string(count) + " numbers" : "a list of numbers"));
    std::vector<double> out;
    for (const auto& v : *it) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(where, std::string("'") + key + "' must hold numbers");
        out.push_back(v.get<double>());
    }
    return out;
}

// Cells must be written as JSON integers: 2 is accepted, while 2.0 and "2" are refused. CellOffset
// and the grid indices written to the scene rely on the range 0 to 5.
int Cell(const In& v, const std::string& where) {
    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 5) Fail(where, "a cell is a number from 0 to 5");
    return v.get<int>();
}

// Keeps the order and any duplicates of the list. The order matters for shards, where the position
// in the list sets the time. A missing key and an empty list give the same error, so callers can
// count on at least one cell.
std::vector<int> Cells(const In& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->empty()) Fail(where, std::string("'") + key + "' must list cells");
    std::vector<int> cells;
    for (const auto& v : *it) cells.push_back(Cell(v, where));
    return cells;
}

// Short numbers keep the scene readable and its text stable.
double Round(double v, double unit = 1000.0) {
    // The unit is the number of steps per whole: the default 1000 keeps three decimals, so 1.23456
    // becomes 1235 / 1000 = 1.235.
    const double r = std::round(v * unit) / unit;
    // Small negative values round to negative zero, which would be printed with a minus sign:
    // -0.0004 * 1000 = -0.4 rounds to -0. The comparison treats both zeros as equal and returns
    // the plain one.
    return r == 0.0 ? 0.0 : r;
}
Json Vec(const Vector3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
// Six decimals instead of three, because quaternion components lie between -1 and 1 and a coarse
// step would visibly change the rotation.
Json Rot(const Quaternion& q) {
    return Json::array({Round(q.x, 1e6), Round(q.y, 1e6), Round(q.z, 1e6), Round(q.w, 1e6)});
}
// Three numbers get an opaque alpha of 1 appended, so [0.3, 0.3, 0.35] is written as [0.3, 0.3,
// 0.35, 1].
Json Col(const std::vector<double>& c) {
    Json out = Json::array();
    for (double v : c) out.push_back(Round(v));
    if (out.size() == 3) out.push_back(1);
    return out;
}

// Null fields mean that the component is written without a "fields" key. Callers pass braces such
// as {{"mesh", mesh}}, which nlohmann reads as an object because each entry is a pair starting
// with a string; lists are spelled Json::array so that they cannot be read that way.
Json Component(const std::string& type, Json fields = nullptr) {
    Json c = {{"type", type}};
    if (!fields.is_null()) c["fields"] = std::move(fields);
    return c;
}
// A reference names its target by scene path and component type. Nothing here checks that the
// target exists, so whoever builds the path must use the same names as the objects it leads to.
Json Ref(const std::string& path, const std::string& component) { return {{"path", path}, {"component", component}}; }

// One material, or a list with one per sub-mesh.
Json Mesh(const std::string& name, const std::string& mesh, Json materials) {
    // From here on materials is a list, whether the caller gave one name or one per sub-mesh.
    if (!materials.is_array()) materials = Json::array({std::move(materials)});
    return {{"name", name},
            {"components",
             Json::array({Component("Platform.MeshSource", {{"mesh", mesh}}),
                          Component("Platform.MeshRenderer", {{"materials", std::move(materials)}})})}};
}

// Start and end are rail seconds, the same scale as a beat's "at". Triggers that act at one moment
// pass the same value twice.
Json Follower(double start, double end, const char* mode = "Once") {
    return Component("Thornquill.CurveRuntime.CustomFollower",
                     {{"_startTime", Round(start)}, {"_endTime", Round(end)}, {"_cycleMode", mode}});
}

// A deterministic generator of its own, so that scenery does not move when the platform's
// generator changes.
class Scatter {
public:
    // The multiplication wraps modulo 2^32, which is well defined for unsigned numbers, and
    // spreads neighbouring seeds apart. The added 1 gives seed 0 a state of 1.
    explicit Scatter(uint32_t seed) : _state(seed * 2654435761u + 1u) {}
    // A linear congruential step modulo 2^32. The lowest 8 bits are dropped because the low bits
    // of such a generator repeat after short periods; the other 24 are divided by 2^24, so the
    // result is at least 0 and below 1. Changing any constant moves the scattered scenery and
    // makes stored scenes drift.
    double Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<double>(_state >> 8) / static_cast<double>(1u << 24);
    }
    // Needs a list of two numbers, which callers get from Numbers with a count of 2. The pair may
    // be in either order. For {2, 6} a draw of 0.25 gives 2 + 4 * 0.25 = 3.
    double Range(const std::vector<double>& r) { return r[0] + (r[1] - r[0]) * Next(); }

private:
    uint32_t _state;
};

// Columns stand 1.3333 units apart and the two rows lie 0.65 above and below the rail point, so
// 1.3 apart.
constexpr double c_cellWidth = 1.3333, c_cellHeight = 0.65;

// Cells 0 to 2 form the upper row and 3 to 5 the lower one, from negative to positive x. Cell 5
// has column 5 % 3 - 1 = 1 and lies at (1.3333, -0.65, 0); cell 1 is straight above the rail
// point. The offset is in the rail's frame, so it must be rotated or put below a rotated parent.
Vector3 CellOffset(int cell) {
    return Vector3(static_cast<float>((cell % 3 - 1) * c_cellWidth), static_cast<float>(cell < 3 ? c_cellHeight : -c_cellHeight),
                   0.0f);
}

// The error text repeats the accepted kinds by hand, so a new kind has to be added in both places.
// The strings are literals and the returned pointer stays valid.
const char* EnemyTemplate(const std::string& kind, const std::string& where) {
    if (kind == "fighter") return "SampleEncounters/EnemyFighter";
    if (kind == "gunner") return "SampleEncounters/EnemyGunner";
    if (kind == "shielded") return "SampleEncounters/ShieldedFighter";
    if (kind == "danger") return "SampleEncounters/DangerEnemy";
    if (kind == "crate") return "Pickups/Crate";
    Fail(where, "unknown enemy kind '" + kind + "' (fighter, gunner, shielded, danger, crate)");
}

// Used in two ways: as the type of a component that is added, and as the key under which a crate
// template's own spawner gets its amount.
constexpr const char* c_shardSpawnerType = "Zephon.Logic.Behaviours.ShardletSpawner";

// How the sample enemies and crates blow up.
Json Explosion() {
    return Component("Zephon.Graphics.Behaviours.DestructionRenderers.ParticleDestructionRenderer",
                     {{"_particleSystemName", "Destruction/ShipExplosion"},
                      {"_particleSoundExplosionName", "Sounds/EnemyExplosion"},
                      {"_destructionTime", 0.1},
                      {"_particleSystemCount", 2},
                      {"_explosionRange", 0.7}});
}

// The value is read as a double so that 3.0 passes and 2.5 is refused; the range check comes
// before the conversion to int. Zero is allowed and means that nothing is dropped.
int ShardCount(const In& j, const std::string& where, int fallback) {
    const double n = Number(j, "shards", where, fallback);
    if (n != std::floor(n) || n < 0 || n > 100) Fail(where, "'shards' is a whole number from 0 to 100");
    return static_cast<int>(n);
}

// Composes one level. The constructor does the checks and the work that later steps lean on, above
// all the rail and its length, and Scene then builds the tree. The object refers to the parsed
// description without copying it, so the description must live as long as the Level does.
class Level {
public:
    Level(const In& d, const LookReader& lookText) : _d(d) {
        // Besides catching unknown keys this makes sure that the description is an object, which
        // the lookups after it take for granted.
        AllowOnly(d, "", {"level", "speed", "rail", "look", "music", "stories", "beats", "extra", "levelFields", "movementTutorial"});
        _name = Text(d, "level", "");
        _speed = Number(d, "speed", "", 15.0);
        // A text value names a shared look, which the reader fetches; any other value is taken as
        // the look itself.
        if (auto it = d.find("look"); it != d.end() && it->is_string()) {
            const std::string name = it->get<std::string>();
            // The name becomes part of a file name, so only small letters, digits and '_' are let
            // through. A name with '/' or '.' never reaches the reader and is reported like a look
            // that was not found.
            const bool plain = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
            // An empty reader is allowed: named looks then count as not found, while looks written
            // in the description still work.
            const auto text = plain && lookText ? lookText(name) : std::nullopt;
            if (!text) Fail("look", "no look named '" + name + "' (content/levels/<name>.look.json)");
            std::string error;
            if (!Platform::ParseJsonText(*text, _look, error)) Fail("look " + name, "not valid JSON: " + error);
            AllowLook(_look, "look " + name);
        } else if (it != d.end()) {
            _look = *it;
            AllowLook(_look, "look");
        } else {
            // Without a look the readers see an empty object, so each of them uses its defaults or
            // leaves its part out.
            _look = In::object();
        }
        // Distance multiplies seconds by the speed; at zero all beats would land on the rail's
        // start.
        if (!(_speed > 0)) Fail("speed", "must be above 0");
        // Has to happen before Scene, since Frame, Rail and Scenery ask the baked spline for
        // points and compare against _length.
        BakeRail();
    }

    // The order of the pushes is the order in the file, because the output type keeps insertion
    // order. A reordering here changes the text of composed levels and makes Drift report the
    // stored scenes until they are composed again.
    std::string Scene() {
        Json objects = Json::array();
        objects.push_back(MainContainer());
        objects.push_back(LevelObject());
        const In& look = Look();
        objects.push_back(Sun(look));
        objects.push_back(RenderSettings(look));
        if (_d.contains("music")) objects.push_back(Music());
        // Extras come last so that a "parent" path can name any object composed before. They are
        // added in list order, so an extra can also hang below an earlier one.
        if (auto it = _d.find("extra"); it != _d.end()) {
            if (!it->is_array()) Fail("extra", "must be a list of scene objects");
            for (size_t i = 0; i < it->size(); ++i) AddExtra(objects, (*it)[i], "extra[" + std::to_string(i) + "]");
        }
        return Json{{"comment", "Composed by compose-level from content/levels/" + _name +
                                    ".level.json; edit the description, not this file."},
                    {"objects", std::move(objects)}}
                   .dump(1) +
               "\n";
    }

private:
    const In& Look() const { return _look; }

    // A hand-made object, at the scene's root or, with "parent", below a composed object: the
    // level loads and times only what lies below the main container and the level object.
    static void AddExtra(Json& objects, const In& extra, const std::string& where) {
        if (!extra.is_object()) Fail(where, "must be a scene object");
        // Goes through text to turn the input type into the ordered output type. The input type
        // keeps its keys sorted, so the keys of an extra appear in alphabetical order whatever
        // order the description used.
        Json o = Json::parse(extra.dump());
        auto p = o.find("parent");
        if (p == o.end()) {
            objects.push_back(std::move(o));
            return;
        }
        if (!p->is_string()) Fail(where, "'parent' must be the path of a composed object");
        // The path is copied before the erase, which destroys the string that p points to.
        // "parent" is an instruction to the composer and must not end up in the scene.
        const std::string path = p->get<std::string>();
        o.erase("parent");
        Json* parent = nullptr;
        // Walks the path one name at a time, with list holding the siblings to search next. For
        // "MainContainer/Props" the first name is looked up among the root objects and the second
        // among the children of the object found.
        Json* list = &objects;
        std::stringstream names(path);
        for (std::string name; std::getline(names, name, '/');) {
            parent = nullptr;
            // If siblings share a name, the first one is taken. A null list means that the
            // previous object has no children, so the search finds nothing and the path fails
            // below.
            if (list)
                for (auto& c : *list)
                    if (c.value("name", "") == name) {
                        parent = &c;
                        break;
                    }
            if (!parent) Fail(where, "'parent' names no composed object: " + path);
            // An object without children is a valid end of the path; the null only matters if
            // another name follows.
            list = parent->contains("children") ? &(*parent)["children"] : nullptr;
        }
        // Reached with a null parent when the path is empty and the loop never ran.
        if (!parent) Fail(where, "'parent' names no composed object: " + path);
        (*parent)["children"].push_back(std::move(o));
    }

    // Reads the rail's settings, bakes the spline and stores its length. Positions along the rail
    // come from this result, so nothing can be placed before it has run.
    void BakeRail() {
        auto it = _d.find("rail");
        if (it == _d.end()) Fail("", "needs 'rail'");
        AllowOnly(*it, "rail", {"points", "step", "seed"});
        RailBake::Settings settings;
        settings.step = static_cast<float>(Number(*it, "step", "rail", 1.0));
        if (!(settings.step > 0)) Fail("rail", "'step' must be above 0");
        settings.seed = static_cast<uint32_t>(Number(*it, "seed", "rail", 1.0));
        if (!it->contains("points")) Fail("rail", "needs 'points'");
        // The baker reports bad points with its own error type. Turning it into a DescriptionError
        // lets Drift list the fault beside the others and go on to the next description.
        try {
            _rail = RailBake::Bake(RailBake::ReadPoints(In((*it)["points"])), settings);
        } catch (const RailBake::InputError& e) {
            Fail("rail", e.what());
        }
        _length = _rail.spline->GetTotalLength();
    }

    // The rail runs at one constant speed here, so with the default of 15 a beat at second 8 lies
    // 120 units along it.
    double Distance(double seconds) const { return seconds * _speed; }
    // The rail's point and frame at a rail second; beats past the rail's end are refused.
    std::pair<Vector3, Quaternion> Frame(double seconds, const std::string& where, double ahead = 0.0) const {
        // "ahead" is in rail units, not seconds, and is added after the conversion.
        const double d = Distance(seconds) + ahead;
        // The small margin lets a beat at the very end pass despite rounding. On a rail of 300
        // units at speed 15, second 20 is accepted, while second 20.5 gives 307.5 and is refused.
        // With ahead at 80 the same rail allows nothing after about second 14.6.
        if (seconds < 0 || d > _length + 1e-3) Fail(where, "lies beyond the rail's " + std::to_string(static_cast<int>(_length)) + " units");
        auto p = _rail.spline->CalculateWithLength(static_cast<float>(d));
        return {p.Position(), p.Rotation()};
    }
    Vector3 At(double seconds, Vector3 local, const std::string& where) const {
        auto [p, q] = Frame(seconds, where);
        return p + q * local;
    }

    // Builds the tree below the main container. Other parts refer to objects in it by paths such
    // as "MainContainer/Dynamics/...", so renaming a child here means changing those strings as
    // well.
    Json MainContainer() {
        Json children = Json::array();
        children.push_back({{"name", "Timeline"},
                            {"components",
                             Json::array({Component("Thornquill.CurveRuntime.FollowerController"),
                                          Component("Thornquill.CurveRuntime.DefaultTimeController"),
                                          Component("Zephon.Logic.Behaviours.DisengageableTimeController",
                                                    {{"Restart", false}})})}});
        children.push_back(Rail());
        // The follower finds its curve by path, so the name must match the object made by Rail.
        // Its speed is the one Distance uses; if the two differed, positions computed from seconds
        // would no longer fit the times of the followers.
        children.push_back({{"name", "Main Follower"},
                            {"components", Json::array({Component("Thornquill.CurveRuntime.CurveFollower",
                                                                  {{"_curve", "MainContainer/Rail"}, {"_speed", Round(_speed)}}),
                                                        Component("Zephon.RailRuntime.MainFollower")})}});
        // Must run before the two checks below: it fills _stories and _events while it goes
        // through the beats.
        children.push_back(Dynamics());
        // Outside the dynamic part, which a reload rebuilds: a story told once stays told.
        if (!_stories.empty()) children.push_back({{"name", "Story Triggers"}, {"children", std::move(_stories)}});
        // Story Triggers and Events exist only when some beat needs them, so an extra can name
        // them as parent only in such levels.
        if (!_events.empty()) children.push_back({{"name", "Events"}, {"children", std::move(_events)}});
        Scenery(children);
        Json components = Json::array({Component("Thornquill.CurveRuntime.MainContainer")});
        // Teaches the swipe: the rail slows before each block in the ship's cell and a hint
        // points to a free one.
        if (Flag(_d, "movementTutorial", "", false)) components.push_back(Component("Zephon.Logic.Behaviours.EnableMovementTutorialMarker"));
        return {{"name", "MainContainer"}, {"components", std::move(components)}, {"children", std::move(children)}};
    }

    Json Rail() {
        const In& look = Look();
        const std::string material = Text(look, "railMaterial", "look", std::string("TestLevel/Rail"));
        Json markers = Json::array();
        // One marker every 15 units, starting at distance 0 and including the end if it falls on a
        // multiple. A rail of 100 units gets seven, at 0, 15 and so on up to 90.
        const double every = 15.0;
        for (int i = 0; i * every <= _length; ++i) {
            auto p = _rail.spline->CalculateWithLength(static_cast<float>(i * every));
            Json m = Mesh("Rail Marker " + std::to_string(i), "TestLevel/Cube", material);
            // The marker lies 2.2 units below the rail in the rail's own frame, so it stays under
            // the track when the rail banks or climbs.
            m["position"] = Vec(p.Position() + p.Rotation() * Vector3(0, -2.2f, 0));
            m["rotation"] = Rot(p.Rotation());
            m["scale"] = Json::array({0.15, 0.05, 3});
            markers.push_back(std::move(m));
        }
        // The baked spline's record is stored inside the scene, so the curve travels with it as
        // text.
        return {{"name", "Rail"},
                {"components", Json::array({Component("Orvane.Core.Spline.SplineBehaviour", {{"_json", _rail.record}}),
                                            Component("Zephon.RailRuntime.MainCurve")})},
                {"children", std::move(markers)}};
    }

    // Props close beside the rail and large bodies far off, scattered from the level's name.
    void Scenery(Json& children) {
        const In& look = Look();
        // The seed is a hash of the level's name, so each recomposition gives the same scenery,
        // and renaming the level rearranges it. The cast to unsigned char keeps the result the
        // same whether or not the platform's char is signed.
        uint32_t seed = 7;
        for (char c : _name) seed = seed * 31u + static_cast<unsigned char>(c);
        // Props, structures and far bodies all draw from this one generator in turn. A change that
        // uses more or fewer draws, such as another prop set, therefore shifts everything
        // scattered after it.
        Scatter s(seed);
        Json props = Json::array();
        if (auto it = look.find("props"); it != look.end()) {
            if (!it->is_array()) Fail("look.props", "must be a list");
            for (size_t k = 0; k < it->size(); ++k) {
                const In& set = (*it)[k];
                const std::string where = "look.props[" + std::to_string(k) + "]";
                AllowOnly(set, where, {"mesh", "material", "every", "side", "height", "size", "stretch", "layer"});
                const std::string mesh = Text(set, "mesh", where);
                const Json material = Materials(set, where);
                const double every = Number(set, "every", where);
                // The loop below advances by a multiple of this value. At zero it would never
                // reach the end of the rail, and the minimum also keeps the number of props
                // bounded.
                if (!(every >= 2)) Fail(where, "'every' must be 2 units or more");
                const auto side = Numbers(set, "side", where, 2), height = Numbers(set, "height", where, 2),
                           size = Numbers(set, "size", where, 2);
                const auto stretch = Numbers(set, "stretch", where, 3, std::vector<double>{1, 1, 1});
                const std::string layer = Text(set, "layer", where, std::string("NearObjects"));
                int n = 0;
                // The first prop stands somewhere within the first interval. After that each step
                // is between 0.6 and 1.4 times "every", so a value of 20 gives gaps from 12 up to
                // 28 units.
                for (double d = every * s.Next(); d <= _length; d += every * (0.6 + 0.8 * s.Next()), ++n) {
                    auto p = _rail.spline->CalculateWithLength(static_cast<float>(d));
                    // Props alternate between the two sides of the rail, the first on positive x.
                    // "side" is thus given as a distance from the rail and the sign is added here.
                    const double x = (n % 2 ? -1.0 : 1.0) * s.Range(side);
                    const double scale = s.Range(size);
                    // The number counts through all prop sets, so names stay unique below Props.
                    Json o = Mesh("Prop " + std::to_string(props.size() + 1), mesh, material);
                    o["layer"] = layer;
                    o["position"] = Vec(p.Position() + p.Rotation() * Vector3(static_cast<float>(x), static_cast<float>(s.Range(height)), 0));
                    // On top of the rail's rotation each prop gets a slight tilt, from -10 up to
                    // 10 about x, and a turn from 0 up to 360 about y, so that copies of one mesh
                    // do not look alike.
                    o["rotation"] = Rot(p.Rotation() * Platform::Euler(Vector3(static_cast<float>(20 * s.Next() - 10),
                                                                                  static_cast<float>(360 * s.Next()), 0)));
                    // The drawn size is shared by the three axes and "stretch" shapes it: size 2
                    // with a stretch of [1, 3, 1] gives [2, 6, 2].
                    o["scale"] = Json::array({Round(scale * stretch[0]), Round(scale * stretch[1]), Round(scale * stretch[2])});
                    props.push_back(std::move(o));
                }
            }
        }
        // Written even when there are no props, so "MainContainer/Props" can always serve as the
        // parent of an extra. The same holds for Far Objects below.
        children.push_back({{"name", "Props"}, {"children", std::move(props)}});
        // Comes between props and far bodies in the order of draws; moving the call would
        // rearrange the far bodies of levels that have structures.
        if (auto it = look.find("structures"); it != look.end()) children.push_back(Structures(*it, s));
        Json far = Json::array();
        if (auto it = look.find("far"); it != look.end()) {
            if (!it->is_array()) Fail("look.far", "must be a list");
            for (size_t k = 0; k < it->size(); ++k) {
                const In& set = (*it)[k];
                const std::string where = "look.far[" + std::to_string(k) + "]";
                AllowOnly(set, where, {"mesh", "material", "count", "side", "height", "size"});
                const std::string mesh = Text(set, "mesh", where);
                const Json material = Materials(set, where);
                const int count = static_cast<int>(Number(set, "count", where));
                const auto side = Numbers(set, "side", where, 2), height = Numbers(set, "height", where, 2),
                           size = Numbers(set, "size", where, 2);
                // A count of zero or less skips the loop, so the division by count inside it is
                // never reached with zero.
                for (int i = 0; i < count; ++i) {
                    // Bodies sit in the middle of equal stretches of the rail instead of at random
                    // distances: four on a rail of 400 units stand at 50, 150, 250 and 350.
                    auto p = _rail.spline->CalculateWithLength(static_cast<float>(_length * (i + 0.5) / count));
                    const double x = (i % 2 ? -1.0 : 1.0) * s.Range(side);
                    const double scale = s.Range(size);
                    Json o = Mesh("Far " + std::to_string(far.size() + 1), mesh, material);
                    o["layer"] = "FarObjects";
                    // Each body is pushed 150 to 350 units forward from its rail point, besides
                    // its offset to the side and in height.
                    o["position"] = Vec(p.Position() + p.Rotation() * Vector3(static_cast<float>(x), static_cast<float>(s.Range(height)),
                                                                              static_cast<float>(150 + 200 * s.Next())));
                    o["scale"] = Json::array({Round(scale), Round(scale), Round(scale)});
                    far.push_back(std::move(o));
                }
            }
        }
        children.push_back({{"name", "Far Objects"}, {"children", std::move(far)}});
        if (auto it = look.find("comets"); it != look.end()) {
            // Both keys are optional, so an empty "comets" object turns the effect on with the
            // defaults, while leaving the key out writes no object at all.
            AllowOnly(*it, "look.comets", {"every", "share"});
            children.push_back({{"name", "Background Action"},
                                {"components", Json::array({Component("Zephon.Graphics.Behaviours.BackgroundAction",
                                                                      {{"EffectName", "General/BackgroundComet"},
                                                                       {"SpawnEvery", Round(Number(*it, "every", "look.comets", 0.5))},
                                                                       {"SpawnPercentage", Round(Number(*it, "share", "look.comets", 0.6))}})})}});
        }
    }

    // The sci-fi generator's blocks and tubes beside the rail, each built from its own seed.
    Json Structures(const In& set, Scatter& s) {
        const std::string where = "look.structures";
        AllowOnly(set, where, {"every", "side", "height", "size", "tubes", "color"});
        const double every = Number(set, "every", where);
        // Same purpose as the minimum for props: the loop needs a step above zero to end.
        if (!(every >= 4)) Fail(where, "'every' must be 4 units or more");
        const auto side = Numbers(set, "side", where, 2), height = Numbers(set, "height", where, 2), size = Numbers(set, "size", where, 2);
        const double tubes = Number(set, "tubes", where, 0.3);
        if (tubes < 0 || tubes > 1) Fail(where, "'tubes' is a share from 0 to 1");
        const Json color = Col(Numbers(set, "color", where, 3, std::vector<double>{0.55, 0.58, 0.62}));
        Json out = Json::array();
        int n = 0;
        // Gaps vary less than those of props, from 0.7 to 1.3 times "every": a value of 10 gives 7
        // up to 13 units.
        for (double d = every * s.Next(); d <= _length; d += every * (0.7 + 0.6 * s.Next()), ++n) {
            auto p = _rail.spline->CalculateWithLength(static_cast<float>(d));
            const double x = (n % 2 ? -1.0 : 1.0) * s.Range(side);
            // "tubes" is the chance of a tube. Since Next is below 1, a share of 0 gives none and
            // a share of 1 gives tubes only.
            const bool tube = s.Next() < tubes;
            const double scale = s.Range(size);
            // Next stays below 1, so the product stays below 9999 and the seed runs from 1 to
            // 9999.
            const int seed = 1 + static_cast<int>(s.Next() * 9999.0);
            // A block is turned by up to 90 about y, while a tube keeps the rail's direction and
            // uses no draw for it. The seed, shape and colour go under "fields" by component type,
            // because the component comes with the template.
            Json o = {{"template", "General/ScifiStructure"},
                      {"name", "Structure " + std::to_string(out.size() + 1)},
                      {"layer", "NearObjects"},
                      {"position", Vec(p.Position() + p.Rotation() * Vector3(static_cast<float>(x), static_cast<float>(s.Range(height)), 0))},
                      {"rotation", Rot(p.Rotation() * Platform::Euler(Vector3(0, static_cast<float>(tube ? 0 : 90 * s.Next()), 0)))},
                      {"scale", Json::array({Round(scale), Round(scale), Round(scale)})},
                      {"fields", {{"Zephon.Logic.Behaviours.ProceduralScifi.ScifiStructure", {{"_seed", seed}, {"_tube", tube}, {"_color", color}}}}}};
            out.push_back(std::move(o));
        }
        return {{"name", "Structures"}, {"children", std::move(out)}};
    }

    // -- beats

    Json Dynamics() {
        // Goes through the beats in their written order and sends each to one of four places: most
        // become children here, blocks are gathered below one object, and events and stories go to
        // the member lists that MainContainer reads afterwards. Beats need not be sorted by time.
        Json children = Json::array();
        Json blocks = Json::array();
        auto it = _d.find("beats");
        if (it == _d.end() || !it->is_array()) Fail("", "needs 'beats', a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const In& b = (*it)[i];
            // The place grows as more is known, so a later error reads like "beats[3] (mine):
            // ...".
            std::string where = "beats[" + std::to_string(i) + "]";
            if (!b.is_object()) Fail(where, "must be an object");
            const std::string type = Text(b, "type", where);
            where += " (" + type + ")";
            const double at = Number(b, "at", where);
            // Called for its check alone: it refuses a beat before the start or past the end of
            // the rail, whatever its type, including types that store no position.
            Frame(at, where);
            if (type == "checkpoint") {
                // The allowed keys depend on the type, so each branch checks its own. A new beat
                // type needs its own list here as well as its branch.
                AllowOnly(b, where, {"type", "at"});
                children.push_back({{"name", "Checkpoint@" + Label(at)},
                                    {"components", Json::array({Follower(at, at + 0.5),
                                                                Component("Zephon.Logic.Behaviours.Checkpoints.Checkpoint")})}});
            } else if (type == "shards") {
                AllowOnly(b, where, {"type", "at", "cells", "gap", "mandatory"});
                const double gap = Number(b, "gap", where, 0.4);
                const bool mandatory = Flag(b, "mandatory", where, false);
                const auto cells = Cells(b, "cells", where);
                for (size_t k = 0; k < cells.size(); ++k) {
                    // Cells are taken one after another in time: at 10 with a gap of 0.4, cells
                    // [0, 1, 2] come at 10, 10.4 and 10.8. Placed checks each time against the
                    // rail, so a run that starts on the rail but goes past its end is refused.
                    const double t = at + gap * static_cast<double>(k);
                    children.push_back(Placed(mandatory ? "Pickups/MandatoryShard" : "Pickups/Shard",
                                              (mandatory ? "Part@" : "Shard@") + Label(t), t, cells[k], where));
                }
            } else if (type == "mine") {
                AllowOnly(b, where, {"type", "at", "cell"});
                // A missing "cell" becomes null, which Cell refuses with its usual message, so the
                // key is required without a check of its own.
                children.push_back(Placed("Pickups/Mine", "Mine@" + Label(at), at, Cell(b.value("cell", In()), where), where));
            } else if (type == "block") {
                AllowOnly(b, where, {"type", "at", "cells"});
                // Kept apart because all blocks share one parent, added after the loop, whose
                // components deal with blocking.
                blocks.push_back(Block(at, Cells(b, "cells", where), where));
            } else if (type == "offensive") {
                AllowOnly(b, where, {"type", "at", "patterns", "tutorial"});
                children.push_back(Offensive(at, b, where));
            } else if (type == "defensive") {
                AllowOnly(b, where, {"type", "at", "volleys", "rocket", "gap", "tutorial"});
                children.push_back(Defensive(at, b, where));
            } else if (type == "railgun") {
                AllowOnly(b, where, {"type", "at", "duration", "tutorial"});
                // The name appears both on the object and inside the path that its trigger uses,
                // so both are made from this one string.
                const std::string name = "Railgun@" + Label(at);
                const std::string path = "MainContainer/Dynamics/" + name;
                Json gun = Railgun("Gunship", path + "/Gunship", Number(b, "duration", where, 1.0), Vector3(0, 2.5f, 0));
                // The tutorial component goes on the gun and not on the trigger object, and it has
                // to be added before the gun is moved into the children.
                Tutorial(gun["components"], b, where, "Railgun");
                children.push_back({{"name", name},
                                    {"components", Json::array({Follower(at, at),
                                                                Component("Zephon.Logic.Behaviours.Followers.RailgunWeaponTrigger",
                                                                          {{"_railgunWeapon", Ref(path + "/Gunship", c_railgunType)}})})},
                                    {"children", Json::array({std::move(gun)})}});
            } else if (type == "battle") {
                AllowOnly(b, where, {"type", "at", "steps"});
                children.push_back(Battle(at, b, where));
            } else if (type == "beam") {
                AllowOnly(b, where, {"type", "at", "duration", "speed", "interval", "area"});
                // As with the railgun, name and path come from one string. The child must be
                // called "Sweeper" in the reference, in the path and as its own name.
                const std::string name = "Beam@" + Label(at);
                const std::string path = "MainContainer/Dynamics/" + name;
                // The trigger stands it ahead of the rail point where the sweep ends; the gunship
                // hangs 30 units further on, so that the beam, called home, leaves the ship's reach.
                children.push_back({{"name", name},
                                    {"components", Json::array({Follower(at, at),
                                                                Component("Zephon.Logic.Behaviours.Followers.BeamWeaponTrigger",
                                                                          {{"_duration", Round(Duration(b, where, 5.0))},
                                                                           {"_beamWeapon", Ref(path + "/Sweeper", c_beamType)}})})},
                                    {"children", Json::array({BeamSweeper("Sweeper", path + "/Sweeper", b, where, Vector3(0, 3, 30))})}});
            } else if (type == "dynamic") {
                AllowOnly(b, where, {"type", "at", "position", "look", "shards", "tutorial"});
                children.push_back(Dynamic(at, b, where));
            } else if (type == "event") {
                // Event checks the keys itself, because they depend on the event's kind as well.
                _events.push_back(Event(at, b, where));
            } else if (type == "story") {
                AllowOnly(b, where, {"type", "at", "key", "railScale", "movement"});
                const std::string name = "Story@" + Label(at);
                // A share of the rail's normal pace while the story plays; leaving it out stops
                // the rail.
                const double scale = Number(b, "railScale", where, 0.0);
                if (scale < 0 || scale > 1) Fail(where, "'railScale' is from 0 (the rail stops) to 1");
                _stories.push_back({{"name", name},
                                    {"components", Json::array({Follower(at, at),
                                                                Component("Zephon.Story.StorySegmentTrigger",
                                                                          {{"_railTimeScale", Round(scale)},
                                                                           {"_allowMovement", Flag(b, "movement", where, false)},
                                                                           {"_playOnlyOneTime", true}}),
                                                                Component("Zephon.Story.StorySegment", {{"_key", StoryKey(b, where)}})})}});
            } else {
                Fail(where, "unknown beat type");
            }
        }
        // The container is left out when the level has no block.
        if (!blocks.empty())
            children.push_back({{"name", "Blocks"},
                                {"components", Json::array({Component("Zephon.Logic.Behaviours.LevelHelpers.LevelBlockingBehaviour"),
                                                            Component("Zephon.Logic.Behaviours.LevelHelpers.BlockingBehaviourLod")})},
                                {"children", std::move(blocks)}});
        return {{"name", "Dynamics"},
                {"components", Json::array({Component("Zephon.RailRuntime.DynamicObjectsContainer")})},
                {"children", std::move(children)}};
    }

    // Whole seconds read "@8", others "@8.5".
    static std::string Label(double seconds) {
        // Hundredths are enough for a name: 8.456 becomes 8.46. A whole value goes through long so
        // that it reads "8" and not "8.0".
        const double r = Round(seconds, 100.0);
        return r == std::floor(r) ? std::to_string(static_cast<long>(r)) : Json(r).dump();
    }

    // Used for story beats and for story steps of a battle, so both follow the same rule for keys.
    // The key is written to the scene unchanged.
    static std::string StoryKey(const In& b, const std::string& where) {
        const std::string key = Text(b, "key", where);
        if (key.empty() || key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            Fail(where, "'key' is a story key of small letters, digits and '_'");
        return key;
    }

    // A target beside the rail to tap while flying past, or to leave; a crate releases its shards.
    Json Dynamic(double at, const In& b, const std::string& where) {
        const std::string name = "Dynamic@" + Label(at);
        const std::string path = "MainContainer/Dynamics/" + name;
        // The offset is sideways and upward in the rail's frame; by default the target stands 5
        // units to the side and 1.5 up.
        const auto offset = Numbers(b, "position", where, 2, std::vector<double>{5, 1.5});
        const std::string look = Text(b, "look", where, std::string("mine"));
        if (look != "mine" && look != "crate") Fail(where, "'look' is mine or crate");
        const bool crate = look == "crate";
        // A crate drops five shards unless told otherwise, a mine none. With zero the spawner
        // component is left out below.
        const int shards = ShardCount(b, where, crate ? 5 : 0);
        auto [p, q] = Frame(at, where);
        Json o = Mesh(name, crate ? "TestLevel/Cube" : "Weapons/Sphere", crate ? "Pickups/Crate" : "SampleEncounters/DangerGlow");
        o["layer"] = "ShootableFarObjects";
        o["position"] = Vec(p + q * Vector3(static_cast<float>(offset[0]), static_cast<float>(offset[1]), 0));
        o["rotation"] = Rot(q);
        if (crate) o["scale"] = Json::array({1.4, 1.4, 1.4});
        o["components"].push_back(Explosion());
        // The target points to its marker by path, so the child built below must keep the name
        // "Beacon".
        o["components"].push_back(Component("Zephon.Logic.ActionZones.DynamicAction.DynamicActionTarget", {{"_detailsSceneObject", path + "/Beacon"}}));
        // Trigger and target sit on the same object, hence the path of the object itself. No
        // follower is written for it: the beat's time only sets the name and the place on the
        // rail.
        o["components"].push_back(Component("Zephon.Logic.ActionZones.DynamicAction.DynamicActionTargetTrigger", {{"_target", path}}));
        if (shards > 0) o["components"].push_back(Component(c_shardSpawnerType, {{"_amount", shards}}));
        Tutorial(o["components"], b, where, "Dynamic");
        Json beacon = Mesh("Beacon", "Weapons/Sphere", "SampleEncounters/EnemyGlow");
        beacon["position"] = Json::array({0, 1.2, 0});
        beacon["scale"] = Json::array({0.4, 0.4, 0.4});
        o["children"] = Json::array({std::move(beacon)});
        return o;
    }

    // A rail-timed scene event. One-off events fire in a window of half a rail second around
    // their time; an alarm lasts until its end.
    Json Event(double at, const In& b, const std::string& where) {
        const std::string kind = Text(b, "kind", where);
        // Wraps a component into an object with a window of a quarter second either side of the
        // beat: a beat at 10 covers 9.75 to 10.25. The start is held at zero, so a beat at 0.1
        // covers 0 to 0.35.
        auto once = [&](const std::string& name, Json component) {
            return Json{{"name", name + "@" + Label(at)},
                        {"components", Json::array({Follower(std::max(0.0, at - 0.25), at + 0.25), std::move(component)})}};
        };
        if (kind == "sky") {
            AllowOnly(b, where, {"type", "at", "kind", "sky", "ambient"});
            return once("Sky", Component("Zephon.Graphics.ScriptEvents.SetSkyboxEvent",
                                         {{"_targetSkybox", Text(b, "sky", where)},
                                          {"_targetAmbientColor", Col(Numbers(b, "ambient", where, 3))}}));
        }
        if (kind == "fogFade") {
            AllowOnly(b, where, {"type", "at", "kind"});
            return once("Fog Fadeout", Component("Zephon.Graphics.ScriptEvents.FogFadeoutFollower"));
        }
        if (kind == "farClip") {
            AllowOnly(b, where, {"type", "at", "kind", "distance"});
            const double distance = Number(b, "distance", where);
            if (!(distance > 1)) Fail(where, "'distance' must be above 1");
            return once("Far Clip", Component("Zephon.Graphics.ScriptEvents.SetCameraFarClipPlaneEvent", {{"_targetFarClipPlane", Round(distance)}}));
        }
        if (kind == "shake") {
            AllowOnly(b, where, {"type", "at", "kind", "sound"});
            Json o = once("Shake", Component("Zephon.Graphics.ScriptEvents.CameraShakeFollower"));
            if (b.contains("sound")) {
                // The sound is played from the event object itself, so the path is built from the
                // name that the helper gave it, time label included.
                const std::string path = "MainContainer/Events/" + o["name"].get<std::string>();
                // Index 1 is the shake component, after the follower. Its fields must be set
                // before the insert below, which puts the audio source at index 1 and moves the
                // shake to index 2.
                o["components"][1]["fields"] = {{"audioSource", path}};
                o["components"].insert(o["components"].begin() + 1,
                                       Component("Platform.AudioSource", {{"clip", Text(b, "sound", where)}, {"playOnAwake", false}}));
            }
            return o;
        }
        if (kind == "alarm") {
            AllowOnly(b, where, {"type", "at", "kind", "until"});
            const double until = Number(b, "until", where);
            if (!(until > at)) Fail(where, "'until' must come after 'at'");
            // The end of the alarm has to lie on the rail too; only its check is wanted here, not
            // the position.
            Frame(until, where);
            return {{"name", "Alarm " + Label(at) + "-" + Label(until)},
                    {"components", Json::array({Follower(at, until, "Custom"), Component("Zephon.Graphics.ScriptEvents.CameraAlarmEffectFollower")})}};
        }
        Fail(where, "unknown event kind (sky, fogFade, farClip, shake, alarm)");
    }

    // An instance of a template at a cell, with its final position and rotation worked out here.
    // Frame also refuses times off the rail, which covers shards whose time was derived from a
    // gap.
    Json Placed(const std::string& templ, const std::string& name, double at, int cell, const std::string& where) {
        auto [p, q] = Frame(at, where);
        return {{"template", templ}, {"name", name}, {"position", Vec(p + q * CellOffset(cell))}, {"rotation", Rot(q)}};
    }

    // The block object takes the rail's position and rotation, so its cells are stored as bare
    // offsets below it. Placed has no such parent and must rotate the offset itself. The indices
    // and the distance on the rail repeat for the descriptor what the positions show.
    Json Block(double at, const std::vector<int>& cells, const std::string& where) {
        auto [p, q] = Frame(at, where);
        Json parts = Json::array();
        Json indices = Json::array();
        for (int c : cells) {
            indices.push_back(c);
            parts.push_back({{"template", "Pickups/Block"}, {"name", "Cell " + std::to_string(c)}, {"position", Vec(CellOffset(c))}});
        }
        return {{"name", "Block@" + Label(at)},
                {"position", Vec(p)},
                {"rotation", Rot(q)},
                {"components", Json::array({Component("Zephon.Logic.Behaviours.LevelHelpers.BlockObjectDescriptor",
                                                      {{"_distanceOnRail", Round(Distance(at))},
                                                       {"_gridIndices", indices},
                                                       {"_count", static_cast<int>(cells.size())}})})},
                {"children", std::move(parts)}};
    }

    // A target of an offensive pattern. A crate's shards are its own; an enemy that drops shards
    // is the template's ship inside an object that blows up and releases them, since a template
    // instance takes no components of its own.
    static Json Enemy(const In& e, const std::string& name, const std::string& where) {
        const std::string kind = Text(e, "kind", where);
        const char* templ = EnemyTemplate(kind, where);
        // A crate brings its own spawner, so only the amount is set, through the template's
        // fields.
        if (kind == "crate")
            return {{"template", templ}, {"name", name}, {"fields", {{c_shardSpawnerType, {{"_amount", ShardCount(e, where, 5)}}}}}};
        const int shards = ShardCount(e, where, 0);
        // Without shards the plain template is enough and no wrapping object is needed. This also
        // means that "shards": 0 is accepted for each kind.
        if (shards == 0) return {{"template", templ}, {"name", name}};
        if (kind != "fighter" && kind != "gunner") Fail(where, "only fighters, gunners and crates drop shards");
        return {{"name", name},
                {"components", Json::array({Explosion(), Component(c_shardSpawnerType, {{"_amount", shards}})})},
                {"children", Json::array({{{"template", templ}, {"name", "Ship"}}})}};
    }

    // Offensive patterns: each a set of enemies to tap or to draw shapes at, optionally warped in
    // onto grid cells.
    Json Patterns(const In& b, const std::string& where) {
        // Used by offensive beats and by the fighters steps of a battle. The result carries no
        // position for a pattern; a battle adds one afterwards.
        auto it = b.find("patterns");
        if (it == b.end() || !it->is_array() || it->empty()) Fail(where, "needs 'patterns', a list");
        Json patterns = Json::array();
        for (size_t i = 0; i < it->size(); ++i) {
            const In& p = (*it)[i];
            const std::string pw = where + ".patterns[" + std::to_string(i) + "]";
            AllowOnly(p, pw, {"enemies", "warp"});
            const bool warp = Flag(p, "warp", pw, false);
            auto enemies = p.find("enemies");
            if (enemies == p.end() || !enemies->is_array() || enemies->empty()) Fail(pw, "needs 'enemies', a list");
            Json children = Json::array();
            Json shapes = Json::array();
            // Shape lists are gathered for all enemies but written only if at least one of them
            // asks for shapes.
            bool anyShapes = false;
            const size_t n = enemies->size();
            for (size_t k = 0; k < n; ++k) {
                const In& e = (*enemies)[k];
                const std::string ew = pw + ".enemies[" + std::to_string(k) + "]";
                AllowOnly(e, ew, {"kind", "shapes", "position", "cell", "shards"});
                Json enemy = Enemy(e, "Enemy " + std::to_string(k + 1), ew);
                // An enemy without shapes still adds an empty list. Leaving it out would shift the
                // later lists onto the wrong enemies.
                Json list = Json::array();
                if (e.contains("shapes")) {
                    if (!e["shapes"].is_array() || e["shapes"].empty()) Fail(ew, "'shapes' must list shape names");
                    for (const auto& s : e["shapes"]) {
                        if (!s.is_string() || !c_shapes.count(s.get<std::string>())) Fail(ew, "unknown shape " + s.dump());
                        list.push_back(s.get<std::string>());
                    }
                    anyShapes = true;
                }
                // Matched to the pattern's children by their order.
                shapes.push_back({{"Shapes", std::move(list)}});
                // A warped enemy goes into a slot object that carries its cell number, and no
                // position is written. "cell" is read only in this branch and "position" only in
                // the other.
                if (warp) {
                    const int cell = e.contains("cell") ? Cell(e["cell"], ew) : static_cast<int>((k * 2 + 1) % 6);
                    children.push_back({{"name", "Slot " + std::to_string(k + 1)},
                                        {"components", Json::array({Component("Zephon.Logic.ActionZones.Enemies.LoadedEnemy",
                                                                              {{"_enemyId", cell}})})},
                                        {"children", Json::array({std::move(enemy)})}});
                } else {
                    // Without positions the enemies are spread evenly from -6 to 6 at height 1.4:
                    // four stand at -6, -2, 2 and 6. A single enemy is put at 0, which also avoids
                    // dividing by n - 1 = 0.
                    const auto pos = Numbers(e, "position", ew, 2,
                                             std::vector<double>{n == 1 ? 0.0 : -6.0 + 12.0 * static_cast<double>(k) / static_cast<double>(n - 1), 1.4});
                    enemy["position"] = Json::array({Round(pos[0]), Round(pos[1]), 0});
                    children.push_back(std::move(enemy));
                }
            }
            Json fields = {{"_useChildren", true}};
            if (anyShapes) fields["_enemiesToDestroy"] = std::move(shapes);
            if (warp) fields["_warpEnemies"] = true;
            Json components = Json::array({Component("Zephon.Logic.ActionZones.OffensiveAction.TargetPattern", std::move(fields))});
            if (warp)
                components.push_back(Component("Zephon.Logic.ActionZones.Enemies.EnemyGridFormationBehaviour",
                                               {{"_enemyGridSize", 2.4}, {"_enemyGridTurbulence", 0.3}}));
            patterns.push_back({{"name", "Pattern " + std::to_string(i + 1)},
                                {"components", std::move(components)},
                                {"children", std::move(children)}});
        }
        return patterns;
    }

    // Unlike Defensive it writes no position of its own and leaves placing to the trigger's
    // _autoPositionEnemies. The patterns become children of the zone, where _useChildren makes
    // each pattern look for its enemies in turn.
    Json Offensive(double at, const In& b, const std::string& where) {
        Frame(at, where);
        Json components = Json::array({Follower(at, at), Component("Zephon.Logic.ActionZones.OffensiveAction.OffensiveActionZone"),
                                       Component("Zephon.Logic.ActionZones.OffensiveAction.OffensiveActionZoneTrigger",
                                                 {{"_autoPositionEnemies", true}})});
        Tutorial(components, b, where, "Offensive");
        return {{"name", "Offensive Zone@" + Label(at)}, {"components", std::move(components)}, {"children", Patterns(b, where)}};
    }

    // The tutorial variant of the encounter on the same object: on beginner and normal it holds
    // the rail until the player has done what it shows.
    static void Tutorial(Json& components, const In& b, const std::string& where, const char* action) {
        // The component's type is put together from the action: "Offensive" gives
        // Zephon.Logic.Behaviours.TutorializeOffensiveAction. Callers must pass a word for which
        // such a type exists. Without the flag the list stays as it was.
        if (Flag(b, "tutorial", where, false))
            components.push_back(Component(std::string("Zephon.Logic.Behaviours.Tutorialize") + action + "Action"));
    }

    // Volleys fired in turn, each from as many gunships as it has target cells.
    Json DefensiveZone(const std::string& path, const In& b, const std::string& where, bool moving) {
        // Returns a pair of parts, "fields" for the zone component and "children" with the
        // gunships, and not a finished object: the caller decides where the zone stands. The given
        // path must be that of the object which receives the children, as the trails name their
        // gunships below it.
        auto it = b.find("volleys");
        if (it == b.end() || !it->is_array() || it->empty()) Fail(where, "needs 'volleys', a list of cell lists");
        const bool rocket = Flag(b, "rocket", where, false);
        // The number of gunships is the size of the longest volley. The first cell of a volley is
        // fired at by Gunship 1, the second by Gunship 2, and so on: volleys [[1], [0, 2]] make
        // two gunships, and only the first one fires in the first volley.
        size_t ships = 0;
        Json patterns = Json::array();
        for (const auto& volley : *it) {
            if (!volley.is_array() || volley.empty()) Fail(where, "each volley lists the cells it fires at");
            Json trails = Json::array();
            for (size_t k = 0; k < volley.size(); ++k)
                trails.push_back({{"_source", path + "/Gunship " + std::to_string(k + 1)},
                                  {"_targetGridIndex", Cell(volley[k], where)},
                                  {"_selectedWeapons", Json::array({0})}});
            ships = std::max(ships, volley.size());
            patterns.push_back({{"_weaponTrails", std::move(trails)}});
        }
        if (rocket && ships > 1) Fail(where, "a rocket volley fires from one gunship");
        // Places relative to the zone, the leader in the centre and the others around and behind
        // it. A smaller group uses the front of the table, so its order matters.
        static const Vector3 c_formation[] = {{0, 0, 0}, {-3, 2.5f, 4}, {3, 2.5f, 4}, {-4, -1.5f, 3}, {4, -1.5f, 3}, {0, 3, 6}};
        // Has to stand before the loop that indexes the table. More gunships need more places in
        // the table and a new number in the message.
        if (ships > std::size(c_formation)) Fail(where, "a volley fires from at most 6 gunships");
        Json gunships = Json::array();
        for (size_t k = 0; k < ships; ++k)
            gunships.push_back({{"template", rocket ? "Defense/RocketGunship" : "Defense/Gunship"},
                                {"name", "Gunship " + std::to_string(k + 1)},
                                {"position", Vec(c_formation[k])}});
        Json fields = {{"_shootingPatterns", std::move(patterns)},
                       {"_gapOffsetInSeconds", Round(Number(b, "gap", where, 0.5))},
                       {"_isPlayerMoving", moving},
                       {"_warpEnemies", true}};
        // The moving flag is the caller's: true for a zone met in flight, false for one inside a
        // battle, where the rail stands still.
        return {{"fields", std::move(fields)}, {"children", std::move(gunships)}};
    }

    Json Defensive(double at, const In& b, const std::string& where) {
        const std::string name = "Defense@" + Label(at);
        Json zone = DefensiveZone("MainContainer/Dynamics/" + name, b, where, true);
        // The zone is set up 80 units ahead of the rail point of the beat, following the rail's
        // bends, while its follower still starts at the beat's time. The rail must therefore go on
        // for at least 80 units after the beat.
        auto [p, q] = Frame(at, where, 80.0);
        Json components = Json::array({Follower(at, at), Component(c_defensiveType, zone["fields"]),
                                       Component("Zephon.Logic.ActionZones.DefensiveAction.DefensiveActionZoneTrigger",
                                                 {{"_autoPositionEnemies", true}})});
        Tutorial(components, b, where, "Defensive");
        return {{"name", name}, {"position", Vec(p)}, {"rotation", Rot(q)}, {"components", std::move(components)}, {"children", zone["children"]}};
    }

    // The boss's own mesh: the hull, its eye in the given glow and the engines.
    static Json GunshipBody(const std::string& glow) {
        // A list with one entry, so that callers can append the muzzle beside the hull. The three
        // materials go to the mesh's parts in order, with the glow in the middle.
        return Json::array({Mesh("Hull", "Models/Boss", Json::array({"EnemyFire/Hull", glow, "Defense/EngineGlow"}))});
    }

    // A railgun that fires at the ship's cell after its warning.
    static Json Railgun(const std::string& name, const std::string& path, double duration, Vector3 at) {
        // The path has to be the full scene path of the object returned, because the reference to
        // its muzzle is built from it. "at" is relative to whatever parent the caller puts it
        // under.
        Json body = GunshipBody("EnemyFire/Glow");
        body.push_back({{"name", "Muzzle"},
                        {"position", Json::array({0, 0, 1.0})},
                        {"components", Json::array({Component("Zephon.Logic.Weapons.BeamWeapon",
                                                              {{"BeamTemplateName", "EnemyFire/RailgunBeam"}})})}});
        // The half turn makes the gunship look back along the rail. Written rotations of three
        // numbers are angles, unlike the four quaternion components from Rot.
        return {{"name", name},
                {"position", Vec(at)},
                {"rotation", Json::array({0, 180, 0})},
                {"components", Json::array({Component(c_railgunType, {{"RailGunDuration", Round(duration)},
                                                                       {"_beamWeapons", Json::array({Ref(path + "/Muzzle", "Zephon.Logic.Weapons.BeamWeapon")})}})})},
                {"children", std::move(body)}};
    }

    // A gunship sweeping a beam over the grid: its aim circles an ellipse of `area` around the
    // rail point, turning at `speed` and changing size every `interval` seconds.
    static Json BeamSweeper(const std::string& name, const std::string& path, const In& b, const std::string& where, Vector3 at) {
        const auto area = Numbers(b, "area", where, 2, std::vector<double>{2, 2});
        const double speed = Number(b, "speed", where, 1.0), interval = Number(b, "interval", where, 2.5);
        // Written as negated comparisons with zero, so that each of the four values must be above
        // it.
        if (!(speed > 0) || !(interval > 0) || !(area[0] > 0) || !(area[1] > 0))
            Fail(where, "a beam's 'speed', 'interval' and 'area' must be above 0");
        Json body = GunshipBody("EnemyFire/VioletGlow");
        body.push_back({{"name", "Muzzle"},
                        {"position", Json::array({0, 0, 1.0})},
                        {"components", Json::array({Component("Zephon.Logic.Weapons.BeamWeapon", {{"BeamTemplateName", "EnemyFire/EnemyBeam"},
                                                                                                   {"BeamSoundTemplateName", "Sounds/BeamLoop"}})})}});
        // As with Railgun, the reference to the muzzle relies on the given path being this
        // object's own. Duration is not set here: the beat passes it to its trigger and the battle
        // step to its action.
        return {{"name", name},
                {"position", Vec(at)},
                {"rotation", Json::array({0, 180, 0})},
                {"components", Json::array({Component(c_beamType, {{"BeamRotationSpeed", Round(speed)},
                                                                    {"BeamChangeInterval", Round(interval)},
                                                                    {"BeamRotationChangeProbability", 0.3},
                                                                    {"_beamArea", Json::array({Round(area[0]), Round(area[1])})},
                                                                    {"_beamWeapons", Json::array({Ref(path + "/Muzzle", "Zephon.Logic.Weapons.BeamWeapon")})}})})},
                {"children", std::move(body)}};
    }

    // Shared by beam beats and beam steps, which differ in their default: 5 seconds in flight and
    // 3 in a battle.
    static double Duration(const In& b, const std::string& where, double fallback) {
        const double d = Number(b, "duration", where, fallback);
        if (!(d > 0)) Fail(where, "'duration' must be above 0");
        return d;
    }

    // A stop of the rail with its steps in order: volleys, railgun shots and waits.
    Json Battle(double at, const In& b, const std::string& where) {
        const std::string name = "Battle@" + Label(at);
        const std::string path = "MainContainer/Dynamics/" + name;
        auto it = b.find("steps");
        if (it == b.end() || !it->is_array() || it->empty()) Fail(where, "needs 'steps', a list");
        // Each step adds one child and one entry to actions. The entries set the order of the
        // fight and point to their child by path, so the name in both must be the same.
        Json actions = Json::array();
        Json children = Json::array();
        for (size_t i = 0; i < it->size(); ++i) {
            const In& s = (*it)[i];
            const std::string sw = where + ".steps[" + std::to_string(i) + "]";
            // Also catches a step that is not an object: looking up "type" in it finds nothing and
            // the step is refused.
            const std::string step = Text(s, "type", sw);
            const std::string child = "Step " + std::to_string(i + 1);
            if (step == "defensive") {
                AllowOnly(s, sw, {"type", "volleys", "rocket", "gap", "tutorial"});
                Json zone = DefensiveZone(path + "/" + child, s, sw, false);
                Json components = Json::array({Component(c_defensiveType, zone["fields"])});
                Tutorial(components, s, sw, "Defensive");
                // The battle object stands at the rail point, so 80 units straight ahead is a
                // plain offset here; Defensive reaches the same distance along the rail instead.
                children.push_back({{"name", child},
                                    {"position", Json::array({0, 0, 80})},
                                    {"components", std::move(components)},
                                    {"children", zone["children"]}});
                // The zone component is itself the action, so no further component is needed.
                // Railgun and beam steps differ: their weapon needs a separate action component on
                // the same object, and the reference goes to that one.
                actions.push_back(Ref(path + "/" + child, c_defensiveType));
            } else if (step == "railgun") {
                AllowOnly(s, sw, {"type", "duration", "tutorial"});
                // Child and gun are the same object here, so the path passed in is the step's own.
                // In a railgun beat the gun is a child of the trigger object and its path is one
                // name longer.
                Json gun = Railgun(child, path + "/" + child, Number(s, "duration", sw, 1.0), Vector3(0, 2.5f, 40));
                gun["components"].push_back(Component("Zephon.Logic.ActionZones.BattleActions.RailGunAction",
                                                      {{"_railGun", Ref(path + "/" + child, c_railgunType)}}));
                // Must come before the gun is moved into the children.
                Tutorial(gun["components"], s, sw, "Railgun");
                children.push_back(std::move(gun));
                actions.push_back(Ref(path + "/" + child, "Zephon.Logic.ActionZones.BattleActions.RailGunAction"));
            } else if (step == "beam") {
                AllowOnly(s, sw, {"type", "duration", "speed", "interval", "area"});
                Json sweeper = BeamSweeper(child, path + "/" + child, s, sw, Vector3(0, 3, 20));
                sweeper["components"].push_back(Component("Zephon.Logic.ActionZones.BattleActions.BeamAction",
                                                          {{"_duration", Round(Duration(s, sw, 3.0))},
                                                           {"_beamWeapon", Ref(path + "/" + child, c_beamType)}}));
                children.push_back(std::move(sweeper));
                actions.push_back(Ref(path + "/" + child, "Zephon.Logic.ActionZones.BattleActions.BeamAction"));
            } else if (step == "fighters") {
                AllowOnly(s, sw, {"type", "patterns"});
                // The rail stands: the patterns wait 18 units ahead, where the ship sees them.
                Json patterns = Patterns(s, sw);
                for (auto& pattern : patterns) pattern["position"] = Json::array({0, 0, 18});
                // No follower and no trigger, unlike an offensive beat: the battle starts the zone
                // when its turn comes.
                children.push_back({{"name", child},
                                    {"components", Json::array({Component(c_offensiveType)})},
                                    {"children", std::move(patterns)}});
                actions.push_back(Ref(path + "/" + child, c_offensiveType));
            } else if (step == "story") {
                AllowOnly(s, sw, {"type", "key"});
                children.push_back({{"name", child},
                                    {"components", Json::array({Component("Zephon.Story.StorySegmentBattleAction"),
                                                                Component("Zephon.Story.StorySegment", {{"_key", StoryKey(s, sw)}})})}});
                actions.push_back(Ref(path + "/" + child, "Zephon.Story.StorySegmentBattleAction"));
            } else if (step == "wait") {
                AllowOnly(s, sw, {"type", "seconds"});
                children.push_back({{"name", child},
                                    {"components", Json::array({Component("Zephon.Logic.ActionZones.BattleActions.WaitAction",
                                                                          {{"_waitTime", Round(Number(s, "seconds", sw))}})})}});
                // Each kind of step ends by adding its own reference, even a wait; a step without
                // one would stand in the scene but never be part of the order.
                actions.push_back(Ref(path + "/" + child, "Zephon.Logic.ActionZones.BattleActions.WaitAction"));
            } else {
                Fail(sw, "unknown step type (defensive, railgun, beam, fighters, story, wait)");
            }
        }
        auto [p, q] = Frame(at, where);
        // The whole battle stands at one point of the rail, so its steps are placed in that frame.
        // The follower marks the moment at which the rail is stopped.
        return {{"name", name},
                {"position", Vec(p)},
                {"rotation", Rot(q)},
                {"components", Json::array({Follower(at, at), Component("Zephon.Logic.Behaviours.Followers.BattleZone",
                                                                        {{"_stopRail", true}, {"_battleActions", std::move(actions)}})})},
                {"children", std::move(children)}};
    }

    // -- the level, its light and its air

    Json LevelObject() {
        Json stories = Json::array();
        Json fields = {{"_bundleName", ""}};
        if (auto it = _d.find("stories"); it != _d.end()) {
            AllowOnly(*it, "stories", {"intro", "exit"});
            // Intro and exit are independent, and a level may have either, both or none. The loop
            // fixes their order in the scene whatever the order in the description.
            for (const char* part : {"intro", "exit"}) {
                if (!it->contains(part)) continue;
                // Compared as a string because part is a char pointer, and comparing it with a
                // literal would compare addresses.
                const std::string object = part == std::string("intro") ? "Intro" : "Exit";
                stories.push_back({{"name", object},
                                   {"components", Json::array({Component("Zephon.Story.StorySegment",
                                                                         {{"_key", Text(*it, part, "stories")}})})}});
                // The path must match the names built below, Level, Stories and then the object.
                fields[part == std::string("intro") ? "_levelIntroStory" : "_levelExitStory"] = "Level/Stories/" + object;
            }
        }
        fields["_indicateLevelProgress"] = true;
        if (auto it = _d.find("levelFields"); it != _d.end()) {
            if (!it->is_object()) Fail("levelFields", "must be an object of the level component's fields");
            // Applied after the fields set above, so a description can override any of them, for
            // example _indicateLevelProgress. The names are passed on unchecked against the
            // component.
            for (auto f = it->begin(); f != it->end(); ++f) fields[f.key()] = Json::parse(f.value().dump());
        }
        Json level = {{"name", "Level"}, {"components", Json::array({Component("Zephon.Logic.Controllers.ZephonLevel", std::move(fields))})}};
        if (!stories.empty()) level["children"] = Json::array({{{"name", "Stories"}, {"children", std::move(stories)}}});
        return level;
    }

    Json Sun(const In& look) {
        // A look without a sun yields an empty object, and the defaults below then light the
        // level. The Sun object is therefore always present.
        const In sun = look.value("sun", In::object());
        AllowOnly(sun, "look.sun", {"color", "intensity", "rotation"});
        const auto rotation = Numbers(sun, "rotation", "look.sun", 3, std::vector<double>{50, -30, 0});
        return {{"name", "Sun"},
                {"rotation", Json::array({Round(rotation[0]), Round(rotation[1]), Round(rotation[2])})},
                {"components", Json::array({Component("Platform.Light",
                                                      {{"type", 1},
                                                       {"color", Col(Numbers(sun, "color", "look.sun", 3, std::vector<double>{1, 0.95, 0.9}))},
                                                       {"intensity", Round(Number(sun, "intensity", "look.sun", 1.1))}})})}};
    }

    Json RenderSettings(const In& look) {
        // The flag follows from the presence of "fog" alone; without it no mode, density or colour
        // is written.
        Json fields = {{"fog", look.contains("fog")}};
        if (look.contains("fog")) {
            // The look is const here, where indexing requires the key to exist; the contains check
            // above guarantees it.
            const In& fog = look["fog"];
            AllowOnly(fog, "look.fog", {"color", "density"});
            fields["fogMode"] = "Exponential";
            // Densities are small numbers, so five decimals are kept: 0.00234 would shrink to
            // 0.002 with the usual three.
            fields["fogDensity"] = Round(Number(fog, "density", "look.fog"), 1e5);
            fields["fogColor"] = Col(Numbers(fog, "color", "look.fog", 3));
        }
        fields["ambientLight"] = Col(Numbers(look, "ambient", "look", 3, std::vector<double>{0.3, 0.3, 0.35}));
        fields["skybox"] = Text(look, "sky", "look", std::string("TestLevel/Sky"));
        return {{"name", "Render Settings"}, {"components", Json::array({Component("Platform.SceneRenderSettings", std::move(fields))})}};
    }

    // Called only when the description has "music", so a level without that key gets no Music
    // object.
    Json Music() {
        return {{"name", "Music"},
                {"components", Json::array({Component("Platform.AudioSource", {{"clip", Text(_d, "music", "")},
                                                                               {"loop", true},
                                                                               {"playOnAwake", true},
                                                                               {"spatialBlend", 0},
                                                                               {"outputMixer", "Audio/MainMixer"},
                                                                               {"outputGroup", "Music"}})})}};
    }

    // These type names are used both to add a component and to refer to it. Sharing one constant
    // keeps the reference and its target in step.
    static constexpr const char* c_railgunType = "Zephon.Logic.Weapons.AntiPlayer.AntiPlayerRailgunWeaponExecutor";
    static constexpr const char* c_defensiveType = "Zephon.Logic.ActionZones.DefensiveAction.DefensiveActionZone";
    static constexpr const char* c_offensiveType = "Zephon.Logic.ActionZones.OffensiveAction.OffensiveActionZone";
    static constexpr const char* c_beamType = "Zephon.Logic.Weapons.AntiPlayer.AntiPlayerBeamWeaponExecutor";
    // Patterns accepts only these spellings, upper and lower case included, and writes the name to
    // the scene unchanged.
    static inline const std::set<std::string> c_shapes = {"HorizontalLine", "VerticalLine", "TriangleUp", "TriangleDown", "Flash",
                                                           "Circle", "LineLeft", "LineRight", "LineUp", "LineDown"};

    // A reference to the caller's parsed JSON, whereas _look is a copy because it may come from a
    // separate file.
    const In& _d;
    In _look;
    std::string _name;
    double _speed = 15.0;
    RailBake::Baked _rail;
    // Length of the baked rail in units, set by BakeRail; the upper limit for beats and the end of
    // each scattering loop.
    double _length = 0.0;
    // Filled by Dynamics and moved into the tree by MainContainer.
    Json _events = Json::array(), _stories = Json::array();
};

}  // namespace

// The parsed description is a local that outlives the Level built from it, as the reference held
// by Level requires. Errors in the text and errors in its content reach the caller as the same
// DescriptionError type.
std::string Compose(const std::string& descriptionText, const LookReader& lookText) {
    In d;
    std::string error;
    if (!Platform::ParseJsonText(descriptionText, d, error)) throw DescriptionError("not valid JSON: " + error);
    return Level(d, lookText).Scene();
}

namespace {
constexpr const char* c_suffix = ".level.json";

// Gives nothing for a path that is missing, not a regular file or cannot be opened; an empty file
// gives an empty text. The error code overload keeps a failed look at the file from throwing.
std::optional<std::string> ReadAll(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode keeps line endings as they are on disk, which the exact comparison in Drift
    // depends on.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (!in) return std::nullopt;
    return s.str();
}
}  // namespace

// The folder is captured by value, so the reader stays valid after the argument is gone. The name
// goes into the path as given; Level has already limited its characters when it calls.
LookReader Looks(const std::filesystem::path& content) {
    return [content](const std::string& name) { return ReadAll(content / "levels" / (name + ".look.json")); };
}

std::vector<std::filesystem::path> Descriptions(const std::filesystem::path& content) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With the error code a missing levels folder gives an empty list instead of an exception.
    // Subfolders are not searched.
    for (std::filesystem::directory_iterator it(content / "levels", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than the suffix, so a file called just ".level.json" is passed
        // over; SceneOf would have no name left for it.
        if (name.size() > std::string_view(c_suffix).size() && name.ends_with(c_suffix)) out.push_back(it->path());
    }
    // Directory order is not specified, so sorting gives the same sequence on each machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Expects a file name that ends with the suffix, as those from Descriptions do, and cuts that many
// characters: intro.level.json leads to scenes/intro.json. The name is taken from the file and not
// from the "level" key inside it.
std::filesystem::path SceneOf(const std::filesystem::path& content, const std::filesystem::path& description) {
    std::string name = description.filename().string();
    name.resize(name.size() - std::string_view(c_suffix).size());
    return content / "scenes" / (name + ".json");
}

// Returns one line per fault, and an empty list when each description composes to its stored
// scene. A fault only skips its own description, so one run shows them all. Nothing is written to
// disk.
std::vector<std::string> Drift(const std::filesystem::path& content) {
    std::vector<std::string> faults;
    for (const auto& description : Descriptions(content)) {
        const std::string where = description.generic_string();
        const auto text = ReadAll(description);
        if (!text) {
            faults.push_back(where + ": cannot be read");
            continue;
        }
        std::string composed;
        try {
            composed = Compose(*text, Looks(content));
        } catch (const DescriptionError& e) {
            faults.push_back(where + ": " + e.what());
            continue;
        }
        const auto scene = SceneOf(content, description);
        // The comparison is of whole texts, so a hand edit to a scene, even of a space, counts as
        // drift, and so does a change in this composer that alters its output.
        const auto stored = ReadAll(scene);
        if (!stored)
            faults.push_back(scene.generic_string() + ": missing; run compose-level on " + where);
        else if (*stored != composed)
            faults.push_back(scene.generic_string() + ": is not what " + where + " composes to; run compose-level");
    }
    return faults;
}

}  // namespace Composer
