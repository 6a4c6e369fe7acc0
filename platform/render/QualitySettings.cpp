/*
 * Keeps the quality settings of the whole process in one record, read and written through static
 * functions. Each setter checks its range first; a value outside it is logged and the previous one
 * stays.
 */
#include "platform/render/QualitySettings.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
struct Quality {
    int pixelLights = 4;
    AnisotropicFiltering anisotropic = AnisotropicFiltering::Enable;
    int textureLimit = 0;
    int vSync = 1;
};
// A function-local static is built on first use, so the settings can be read even during another
// file's static initialisation.
Quality& Q() {
    static Quality q;
    return q;
}

bool InRange(int value, int low, int high, const char* what) {
    if (value >= low && value <= high) return true;
    Debug::LogError(std::string("QualitySettings.") + what + ": " + std::to_string(value) + " is out of range");
    return false;
}
}  // namespace

int QualitySettings::PixelLightCount() { return Q().pixelLights; }
void QualitySettings::SetPixelLightCount(int count) {
    if (InRange(count, 0, 1 << 20, "pixelLightCount")) Q().pixelLights = count;
}
AnisotropicFiltering QualitySettings::GetAnisotropicFiltering() { return Q().anisotropic; }
void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering mode) {
    // An enum can carry a number none of its names has, so the cast value is checked like the
    // plain integers.
    if (InRange(static_cast<int>(mode), 0, 2, "anisotropicFiltering")) Q().anisotropic = mode;
}
int QualitySettings::MasterTextureLimit() { return Q().textureLimit; }
void QualitySettings::SetMasterTextureLimit(int limit) {
    if (InRange(limit, 0, 3, "masterTextureLimit")) Q().textureLimit = limit;
}
int QualitySettings::VSyncCount() { return Q().vSync; }
void QualitySettings::SetVSyncCount(int count) {
    if (InRange(count, 0, 4, "vSyncCount")) Q().vSync = count;
}
// Assigning a fresh record keeps the defaults in one place, the struct's initialisers.
void QualitySettings::Reset() { Q() = Quality{}; }
VELKORIA_PROCESS_STATE("Platform.QualitySettings", &QualitySettings::Reset);

}  // namespace Platform
