/*
 * Keeps one list of interface text keys and expands it twice, once into an enumeration and once
 * into a table of the same names as strings, so a value and its key cannot drift apart. GetName
 * turns a value into its key by using it as an index into that table. This works because both
 * expansions walk the list in the same order and no enumerator is given a number of its own. A new
 * text is added to the list alone; the enumeration and the table follow.
 */
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace Zephon::Localization {

// Interface texts addressed from code; each enumerator's name is its key in the static file.
#define ZEPHON_STATIC_RESOURCES(X)                                                                  \
    X(collectable_progress) X(sign_out_button) X(sign_in_button) X(saveslot_new)                  \
    X(delete_save_dialog_title) X(delete_save_dialog_content) X(new_game) X(continue_game)        \
    X(ratedialog_title) X(ratedialog_message) X(ratedialog_rateus) X(ratedialog_never)             \
    X(ratedialog_later) X(ratedialog_thanks_title) X(ratedialog_thanks_message)                   \
    X(purchasemanager_failed_title) X(purchasemanager_failed_message)                             \
    X(purchasemanager_support_text) X(purchasemanager_notavailable_title)                         \
    X(purchasemanager_notavailable_message) X(gameservices_failed_title)                          \
    X(gameservices_failed_message) X(gameservices_retry) X(gameservices_ignore)                   \
    X(gameservices_signout_title) X(gameservices_signout_message) X(ok_button) X(yes_button)      \
    X(no_button) X(low_fps_warning_title) X(low_fps_warning_message) X(high_fps_info_title)       \
    X(high_fps_info_message) X(sharing_format) X(sharing_format_ultrahard) X(sharing_pausemenu)   \
    X(sharing_referral) X(sharing_referral_calltoaction) X(completionscreen_text_galaxycenter)    \
    X(completionscreen_text_030) X(completionscreen_text_050) X(completionscreen_text_080)        \
    X(completionscreen_text_090) X(completionscreen_text_099) X(completionscreen_text_100)        \
    X(level_completed) X(travel_cost) X(cinematic_downloading) X(reloadscreen_try)                \
    X(beginnerdialog_title) X(beginnerdialog_message) X(revivalscreen_revive) X(revivalscreen_gem) \
    X(revivalscreen_gems) X(gemsreceived_dialog_congrats_start) X(gemsreceived_dialog_congrats_end) \
    X(gemsreceived_dialog_reason_purchase) X(gemsreceived_dialog_reason_share)                    \
    X(storemenu_smallgempacktext) X(storemenu_mediumgempacktext) X(storemenu_largegempacktext)

// Values run from 0 without gaps: collectable_progress is 0, sign_out_button 1, sign_in_button 2.
// Inserting a key in the middle shifts the numbers after it, so a number kept elsewhere would then
// mean another key.
enum class StaticResources {
#define ZEPHON_STATIC_RESOURCE_ENUMERATOR(name) name,
    ZEPHON_STATIC_RESOURCES(ZEPHON_STATIC_RESOURCE_ENUMERATOR)
#undef ZEPHON_STATIC_RESOURCE_ENUMERATOR
};

// The enumerators' names, in declaration order.
inline constexpr std::array c_staticResourceNames = {
#define ZEPHON_STATIC_RESOURCE_NAME(name) std::string_view(#name),
    ZEPHON_STATIC_RESOURCES(ZEPHON_STATIC_RESOURCE_NAME)
#undef ZEPHON_STATIC_RESOURCE_NAME
};

// The key of an enumerator; empty for a value outside the enumeration.
constexpr std::string_view GetName(StaticResources staticResource) {
    // A negative value becomes a very large size_t here, so the single upper bound below rejects
    // it too.
    const auto index = static_cast<size_t>(staticResource);
    // The table's views point at string literals, so a returned key stays valid for the whole run.
    // new_game, for example, is index 6 and gives "new_game".
    return index < c_staticResourceNames.size() ? c_staticResourceNames[index] : std::string_view();
}

}  // namespace Zephon::Localization
