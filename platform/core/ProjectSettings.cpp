/*
 * Holds the project-wide tables of layers, tags, layer collisions, axes and buttons in one shared
 * state, and fills them from a content pack's project.json. Load first restores the defaults, then
 * hands either the parsed file or the built-in text to Apply, which adds to the tables entry by
 * entry. A file that cannot be used as a whole is replaced by the built-in settings, while a bad
 * entry in a usable file costs only that entry. The accessors return references to the live
 * tables, so a caller's edits take effect directly.
 */
#include "platform/core/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/Resources.h"

namespace Platform {

namespace {
struct ProjectState {
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
    // Row a has bit b set when layers a and b collide; the matrix is kept symmetric.
    std::array<uint32_t, 32> collide;
    std::vector<ProjectSettings::Axis> axes;
    std::vector<ProjectSettings::Button> buttons;
    ProjectState() { Defaults(); }
    // Also serves as the reset, so it must set or clear each table; a new one left out here would
    // keep its old content across loads.
    void Defaults() {
        layers = {};
        layers[0] = "Default";
        layers[1] = "TransparentFX";
        layers[2] = "Ignore Raycast";
        layers[4] = "Water";
        layers[5] = "UI";
        tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
        // All bits set: every pair collides until SetLayersCollide clears it.
        collide.fill(0xFFFFFFFFu);
        axes.clear();
        buttons.clear();
    }
};
ProjectState& S() {
    static ProjectState s;
    return s;
}
}  // namespace

void ProjectSettings::Reset() { S().Defaults(); }
VELKORIA_PROCESS_STATE("Platform.ProjectSettings", &ProjectSettings::Reset);
std::array<std::string, 32>& ProjectSettings::LayerNames() { return S().layers; }
std::vector<std::string>& ProjectSettings::Tags() { return S().tags; }
bool ProjectSettings::IsKnownTag(std::string_view tag) {
    auto& t = S().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}
bool ProjectSettings::LayersCollide(int a, int b) {
    // Out-of-range layers collide with nothing, and the test keeps the index and the shift valid.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (S().collide[a] >> b) & 1u;
}
void ProjectSettings::SetLayersCollide(int a, int b, bool c) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto& m = S().collide;
    // Both rows are written so that LayersCollide gives the same answer for (a, b) and (b, a).
    if (c) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}
std::vector<ProjectSettings::Axis>& ProjectSettings::Axes() { return S().axes; }
std::vector<ProjectSettings::Button>& ProjectSettings::Buttons() { return S().buttons; }

namespace {

// The layers, collisions, tags, axes and buttons the game plays with, for a content pack whose
// project file is missing or broken: without them nothing collides right and no key works.
constexpr const char* c_builtIn = R"({
  "layers": {
    "Default": 0, "TransparentFX": 1, "Ignore Raycast": 2, "Water": 4, "UI": 5,
    "Destroyable": 8, "DestroyableNoCollide": 9, "Collectable": 10, "NearObjects": 11,
    "FarObjects": 12, "ShootableNearObjects": 13, "ShootableFarObjects": 14, "Player": 15
  },
  "ignoreCollisions": [
    ["DestroyableNoCollide", "DestroyableNoCollide"], ["DestroyableNoCollide", "Collectable"],
    ["Collectable", "Collectable"]
  ],
  "tags": ["MainCamera", "Player"],
  "axes": [
    {"name": "Horizontal", "positive": "right", "negative": "left"},
    {"name": "Vertical", "positive": "up", "negative": "down"},
    {"name": "MoveX", "positive": "right", "negative": "left"},
    {"name": "MoveX", "positive": "d", "negative": "a"},
    {"name": "MoveY", "positive": "up", "negative": "down"},
    {"name": "MoveY", "positive": "w", "negative": "s"},
    {"name": "MoveJoyX"},
    {"name": "MoveJoyY"},
    {"name": "Fire", "positive": "mouse 0"},
    {"name": "Fire", "positive": "joystick button 0"}
  ],
  "buttons": [
    {"name": "Submit", "key": "return"},
    {"name": "Cancel", "key": "escape"},
    {"name": "Pause", "key": "escape"},
    {"name": "Pause", "key": "p"},
    {"name": "Fire", "key": "joystick button 0"},
    {"name": "Fire", "key": "mouse 0"}
  ]
})";

}  // namespace

const char* ProjectSettings::BuiltIn() { return c_builtIn; }

