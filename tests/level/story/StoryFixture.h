#pragma once
// A story canvas from the real template, segments built in code, and frame stepping that notes
// when things happen on the game clock.
#include <functional>
#include <string>
#include <vector>

#include "level/story/StoryCanvas.h"
#include "level/story/StorySegment.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"

namespace StoryTest {

using Zephon::Story::StoryCanvas;
using Zephon::Story::StorySegment;
using Zephon::Story::StorySegmentPart;
using Zephon::Story::TextPart;

inline TextPart Typed(const char* text, float duration) { return TextPart(std::string(text), duration); }
inline TextPart Pause(float duration) { return TextPart(duration); }

struct StoryWorld {
    Platform::Testing::World world;
    StoryTest::StoryCanvas* canvas = nullptr;

    StoryWorld() {
        world.CreateMainCamera();
        Platform::SceneObject* o =
            Platform::Instantiate(Platform::Resources::Load<Platform::Template>("General/StoryCanvas"));
        canvas = o->GetComponent<StoryCanvas>();
        canvas->Load();
    }

    // A segment of the given parts, without a key.
    StorySegment* Segment(std::vector<StorySegmentPart> parts, const char* name = "Segment") {
        auto* segment = Platform::SceneObject::Create(name)->AddComponent<StorySegment>();
        segment->Parts() = std::move(parts);
        return segment;
    }

    // A voice source whose clip lasts the given seconds.
    Platform::AudioSource* Voice(float seconds) {
        auto* source = Platform::SceneObject::Create("Voice")->AddComponent<Platform::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(Platform::AudioClip::Create("voice", static_cast<int>(seconds * 1000.0f), 1, 1000));
        return source;
    }

    Platform::AudioSource* KeyClick() const {
        return canvas->GetSceneObject()->GetTransform()->Find("KeyClick")->GetSceneObject()
            ->GetComponent<Platform::AudioSource>();
    }
    std::string Text() const { return canvas->TextComponent()->GetText(); }

    // Game seconds from now until the condition first holds after a frame (-1: not within limit).
    float SecondsUntil(const std::function<bool()>& condition, float limit = 20.0f) {
        const float start = Platform::Time::TimeSinceStart();
        while (Platform::Time::TimeSinceStart() - start < limit) {
            world.Step();
            if (condition()) return Platform::Time::TimeSinceStart() - start;
        }
        return -1.0f;
    }
};

// Seen in the first frame at or after the moment.
constexpr float c_frame = 1.0f / 60.0f;
#define EXPECT_AT(measured, expected)                     \
    do {                                                  \
        EXPECT_GE((measured), (expected) - 0.002f);       \
        EXPECT_LE((measured), (expected) + c_frame + 0.002f); \
    } while (0)

}  // namespace StoryTest
