/*
 * Turns text with one JSON object per line into a list of input frames and hands them out one per
 * Fill call. Load reads the file and passes its text to LoadText, which runs each non-blank line
 * through ParseFrame together with the frame stored before it, the source of touch deltas and of a
 * mouse position the line leaves out. A malformed line travels as an exception and is caught per
 * line, so it costs one frame and not the whole replay. _next is the read position in _frames, and
 * loading resets both.
 */
#include "platform/input/ReplayInputSource.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/scene/JsonValues.h"

namespace Platform {

namespace {
using nlohmann::json;

// Both numbers are read into locals first, so out keeps its old value when either one fails.
bool ReadVector2(const json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2) return false;
    float x = 0.0f, y = 0.0f;
    if (!ReadFloat(j[0], x) || !ReadFloat(j[1], y)) return false;
    out = Vector2(x, y);
    return true;
}

// Names must match exactly, including case; out is written only on a match.
bool ReadPhase(const json& j, TouchPhase& out) {
    static const std::pair<const char*, TouchPhase> c_phases[] = {{"Began", TouchPhase::Began},
                                                                 {"Moved", TouchPhase::Moved},
                                                                 {"Stationary", TouchPhase::Stationary},
                                                                 {"Ended", TouchPhase::Ended},
                                                                 {"Canceled", TouchPhase::Canceled}};
    if (!j.is_string()) return false;
    for (auto& [name, phase] : c_phases)
        if (j.get<std::string>() == name) {
            out = phase;
            return true;
        }
    return false;
}

// Throws std::runtime_error with the reason for a malformed frame.
InputFrame ParseFrame(const json& j, const InputFrame* before) {
    auto fail = [](const std::string& why) { throw std::runtime_error(why); };
    if (!j.is_object()) fail("a frame is a JSON object");
    InputFrame f;
    if (auto it = j.find("touches"); it != j.end()) {
        if (!it->is_array()) fail("\"touches\" is not a list");
        for (auto& t : *it) {
            Touch touch;
            if (!t.is_object()) fail("a touch is not an object");
            if (auto id = t.find("id"); id != t.end()) {
                if (!ReadInteger(*id, touch.fingerId)) fail("a touch id is not a whole number");
            }
            if (!t.contains("position") || !ReadVector2(t["position"], touch.position)) fail("a touch needs a position [x, y]");
            if (!t.contains("phase") || !ReadPhase(t["phase"], touch.phase)) fail("a touch needs a phase");
            // A finger that just began has no earlier position to measure from. For the others,
            // going from [500, 300] to [512, 300] gives a delta of (12, 0); a finger missing from
            // the line before keeps the initial delta.
            if (before && touch.phase != TouchPhase::Began)
                for (auto& p : before->touches)
                    if (p.fingerId == touch.fingerId) touch.deltaPosition = touch.position - p.position;
            f.touches.push_back(touch);
        }
    }
    // The mouse carries over from the line before when left out, while touches, buttons, keys and
    // axes start empty on each line.
    if (auto it = j.find("mouse"); it != j.end() && !ReadVector2(*it, f.mousePosition)) fail("\"mouse\" is not [x, y]");
    else if (it == j.end() && before) f.mousePosition = before->mousePosition;
    if (auto it = j.find("buttons"); it != j.end()) {
        if (!it->is_array()) fail("\"buttons\" is not a list");
        for (auto& b : *it) {
            int button = -1;
            if (!ReadInteger(b, button) || button < 0 || button > 2) fail("a mouse button is 0, 1 or 2");
            // Only held is set here; a line says nothing about press or release edges.
            f.mouseButtons[static_cast<size_t>(button)].held = true;
        }
    }
    if (auto it = j.find("keys"); it != j.end()) {
        if (!it->is_array()) fail("\"keys\" is not a list");
        for (auto& k : *it) {
            // A key that is not a string takes the same error path as an unknown name.
            auto key = k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
            if (!key) fail("unknown key " + k.dump());
            f.Key(*key).held = true;
        }
    }
    if (auto it = j.find("axes"); it != j.end()) {
        if (!it->is_object()) fail("\"axes\" is not an object");
        for (auto a = it->begin(); a != it->end(); ++a) {
            float value = 0.0f;
            if (!ReadFloat(a.value(), value)) fail("axis " + a.key() + " is not a number");
            f.axes.emplace_back(a.key(), value);
        }
    }
    return f;
}
}  // namespace

// True means the file was read, even if some of its lines were malformed.
bool ReplayInputSource::Load(const std::string& path) {
    // A folder opens like a file here but reads as nothing; it is not a replay either.
    std::error_code ec;
    std::ifstream in;
    // The error_code overload reports a missing path as false instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        // A failed load also drops the frames of an earlier one, so Finished() is true at once.
        _frames.clear();
        _next = 0;
        Debug::LogError("ReplayInputSource: cannot read " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(ss.str(), path);
    return true;
}

void ReplayInputSource::LoadText(const std::string& text, const std::string& sourceName) {
    _frames.clear();
    _next = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Blank lines are skipped but already counted, so logged numbers match the file. The \r
        // covers files with CRLF line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const InputFrame* before = _frames.empty() ? nullptr : &_frames.back();
        try {
            json doc;
            std::string error;
            if (!ParseJsonText(line, doc, error)) throw std::runtime_error(error);
            // ParseFrame finishes before push_back can move the storage, so the pointer is still
            // valid while it is read.
            _frames.push_back(ParseFrame(doc, before));
        } catch (const std::exception& e) {
            Debug::LogError(sourceName + ":" + std::to_string(number) + ": malformed input frame: " + e.what());
            // An empty frame takes the place of the bad line to keep later lines on their own
            // frame.
            _frames.emplace_back();
            // The earlier frame is reached by index because emplace_back may have moved the
            // vector's elements.
            if (before) _frames.back().mousePosition = _frames[_frames.size() - 2].mousePosition;
        }
    }
}

// Once the replay has finished, the frame is left as the caller passed it.
void ReplayInputSource::Fill(InputFrame& frame) {
    if (Finished()) return;
    const InputFrame& f = _frames[static_cast<size_t>(_next++)];
    frame.touches = f.touches;
    frame.mousePosition = f.mousePosition;
    frame.mouseButtons = f.mouseButtons;
    frame.keys = f.keys;
    frame.axes = f.axes;
}

}  // namespace Platform