void ProjectSettings::Load(const std::string& contentPath) {
    // Start from the defaults, since Apply only adds: without this a second load would append its
    // axes and buttons to those of the first.
    S().Defaults();
    std::string file = contentPath + "/project.json";
    nlohmann::json doc;
    std::string text;
    std::string problem;
    // Each test needs the one before it to have passed, and the first failure supplies the wording
    // for the log.
    if (!ReadFile(file, text)) problem = "is missing";
    else if (!ParseJsonText(text, doc, problem)) problem = "is not valid (" + problem + ")";
    else if (!doc.is_object()) problem = "is not a JSON object";
    if (!problem.empty()) {
        Debug::LogError(file + " " + problem + "; the built-in layers, axes and buttons are used");
        // The built-in text takes the same path as a file. This parse throws on malformed text, so
        // edits to the constant must keep it valid JSON.
        Apply(nlohmann::json::parse(c_builtIn), "the built-in project settings");
        return;
    }
    // A usable file is not topped up from the built-in text: if it has no "axes", there are no
    // axes.
    Apply(doc, file);
}

// The sections are read in a fixed order because the collision pairs look up names that the layers
// section has just set.
void ProjectSettings::Apply(const nlohmann::json& doc, const std::string& file) {
    if (auto it = doc.find("layers"); it != doc.end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            // Stays -1 for a value that is not an integer, so text, fractions and numbers out of
            // range all end in the same error below.
            long long idx = -1;
            if (l.value().is_number_integer()) idx = l.value().get<long long>();
            if (idx < 0 || idx >= 32) {
                Debug::LogError(file + ": layer '" + l.key() + "' needs a number from 0 to 31");
                continue;
            }
            // Replaces the name in that slot only; slots the file does not mention keep their
            // defaults.
            S().layers[static_cast<size_t>(idx)] = l.key();
        }
    }
    if (auto it = doc.find("tags"); it != doc.end() && it->is_array())
        for (auto& t : *it)
            if (t.is_string() && !IsKnownTag(t.get<std::string>())) S().tags.push_back(t.get<std::string>());
    // The layer collision matrix: every pair of layers collides unless listed here.
    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        if (!it->is_array()) Debug::LogError(file + ": 'ignoreCollisions' must be a list of layer name pairs");
        else
            for (auto& pair : *it) {
                // The size and both kinds are checked before the names are read, because get would
                // throw on a value that is not text.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    Debug::LogError(file + ": 'ignoreCollisions' entry " + pair.dump() + " is not a pair of layer names");
                    continue;
                }
                // With the built-in layers, "DestroyableNoCollide" and "Collectable" become 9 and
                // 10, so bit 10 of row 9 and bit 9 of row 10 are cleared.
                int a = LayerMask::NameToLayer(pair[0].get<std::string>());
                int b = LayerMask::NameToLayer(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    // When both names are unknown, only the first is reported.
                    Debug::LogError(file + ": 'ignoreCollisions' names the unknown layer '" +
                                    pair[a < 0 ? 0 : 1].get<std::string>() + "'");
                    continue;
                }
                SetLayersCollide(a, b, false);
            }
    }
    // json::value would throw on a key of another kind; a bad entry is reported and skipped.
    auto readText = [&](const nlohmann::json& entry, const char* key, std::string& out) {
        auto it = entry.find(key);
        // A missing key counts as success and leaves the field as it was, which is how an axis
        // such as "MoveJoyX" can be listed with a name alone.
        if (it == entry.end()) return true;
        if (!it->is_string()) {
            Debug::LogError(file + ": '" + key + "' must be text");
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (auto it = doc.find("axes"); it != doc.end() && it->is_array())
        for (auto& a : *it) {
            Axis axis;
            // Reading stops at the first field of the wrong kind, so an entry logs at most one
            // error and is then dropped whole.
            if (a.is_object() && readText(a, "name", axis.name) && readText(a, "positive", axis.positiveKey) &&
                readText(a, "negative", axis.negativeKey))
                S().axes.push_back(std::move(axis));
        }
    // Names may repeat, and each entry is kept in file order: "Pause" is listed once for escape
    // and once for p.
    if (auto it = doc.find("buttons"); it != doc.end() && it->is_array())
        for (auto& b : *it) {
            Button button;
            if (b.is_object() && readText(b, "name", button.name) && readText(b, "key", button.key))
                S().buttons.push_back(std::move(button));
        }
}

}  // namespace Platform
