#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace Platform::Services {

enum class ProductType { Consumable, NonConsumable, Subscription };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    double localizedPrice = 0.0;
};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

class Product {
public:
    ProductDefinition definition;
    ProductMetadata metadata;
    bool hasMetadata = true;
    bool availableToPurchase = true;
    // The store's id of the purchase being delivered; empty when none was delivered.
    std::string transactionID;
};

class ProductCollection {
public:
    Product* WithID(const std::string& id);
    std::vector<Product*> All();
    std::vector<std::unique_ptr<Product>> items;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual ProductCollection& Products() = 0;
    virtual void InitiatePurchase(Product* product) = 0;
    void InitiatePurchase(const std::string& id) { InitiatePurchase(Products().WithID(id)); }
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

struct PurchaseEventArgs {
    Product* purchasedProduct = nullptr;
};

// Implemented by the game's purchase manager; called on the main thread between frames.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(Product* product, PurchaseFailureReason reason) = 0;
};

class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type) {
        products.push_back(ProductDefinition{id, type});
        return *this;
    }
    std::vector<ProductDefinition> products;
};

// Stand-in for the in-app purchase service. Its behaviour comes from services.json
// ("purchasing": {"initialize": "success" or a failure reason name, "delaySeconds": 0.2,
// "products": {"<id>": {"price": "0,99 €", "title": ..., "description": ..., "currency": "EUR",
// "amount": 0.99, "available": true, "metadata": true}}, "purchaseOutcome": "success" or a reason})
// and from tests. Every purchase carries a transaction id of its own. A purchase answered as
// pending stays with the store, kept in "purchasing_pending.json" in the data folder, and is
// delivered again after the next successful initialisation, as a real store does.
class Purchasing {
public:
    static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);

    // Scripting.
    static void SetInitializeOutcome(bool succeeds, InitializationFailureReason reason = InitializationFailureReason::PurchasingUnavailable);
    static void SetDelay(float realSeconds);
    static void SetProduct(const std::string& id, ProductMetadata metadata, bool available = true, bool hasMetadata = true);
    static void RemoveProduct(const std::string& id);
    static void QueuePurchaseOutcome(bool succeeds, PurchaseFailureReason reason = PurchaseFailureReason::Unknown);
    // A purchase that completes without a request of this run (finished after a restart), under
    // a new transaction id or, to deliver one again, a given one. Returns the id.
    static std::string ReportLatePurchase(const std::string& id, const std::string& transactionId = "");
    // The transaction id of the last purchase delivered; empty before any.
    static std::string LastTransactionId();
    static int PurchaseRequests();
    static std::vector<std::string> RequestedIds();
    static IStoreController* Controller();  // after a successful initialisation
    // A window host's player confirms purchases: a request shows a "Simulated store" dialog
    // with the product's title and price, answered by "Buy" or "Cancel" instead of the script.
    // Off at every start (headless runs and tests answer as scripted).
    static void SetInteractive(bool interactive);
    static bool Interactive();
    static void Reset();
};

}  // namespace Platform::Services
