#pragma once
// Stories as a player meets them: each part as it stood when typed out, or the story tapped
// away (one tap skips the part being told) through the same input the game reads. Free of the
// test framework, so that benchmark programs get past a level's intro the same way.
#include <string>
#include <vector>

#include "level/story/StoryCanvas.h"
#include "level/story/StoryController.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "tests/support/ActiveObjects.h"

namespace StoryTelling {

// The level's story canvas, or nothing before the level has built it.
inline Zephon::Story::StoryCanvas* Canvas() {
    auto* story = ActiveObjects::First<Zephon::Logic::Controllers::StoryController>();
    return story ? story->Canvas() : nullptr;
}

inline bool Playing() {
    auto* canvas = Canvas();
    return canvas && canvas->IsPlaying();
}

// Steps until a story plays, for at most the given seconds; true when one does.
inline bool WaitForStory(Platform::Testing::World& w, float seconds = 1.0f) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !Playing(); ++i) w.Step();
    return Playing();
}

// Taps the middle of the screen until the playing story is over; the taps it took (0 when none
// played), or -1 when it still plays after the given number.
inline int TapThroughStory(Platform::Testing::World& w, int maxTaps = 10) {
    int taps = 0;
    for (; Playing() && taps < maxTaps; ++taps) w.Tap(Platform::Vector2(0.5f, 0.5f));
    return Playing() ? -1 : taps;
}

// The warp-in's tunnel end after its story, with the story's 0.1-second polling and a margin.
constexpr float c_afterIntroStory = 1.4f + 0.1f + 0.2f;

// Runs a freshly loaded level's built-in intro to its end, its story tapped away; true when a
// story was told and skipped. Without a story the intro is its plain 3-second wait.
inline bool PlayIntro(Platform::Testing::World& w) {
    constexpr float c_wait = 1.0f;
    if (!WaitForStory(w, c_wait)) {
        w.StepSeconds(3.0f + c_afterIntroStory - 0.1f - c_wait);
        return false;
    }
    const bool skipped = TapThroughStory(w) > 0;
    w.StepSeconds(c_afterIntroStory);
    return skipped;
}

// Each part the canvas told, as its text stood when complete: waits up to a second for a story
// to begin, then runs until it ends.
inline std::vector<std::string> ToldParts(Platform::Testing::World& w, Zephon::Story::StoryCanvas* canvas,
                                          float limit = 120.0f) {
    std::vector<std::string> told;
    if (!canvas) return told;
    for (int i = 0; i < 60 && !canvas->IsPlaying(); ++i) w.Step();
    std::string current;
    for (float t = 0.0f; canvas->IsPlaying() && t < limit; t += 1.0f / 60.0f) {
        w.Step();
        const std::string text = canvas->TextComponent()->GetText();
        if (text.compare(0, current.size(), current) != 0 || text.empty()) {
            if (!current.empty()) told.push_back(current);
            current.clear();
        }
        if (!text.empty()) current = text;
    }
    if (!current.empty()) told.push_back(current);
    return told;
}

}  // namespace StoryTelling
