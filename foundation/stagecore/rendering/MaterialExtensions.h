#pragma once
#include "platform/render/Material.h"

namespace Thornquill::StageCore {

class MaterialExtensions {
public:
    MaterialExtensions() = delete;

    // A new material copied from the given one.
    static Platform::MaterialPtr Clone(const Platform::MaterialPtr& material);
};

}  // namespace Thornquill::StageCore
