/*
 * Builds a small object tree with components that note their object's name when refreshed, then
 * checks which objects a localization refresh reaches and in what order.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "progression/localization/ILocalizedText.h"
#include "progression/localization/LocalizationManager.h"

using namespace Platform;
using Zephon::Localization::ILocalizedText;
using Zephon::Localization::LocalizationManager;

namespace {
// Shared by the labels, so the entries show the order of calls across objects.
std::vector<std::string> g_refreshed;
class Label : public Behaviour, public ILocalizedText {
public:
    void UpdateLocalization() override { g_refreshed.push_back(Name()); }
};
}  // namespace

TEST(LocalizedTextRefresh, ReachesInactiveObjectsParentsFirst) {
    Testing::World w;
    SceneObject* root = SceneObject::Create("Menu");
    root->AddComponent<Label>();
    SceneObject* a = SceneObject::Create("A", root->GetTransform());
    a->AddComponent<Label>();
    SceneObject* hidden = SceneObject::Create("Hidden", a->GetTransform());
    hidden->AddComponent<Label>();
    hidden->SetActive(false);
    SceneObject::Create("B", root->GetTransform())->AddComponent<Label>();
    SceneObject::Create("Elsewhere")->AddComponent<Label>();
    // Drops anything recorded while the tree was built.
    g_refreshed.clear();
    LocalizationManager::RefreshLocalizationTextsFor(root);
    // The walk goes depth first, so Hidden, a child of A, comes before A's sibling B. Elsewhere is
    // missing because it lies outside the given root.
    EXPECT_EQ(g_refreshed, (std::vector<std::string>{"Menu", "A", "Hidden", "B"}));
}
