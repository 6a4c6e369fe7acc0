#pragma once
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace Platform {

// Plays back input from a JSON-lines file, one frame per non-blank line:
//   {"touches": [{"id": 0, "position": [512, 300], "phase": "Moved"}],
//    "mouse": [100, 80], "buttons": [0], "keys": ["w", "space"], "axes": {"Horizontal": 0.5}}
// Every member is optional; "buttons" and "keys" list what is held in that frame. Touch deltas
// are taken from the same finger in the line before. After the last line nothing is held.
class ReplayInputSource final : public InputSource {
public:
    // Logs an error and keeps no frames when the file cannot be read; a malformed line is
    // logged with its number and plays as a frame without input.
    bool Load(const std::string& path);
    void LoadText(const std::string& text, const std::string& sourceName = "replay");

    int FrameCount() const { return static_cast<int>(_frames.size()); }
    int Position() const { return _next; }
    bool Finished() const { return _next >= FrameCount(); }

    void Fill(InputFrame& frame) override;

private:
    std::vector<InputFrame> _frames;
    int _next = 0;
};

}  // namespace Platform
