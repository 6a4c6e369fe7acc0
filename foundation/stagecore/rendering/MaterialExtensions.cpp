/*
 * Copies a material through its copy constructor into a new shared object; a null one raises
 * ArgumentNullException.
 */
#include "foundation/stagecore/rendering/MaterialExtensions.h"

#include "platform/core/Exceptions.h"

namespace Thornquill::StageCore {

Platform::MaterialPtr MaterialExtensions::Clone(const Platform::MaterialPtr& material) {
    if (!material) throw Platform::ArgumentNullException("material");
    return std::make_shared<Platform::Material>(*material);
}

}  // namespace Thornquill::StageCore
