#pragma once
// The controllers of a level run that presentation knows: those of the libraries up to it.
// Headers that keep them name them through this one block.

namespace Thornquill::CurveRuntime {
class MainContainer;
class FollowerController;
}  // namespace Thornquill::CurveRuntime
namespace Thornquill::StageCore::ObjectPooling {
class ObjectPool;
}
namespace Zephon::Audio {
class AudioController;
}
namespace Zephon::Graphics {
class GraphicsController;
}
namespace Zephon::Logic::Controllers {
class RailController;
class DifficultyController;
}  // namespace Zephon::Logic::Controllers
