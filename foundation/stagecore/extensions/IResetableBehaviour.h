#pragma once

namespace Thornquill::StageCore {

// The game's own reset call: back to the start state, made by the object pool on instances it
// takes back and by the level reload.
class IResetableBehaviour {
public:
    virtual ~IResetableBehaviour() = default;
    virtual void OnReset() = 0;
};

}  // namespace Thornquill::StageCore
