#pragma once
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"

namespace Zephon::Graphics {

// On a level's canvas: the interface camera below the main camera draws it.
class LevelCanvasBehaviour : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void Awake() override { SetCamera(); }
    void OnReset() override { SetCamera(); }
    void SetCamera();
};

}  // namespace Zephon::Graphics
