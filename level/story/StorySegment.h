#pragma once
#include <functional>
#include <string>
#include <vector>

#include "level/story/AbstractStoryCinematic.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/localization/ILocalizedText.h"
#include "progression/localization/TextPart.h"

namespace Zephon::Story {

// Called once when a segment has been told to its end (never when it is stopped or displaced).
using StoryCompleteDelegate = std::function<void()>;

// One screen of a segment: its text runs come from the story file, the rest is set in the scene.
class StorySegmentPart {
public:
    StorySegmentPart() = default;
    explicit StorySegmentPart(std::vector<TextPart> textParts, Platform::AudioSource* audio = nullptr,
                              Platform::Transform* zoomTarget = nullptr, AbstractStoryCinematic* cinematic = nullptr)
        : _textParts(std::move(textParts)), _audio(audio), _zoomTarget(zoomTarget), _cinematic(cinematic) {}

    const std::vector<TextPart>& TextParts() const { return _textParts; }
    void SetTextParts(std::vector<TextPart> textParts) { _textParts = std::move(textParts); }
    // The voice recording, or nothing.
    Platform::AudioSource* Audio() const { return _audio.Get(); }
    // What the camera turns to in a level, or nothing.
    Platform::Transform* ZoomTarget() const { return _zoomTarget.Get(); }
    AbstractStoryCinematic* Cinematic() const { return _cinematic.Get(); }

    // The text runs are not stored: they follow the locale.
    void Fields(Platform::FieldVisitor& v) {
        v("_audio", _audio);
        v("_zoomTarget", _zoomTarget);
        v("_cinematic", _cinematic);
    }

private:
    std::vector<TextPart> _textParts;
    Platform::Ref<Platform::AudioSource> _audio;
    Platform::Ref<Platform::Transform> _zoomTarget;
    Platform::Ref<AbstractStoryCinematic> _cinematic;
};

// A keyed sequence of parts; the key names its section in the story file.
class StorySegment : public Platform::Behaviour, public ::Zephon::Localization::ILocalizedText {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override { UpdateLocalization(); }

    const std::string& Key() const { return _key; }
    void SetKey(std::string key) { _key = std::move(key); }
    const std::vector<StorySegmentPart>& Parts() const { return _parts; }
    std::vector<StorySegmentPart>& Parts() { return _parts; }

    // Takes the key's text runs of the current locale into the parts, one localized line per
    // part; parts set in the scene keep their voice, zoom target and cinematic, and parts beyond
    // the localized lines keep what they had.
    void UpdateLocalization() override;

private:
    std::string _key;
    std::vector<StorySegmentPart> _parts;
};

}  // namespace Zephon::Story
