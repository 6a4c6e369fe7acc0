#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"

namespace Zephon::Audio {

// Plays a sound a little after the object wakes; the controller is read when the sound is due,
// since objects present at level start wake before the level hands out its controllers.
class PlayAudioOnAwakeDelayed : public Platform::Behaviour, public ::Zephon::Data::IPresentationBehavior {
public:
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;
    void Awake() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::string _soundName;
    float _playInSeconds = 0.5f;
    Platform::Ref<AudioController> _audioController;
};

}  // namespace Zephon::Audio
