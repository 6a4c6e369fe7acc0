#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Material.h"
#include "presentation/galaxy/ColorManager.h"
#include "presentation/galaxy/Galaxy.h"

namespace Spirane::Scripts::Galaxy {

// The rotating galaxy of the map: a density-wave model drawn through a particle system, one
// particle per body.
class ParticleGalaxy : public Platform::Behaviour {
public:
    // Stars drawn at the given graphics fidelity (0..1).
    static int StarCountForFidelity(float fidelity);
    // Glow size of an H2 pair whose two bodies are distance parsec apart.
    static float H2GlowSize(float distance);

    void Fields(Platform::FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

    const DenseWave::Galaxy* GetGalaxy() const { return _galaxy.get(); }
    const DenseWave::ColorManager* GetColorManager() const { return _colorManager.get(); }
    int TotalParticles() const { return _totalParticles; }

private:
    void Init();

    Platform::Ref<Platform::ParticleSystem> _ps;
    std::vector<Platform::Particle> _particles;
    std::unique_ptr<DenseWave::Galaxy> _galaxy;
    std::unique_ptr<DenseWave::ColorManager> _colorManager;
    Platform::MaterialPtr _starMaterial;
    int _rotationSpeed = 500000;  // simulated years per second
    float _graphicsFidelity = 0;
    int _totalParticles = 0;
};

}  // namespace Spirane::Scripts::Galaxy
