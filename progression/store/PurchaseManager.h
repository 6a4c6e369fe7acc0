#pragma once
#include <functional>
#include <memory>
#include <string>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "platform/core/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/services/Purchasing.h"
#include "progression/store/TransactionStatus.h"

namespace Zephon::MenuLogic::Store {

// The gem balance, the referral rewards and the three consumable gem packs. Price and purchase
// requests are routines for the static routine host that poll on real time, so they go on while
// the game's time scale is 0. The first component of a run sets up the purchase service and is
// its listener; it lives across scene loads. Main thread only.
class PurchaseManager : public Platform::Behaviour, public Platform::Services::IStoreListener {
public:
    using MetadataAction = std::function<void(const Platform::Services::ProductMetadata&)>;

    static std::string c_smallGemPack();
    static constexpr int c_smallGemPackGems = 10;
    static std::string c_mediumGemPack();
    static constexpr int c_mediumGemPackGems = 50;
    static std::string c_largeGemPack();
    static constexpr int c_largeGemPackGems = 500;
    static constexpr int c_gemsPerReferral = 2;
    static constexpr int c_maxReferrals = 5;

    static constexpr const char* c_gemCountKey = "PurchaseManager.GemCount";
    static constexpr const char* c_referralCountKey = "PurchaseManager.ReferalCount";
    // The ids of the last purchases granted, so that a purchase delivered again is not granted twice.
    static constexpr const char* c_consumedTransactionsKey = "PurchaseManager.ConsumedTransactions";

    void Awake() override;

    static bool IsInitialized();
    static int GetAvailableGems();
    // Spends and flushes when the balance suffices; otherwise, or for a negative cost, false and
    // nothing changes.
    static bool UseGems(int gemCost);
    // Written through; the caller flushes. The balance saturates at the ends of int.
    static void AddGems(int gemCount);
    // The gems granted for one shared invite: 2 for each of the first five, then 0.
    static int AddGemsForReferrals();

    static Platform::Routine GetSmallGemPackMetadata(MetadataAction onMetadataAction);
    static Platform::Routine GetMediumGemPackMetadata(MetadataAction onMetadataAction);
    static Platform::Routine GetLargeGemPackMetadata(MetadataAction onMetadataAction);
    static Platform::Routine GetMetadataAsync(std::string id, MetadataAction onMetadataAction);
    static Platform::Services::ProductMetadata GetUnknownMetadata();

    static Platform::Routine RequestSmallGemPackPurchase();
    static Platform::Routine RequestMediumGemPackPurchase();
    static Platform::Routine RequestLargeGemPackPurchase();
    static Platform::Routine PurchaseProduct(std::string id);

    static void ShowMessageBox(const std::string& title, const std::string& message);

    static TransactionStatus Status() { return s_transactionStatus; }

    // The purchase service's listener.
    void OnInitialized(Platform::Services::IStoreController* controller,
                       Platform::Services::IExtensionProvider* extensions) override;
    void OnInitializeFailed(Platform::Services::InitializationFailureReason error) override;
    // Complete, or pending when the grant could not be saved (the store delivers it again). A
    // transaction granted before is not granted again.
    Platform::Services::PurchaseProcessingResult ProcessPurchase(Platform::Services::PurchaseEventArgs& e) override;
    void OnPurchaseFailed(Platform::Services::Product* product, Platform::Services::PurchaseFailureReason reason) override;

    // Engine and test side: forgets the service objects, the bound values and the status.
    static void Reset();

private:
    // `saved`: whether the grant reached storage.
    static bool ProcessPurchaseIfProduct(Platform::Services::PurchaseEventArgs& e, const std::string& productId,
                                         const std::function<void()>& onUnlocked, bool& saved);
    static bool IsConsumed(const std::string& transactionId);
    static void Consume(const std::string& transactionId);
    // The service has answered the running request.
    static void AnswerArrived();
    static Thornquill::StageCore::SaveSystem::IPersistentObject<int>& GemCount();
    static Thornquill::StageCore::SaveSystem::IPersistentObject<int>& ReferralCount();
    static Thornquill::StageCore::SaveSystem::IPersistentObject<std::string>& ConsumedTransactions();

    static Platform::Services::IStoreController* s_storeController;
    static Platform::Services::IExtensionProvider* s_storeExtensionProvider;
    static std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<int>> s_gemCount;
    static std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<int>> s_referralCount;
    static std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<std::string>> s_consumedTransactions;
    static TransactionStatus s_transactionStatus;
    static bool s_isAlreadyAwake;
};

}  // namespace Zephon::MenuLogic::Store
