#pragma once
#include <memory>

namespace Platform {
class SceneObject;
}
namespace Zephon::Data {
class ZephonScriptContainer;
}

namespace Zephon::VideoEditor::Scene {

// What the video editor shows and plays: the interface, texts, checkpoints, music and sounds
// (immersive mode), the ship, its collisions and the collectibles.
class VideoEditorSceneControl {
public:
    void Load(std::shared_ptr<const ::Zephon::Data::ZephonScriptContainer> container) { _scriptContainer = std::move(container); }
    void EnableBorderParticles(bool enable);
    void FreeFlightMode() { EnableBorderParticles(false); }
    void OrbitalMode() { EnableBorderParticles(true); }
    bool IsPlayerEnabled() const;
    void EnablePlayer(bool enable);
    void SwitchPlayer() { EnablePlayer(!IsPlayerEnabled()); }
    bool AreCollectiblesEnabled() const;
    void EnableCollectibles(bool enable);
    void EnableCollisions(bool enable);
    void SwitchCollisionsAndCollectibles();
    void SwitchImmersiveMode();
    bool IsImmersive() const { return _immersiveMode; }
    void Restart();

private:
    Platform::SceneObject* Ship() const;
    Platform::SceneObject* LevelRoot() const;

    bool _immersiveMode = true;
    std::shared_ptr<const ::Zephon::Data::ZephonScriptContainer> _scriptContainer;
};

}  // namespace Zephon::VideoEditor::Scene
