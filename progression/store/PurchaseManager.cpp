/*
 * Runs gem purchases against the platform store and keeps the gem balance, the referral count and
 * recently granted transaction ids in persistent values. Awake registers three consumable packs
 * and starts the store; OnInitialized delivers the controller that the metadata and purchase
 * routines need. PurchaseProduct marks the status Pending, starts the store's flow and polls; the
 * answer comes through ProcessPurchase or OnPurchaseFailed, and AnswerArrived moves the status on
 * so that the routine can finish. The state is static and has no locking, so calls belong on one
 * thread.
 */
#include "progression/store/PurchaseManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceSettings.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveSums.h"
#include "progression/services/MessageQueue.h"

namespace Zephon::MenuLogic::Store {

using Platform::Debug;
using Platform::Wait::RealSeconds;
using namespace Platform::Services;
using Thornquill::StageCore::SaveSystem::IPersistentObject;
using Thornquill::StageCore::SaveSystem::Persistence;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

IStoreController* PurchaseManager::s_storeController = nullptr;
IExtensionProvider* PurchaseManager::s_storeExtensionProvider = nullptr;
std::shared_ptr<IPersistentObject<int>> PurchaseManager::s_gemCount;
std::shared_ptr<IPersistentObject<int>> PurchaseManager::s_referralCount;
std::shared_ptr<IPersistentObject<std::string>> PurchaseManager::s_consumedTransactions;
// Goes from WaitingForPurchase to Pending when a request starts, to Complete when its answer
// arrives, and back when the routine's frame is destroyed. PurchaseProduct refuses to start in the
// other two states, so one request runs at a time.
TransactionStatus PurchaseManager::s_transactionStatus = TransactionStatus::WaitingForPurchase;
bool PurchaseManager::s_isAlreadyAwake = false;

namespace {
constexpr float c_pollSeconds = 0.1f;
// A store delivers a purchase again only until it is answered as complete, so the last few
// granted transactions are enough to recognise a repeat.
constexpr size_t c_keptTransactions = 16;

// Empty lines are dropped, and a last line without a line feed still counts because min turns "not
// found" into the text's size. For "a", feed, "b", feed, the first feed at 1 yields a and start 2,
// the next at 3 yields b and start 4, which ends the loop.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
std::string Text(StaticResources key) { return LocalizationManager::GetStaticText(key); }
}  // namespace

std::string PurchaseManager::c_smallGemPack() { return Config::ApplicationIdentifier() + ".smallgempack"; }
std::string PurchaseManager::c_mediumGemPack() { return Config::ApplicationIdentifier() + ".mediumgempack"; }
std::string PurchaseManager::c_largeGemPack() { return Config::ApplicationIdentifier() + ".largegempack"; }

// Bound on first use, so that spending and earning work before any component has started.
IPersistentObject<int>& PurchaseManager::GemCount() {
    if (!s_gemCount) s_gemCount = Persistence::Load<int>(c_gemCountKey, 10);
    return *s_gemCount;
}

IPersistentObject<int>& PurchaseManager::ReferralCount() {
    if (!s_referralCount) s_referralCount = Persistence::Load<int>(c_referralCountKey, 0);
    return *s_referralCount;
}

// Granted transaction ids, one a line, the latest last.
IPersistentObject<std::string>& PurchaseManager::ConsumedTransactions() {
    if (!s_consumedTransactions)
        s_consumedTransactions = Persistence::Load<std::string>(c_consumedTransactionsKey, std::string());
    return *s_consumedTransactions;
}

// An empty id cannot identify a purchase; treating it as known would refuse purchases that merely
// lack one.
bool PurchaseManager::IsConsumed(const std::string& transactionId) {
    if (transactionId.empty()) return false;
    auto ids = SplitLines(ConsumedTransactions().Value());
    return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

void PurchaseManager::Consume(const std::string& transactionId) {
    // An id that could not be read back as one line would never be recognised.
    if (transactionId.empty() || transactionId.find('\n') != std::string::npos) return;
    auto ids = SplitLines(ConsumedTransactions().Value());
    ids.push_back(transactionId);
    // The oldest ids stand first, so 17 entries lose the first and keep the latest 16. Saving is
    // left to the caller.
    if (ids.size() > c_keptTransactions) ids.erase(ids.begin(), ids.end() - c_keptTransactions);
    std::string text;
    for (auto& id : ids) text += id + "\n";
    ConsumedTransactions().SetValue(text);
}

void PurchaseManager::Awake() {
    if (s_isAlreadyAwake) return;
    s_isAlreadyAwake = true;
    GemCount();
    ReferralCount();
    Debug::Log("Init PurchaseManager");
    // The store gets this component as its listener below, so the object has to outlive the scene
    // it was created in.
    Platform::KeepAcrossSceneLoads(GetSceneObject());
    ConfigurationBuilder builder;
    builder.AddProduct(c_smallGemPack(), ProductType::Consumable)
        .AddProduct(c_mediumGemPack(), ProductType::Consumable)
        .AddProduct(c_largeGemPack(), ProductType::Consumable);
    Purchasing::Initialize(this, builder);
}

bool PurchaseManager::IsInitialized() { return s_storeController && s_storeExtensionProvider; }

int PurchaseManager::GetAvailableGems() { return GemCount().Value(); }

// A cost equal to the balance is allowed: 10 gems pay for 10 and leave 0, while a cost of 11
// returns false and changes nothing.
bool PurchaseManager::UseGems(int gemCost) {
    int balance = GemCount().Value();
    // A negative cost would hand out gems.
    if (gemCost < 0 || balance < gemCost) return false;
    GemCount().SetValue(balance - gemCost);
    Persistence::PersistNow();
    return true;
}

// The sum is formed in 64 bits before it is clamped, since 2147483647 plus 10 would overflow an
// int. Nothing is persisted here: callers do that after their own changes, so a purchase and its
// transaction id are stored together.
void PurchaseManager::AddGems(int gemCount) {
    Debug::Log("Add gems: " + std::to_string(gemCount));
    // A hand-edited balance near the ends of int stays there instead of wrapping.
    GemCount().SetValue(Zephon::Logic::SaveSystem::Detail::ClampToInt(static_cast<int64_t>(GemCount().Value()) + gemCount));
}

int PurchaseManager::AddGemsForReferrals() {
    int referrals = ReferralCount().Value();
    // Pays while fewer than c_maxReferrals referrals are counted, so the last rewarded one raises
    // the count to exactly that limit. Later calls return 0, which tells the caller that no gems
    // were given.
    if (referrals > c_maxReferrals - 1) return 0;
    ReferralCount().SetValue(referrals + 1);
    AddGems(c_gemsPerReferral);
    Persistence::PersistNow();
    return c_gemsPerReferral;
}

Platform::Routine PurchaseManager::GetSmallGemPackMetadata(MetadataAction onMetadataAction) {
    co_await GetMetadataAsync(c_smallGemPack(), std::move(onMetadataAction));
}

Platform::Routine PurchaseManager::GetMediumGemPackMetadata(MetadataAction onMetadataAction) {
    co_await GetMetadataAsync(c_mediumGemPack(), std::move(onMetadataAction));
}

Platform::Routine PurchaseManager::GetLargeGemPackMetadata(MetadataAction onMetadataAction) {
    co_await GetMetadataAsync(c_largeGemPack(), std::move(onMetadataAction));
}

// Takes id by value because the coroutine is suspended between polls and a reference could dangle.
// It waits without a time limit, so the callback does not run if the store never initializes.
Platform::Routine PurchaseManager::GetMetadataAsync(std::string id, MetadataAction onMetadataAction) {
    while (!s_storeController) co_await RealSeconds(c_pollSeconds);
    Product* product = s_storeController->Products().WithID(id);
    ProductMetadata metadata = product && product->hasMetadata ? product->metadata : GetUnknownMetadata();
    if (onMetadataAction) onMetadataAction(metadata);
}

ProductMetadata PurchaseManager::GetUnknownMetadata() { return ProductMetadata{}; }

Platform::Routine PurchaseManager::RequestSmallGemPackPurchase() { co_await PurchaseProduct(c_smallGemPack()); }
Platform::Routine PurchaseManager::RequestMediumGemPackPurchase() { co_await PurchaseProduct(c_mediumGemPack()); }
Platform::Routine PurchaseManager::RequestLargeGemPackPurchase() { co_await PurchaseProduct(c_largeGemPack()); }

Platform::Routine PurchaseManager::PurchaseProduct(std::string id) {
    // A request made while another is under way ends silently; it is not queued.
    if (s_transactionStatus != TransactionStatus::WaitingForPurchase) co_return;
    s_transactionStatus = TransactionStatus::Pending;

    Product* product = nullptr;
    std::string errorCode;
    if (!IsInitialized()) {
        Debug::LogWarning("Cannot request purchase when not initialized");
        errorCode = " Errorcode: 1";
    } else if (!(product = s_storeController->Products().WithID(id))) {
        Debug::LogWarning("Purchasable product " + id + " not found! Can not purchase");
        errorCode = " Errorcode: 2";
    } else if (!product->availableToPurchase) {
        Debug::LogWarning("Purchasable product " + id + " not available for user! Can not purchase");
        errorCode = " Errorcode: 3";
    }
    // These failures return before RequestWaiting exists, so the status has to be freed by hand;
    // otherwise later requests would be ignored at the first check.
    if (!errorCode.empty()) {
        ShowMessageBox(Text(StaticResources::purchasemanager_notavailable_title) + errorCode,
                       Text(StaticResources::purchasemanager_notavailable_message) + ". " +
                           Text(StaticResources::purchasemanager_support_text));
        s_transactionStatus = TransactionStatus::WaitingForPurchase;
        co_return;
    }

    Debug::LogFormat("Purchasing product asychronously: '{0}'", id);
    // Lives in the routine's frame: a routine stopped by a reload or the exit frees the status,
    // answered or not, so the next request is served; an answer that still comes is granted.
    struct RequestWaiting {
        ~RequestWaiting() { s_transactionStatus = TransactionStatus::WaitingForPurchase; }
    } waiting;
    // The guard and the Pending status are in place before this call, so an answer given from
    // inside it is recorded. The loop still waits one poll of 0.1 seconds before it sees Complete.
    s_storeController->InitiatePurchase(product);
    do {
        co_await RealSeconds(c_pollSeconds);
    } while (s_transactionStatus == TransactionStatus::Pending);
}

void PurchaseManager::ShowMessageBox(const std::string& title, const std::string& message) {
    auto popup = MessagePopup::Create(title, message);
    popup->AddButton(Text(StaticResources::ok_button), [] {});
    Zephon::MenuLogic::Alerts::MessageQueue::EnqueueShow(popup);
}

void PurchaseManager::OnInitialized(IStoreController* controller, IExtensionProvider* extensions) {
    bool isNew = controller != s_storeController || extensions != s_storeExtensionProvider;
    Debug::Log(std::string("OnInitialized is new: ") + (isNew ? "True" : "False"));
    s_storeController = controller;
    s_storeExtensionProvider = extensions;
}

// The pointers keep their values: without an earlier success, metadata routines go on waiting and
// purchase requests end with error code 1.
void PurchaseManager::OnInitializeFailed(InitializationFailureReason error) {
    Debug::LogWarning(std::string("Purchasing could not be initialized: ") + ToString(error));
}

// Changes only a pending request. A purchase delivered without one, such as one left over from an
// earlier run, finds WaitingForPurchase; setting Complete then would block further requests, since
// no routine would be there to reset it.
void PurchaseManager::AnswerArrived() {
    if (s_transactionStatus == TransactionStatus::Pending) s_transactionStatus = TransactionStatus::Complete;
}

// Returns whether the product matched, not whether the save succeeded; that goes into saved, which
// is left untouched on a mismatch.
bool PurchaseManager::ProcessPurchaseIfProduct(PurchaseEventArgs& e, const std::string& productId,
                                               const std::function<void()>& onUnlocked, bool& saved) {
    const std::string& id = e.purchasedProduct->definition.id;
    if (id != productId) return false;
    onUnlocked();
    Debug::Log("Processed purchase successfully - unlocked '" + id + "'.");
    // The grant and its transaction id reach storage in one write.
    Consume(e.purchasedProduct->transactionID);
    // Called directly because its result decides whether the store may be told Complete.
    saved = Platform::Preferences::Save();
    AnswerArrived();
    return true;
}

// Tells the store whether the purchase is finished. If a save fails, the balance and the id stay
// in memory: a repeat in this run is recognised and only saves again, while after a restart with
// neither stored the purchase is granted anew.
PurchaseProcessingResult PurchaseManager::ProcessPurchase(PurchaseEventArgs& e) {
    if (!e.purchasedProduct) {
        Debug::LogWarning("Aborting purchase processing - null product");
        AnswerArrived();
        return PurchaseProcessingResult::Complete;
    }
    const std::string& id = e.purchasedProduct->definition.id;
    const std::string& transaction = e.purchasedProduct->transactionID;
    bool saved = true;
    if (IsConsumed(transaction)) {
        Debug::LogWarning("Purchase of '" + id + "' with transaction '" + transaction +
                          "' was granted before; it is not granted again");
        // Complete only once the earlier grant is on storage.
        saved = Platform::Preferences::Save();
    } else {
        // The chain stops at the first matching pack, so one delivery makes at most one grant.
        bool granted =
            ProcessPurchaseIfProduct(e, c_smallGemPack(), [] { AddGems(c_smallGemPackGems); }, saved) ||
            ProcessPurchaseIfProduct(e, c_mediumGemPack(), [] { AddGems(c_mediumGemPackGems); }, saved) ||
            ProcessPurchaseIfProduct(e, c_largeGemPack(), [] { AddGems(c_largeGemPackGems); }, saved);
        if (!granted)
            Debug::LogWarning("Processed purchase: " + id + " - not allowed as a different id was expected");
    }
    if (saved) return PurchaseProcessingResult::Complete;
    // Storage would lose the gems with the next start: the store keeps the purchase and delivers
    // it again, and its transaction id keeps a later delivery from granting twice.
    Debug::LogWarning("Purchase of '" + id + "' could not be saved; it stays pending with the store");
    return PurchaseProcessingResult::Pending;
}

void PurchaseManager::OnPurchaseFailed(Product* product, PurchaseFailureReason reason) {
    std::string id = product ? product->definition.id : std::string();
    if (product && (id == c_smallGemPack() || id == c_mediumGemPack() || id == c_largeGemPack())) {
        std::string reasonName = ToString(reason);
        Debug::LogWarning("Processing purchase for '" + id + "' failed - reason:" + reasonName);
        // A player who cancelled knows the reason, so no message box follows; the log line is
        // still written.
        if (reason != PurchaseFailureReason::UserCancelled)
            ShowMessageBox(Text(StaticResources::purchasemanager_failed_title),
                           Text(StaticResources::purchasemanager_failed_message) + ": \"" + reasonName + "\". " +
                               Text(StaticResources::purchasemanager_support_text));
    } else {
        Debug::LogWarning("Processed failing purchase: " + id + " - id not expected");
    }
    // Reached for a null or unexpected product as well, because a waiting request would otherwise
    // poll on without end.
    AnswerArrived();
}

void PurchaseManager::Reset() {
    s_storeController = nullptr;
    s_storeExtensionProvider = nullptr;
    s_gemCount.reset();
    s_referralCount.reset();
    s_consumedTransactions.reset();
    s_transactionStatus = TransactionStatus::WaitingForPurchase;
    s_isAlreadyAwake = false;
}
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.Store.PurchaseManager", &PurchaseManager::Reset);

}  // namespace Zephon::MenuLogic::Store

VELKORIA_COMPONENT(Zephon::MenuLogic::Store::PurchaseManager);
