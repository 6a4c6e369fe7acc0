/*
 * Expands the achievement list twice, into one identifier lookup per name and into the array of
 * names, so both follow the same list.
 */
#include "progression/services/Achievement.h"

#include "platform/services/ServiceSettings.h"

namespace Zephon::MenuLogic::Achievements {

// The spelled name is the configuration key, so renaming an entry needs the same change there.
#define ZEPHON_ACHIEVEMENT_ID(name) \
    std::string Achievement::name() { return Platform::Services::Config::AchievementId(#name); }
ZEPHON_ACHIEVEMENTS(ZEPHON_ACHIEVEMENT_ID)
#undef ZEPHON_ACHIEVEMENT_ID

const std::array<std::string_view, 26>& Achievement::Names() {
#define ZEPHON_ACHIEVEMENT_NAME(name) #name,
    static const std::array<std::string_view, 26> names = {ZEPHON_ACHIEVEMENTS(ZEPHON_ACHIEVEMENT_NAME)};
#undef ZEPHON_ACHIEVEMENT_NAME
    return names;
}

}  // namespace Zephon::MenuLogic::Achievements
