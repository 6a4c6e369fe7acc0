/*
 * Simulates an in-app store that answers its listener later, through ServiceClock, rather than
 * inside the call. Initialize matches the builder's products with the catalogue, hands the
 * listener a controller and then delivers again the purchases left pending in a file. A purchase
 * request takes a scripted or default outcome, or waits for the player's click on the overlay;
 * both end in Answer, which leads to Deliver or OnPurchaseFailed. The state behind S() loads its
 * configuration on first use, and listener and products are looked up afresh when an answer falls
 * due.
 */
#include "platform/services/Purchasing.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/services/Popups.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"

namespace Platform::Services {

const char* ToString(InitializationFailureReason r) {
    switch (r) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

const char* ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// The collection owns its products, so the pointer lasts only until the product is removed or the
// controller replaced.
Product* ProductCollection::WithID(const std::string& id) {
    for (auto& p : items)
        if (p->definition.id == id) return p.get();
    return nullptr;
}

std::vector<Product*> ProductCollection::All() {
    std::vector<Product*> out;
    for (auto& p : items) out.push_back(p.get());
    return out;
}

namespace {

// Compares the text with each value's name in turn, which needs the enum to run without gaps from
// 0 to Unknown as its last value. Text that matches no name gives Unknown.
PurchaseFailureReason ParsePurchaseReason(const std::string& s) {
    for (int i = 0; i <= static_cast<int>(PurchaseFailureReason::Unknown); ++i)
        if (s == ToString(static_cast<PurchaseFailureReason>(i))) return static_cast<PurchaseFailureReason>(i);
    return PurchaseFailureReason::Unknown;
}

struct Outcome {
    bool succeeds;
    PurchaseFailureReason reason;
};

class StoreController;
class StoreOverlay;

struct PurchasingState {
    bool configured = false;
    bool initSucceeds = true;
    InitializationFailureReason initReason = InitializationFailureReason::PurchasingUnavailable;
    float delay = 0.0f;
    std::map<std::string, Product> catalogue;  // what the store offers
    std::deque<Outcome> outcomes;
    Outcome defaultOutcome{true, PurchaseFailureReason::Unknown};
    Ref<IStoreListener> listener;
    IStoreListener* rawListener = nullptr;
    std::unique_ptr<StoreController> controller;
    std::unique_ptr<IExtensionProvider> extensions;
    int requests = 0;
    std::vector<std::string> requestedIds;
    std::string lastTransaction;
    bool interactive = false;
    std::deque<std::string> confirmations;  // product ids waiting for the player, oldest first
    Ref<StoreOverlay> overlay;
};
// Only declared here: its body needs StoreController to be complete, because the state owns one
// through a unique_ptr.
PurchasingState& S();

// Unique across runs, as a store's own ids are: a purchase of an earlier run never shares one.
std::string NewTransactionId() {
    static std::mt19937_64 random{std::random_device{}()};
    char text[32];
    std::snprintf(text, sizeof text, "txn-%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// The store's record of purchases answered as pending: transaction id to product id.
using Unfinished = std::map<std::string, std::string>;

std::string UnfinishedFile() { return Application::PersistentDataPath() + "/purchasing_pending.json"; }

// If the file can't be read or holds no JSON object, nothing counts as pending. Entries whose
// value isn't a string are skipped.
Unfinished ReadUnfinished() {
    Unfinished out;
    nlohmann::json j;
    if (!ReadJsonFile(UnfinishedFile(), j) || !j.is_object()) return out;
    for (auto& [transaction, product] : j.items())
        if (product.is_string()) out[transaction] = product.get<std::string>();
    return out;
}

void WriteUnfinished(const Unfinished& unfinished) {
    if (unfinished.empty()) {
        std::remove(UnfinishedFile().c_str());
        return;
    }
    std::ofstream(UnfinishedFile(), std::ios::trunc) << nlohmann::json(unfinished).dump() << "\n";
}

// Hands one purchase to the listener; one it answers as pending stays with the store.
void Deliver(IStoreListener* listener, Product* product, const std::string& transaction) {
    // Reached from ReportLatePurchase when the controller has no product with that id: the
    // listener gets empty arguments and nothing is recorded.
    if (!product) {
        PurchaseEventArgs none{};
        listener->ProcessPurchase(none);
        return;
    }
    // Set before the call so the listener can read the transaction from the product.
    product->transactionID = transaction;
    S().lastTransaction = transaction;
    PurchaseEventArgs e{product};
    bool pending = listener->ProcessPurchase(e) == PurchaseProcessingResult::Pending;
    Unfinished unfinished = ReadUnfinished();
    bool known = unfinished.count(transaction) > 0;
    // The file changes only when the answer differs from the record: a new pending purchase is
    // added, and a known one now complete is erased. New and complete, or known and still pending,
    // need no write.
    if (pending == known) return;
    if (pending) unfinished[transaction] = product->definition.id;
    else unfinished.erase(transaction);
    WriteUnfinished(unfinished);
}

IStoreListener* Listener() {
    auto& s = S();
    // a listener that is a scene component may have been destroyed since
    if (s.listener.IsSet()) return s.listener.Get();
    return s.rawListener;
}

class StoreController : public IStoreController {
public:
    ProductCollection products;
    ProductCollection& Products() override { return products; }
    void InitiatePurchase(Product* product) override;
};

// The store's answer to one request, given between frames.
void Answer(const std::string& id, Outcome o) {
    IStoreListener* l = Listener();
    if (!l || !S().controller) return;
    // Looked up by id because the product may have been removed since the request. A success
    // without its product becomes a failure: {true, Unknown} then arrives as
    // OnPurchaseFailed(nullptr, Unknown).
    Product* p = S().controller->products.WithID(id);
    if (o.succeeds && p) {
        Deliver(l, p, NewTransactionId());
    } else {
        l->OnPurchaseFailed(p, o.reason);
    }
}

// Draws the oldest request waiting for the player's confirmation. Lives on an object kept
// across scene loads.
class StoreOverlay final : public Behaviour {
public:
    void OnImmediateGui() override {
        auto& s = S();
        if (s.confirmations.empty() || !s.controller) return;
        const std::string id = s.confirmations.front();
        const Product* p = s.controller->products.WithID(id);
        const std::string title = p && !p->metadata.localizedTitle.empty() ? p->metadata.localizedTitle : id;
        const std::string price = p ? p->metadata.localizedPriceString : std::string();
        static const std::string captions[] = {"Buy", "Cancel"};
        const int pressed = DrawDialog("Simulated store", price.empty() ? title : title + "\n" + price, captions);
        if (pressed < 0) return;
        // Removed at the click, so the next pass shows the next request while this answer waits
        // for the clock.
        s.confirmations.pop_front();
        const Outcome o = pressed == 0 ? Outcome{true, PurchaseFailureReason::Unknown}
                                       : Outcome{false, PurchaseFailureReason::UserCancelled};
        ServiceClock::Later(0.0f, [id, o] { Answer(id, o); });
    }
};

void ShowOverlay() {
    auto& s = S();
    if (!s.interactive || s.overlay || !Engine::Current()) return;
    SceneObject* host = SceneObject::Create("Store");
    Object::KeepAcrossSceneLoads(host);
    s.overlay = host->AddComponent<StoreOverlay>();
}

// Each request is counted and its id recorded before any check, a null product as an empty id.
void StoreController::InitiatePurchase(Product* product) {
    auto& s = S();
    ++s.requests;
    std::string id = product ? product->definition.id : std::string();
    s.requestedIds.push_back(id);
    // An available product waits for the player and leaves the scripted outcomes untouched. An
    // unavailable one goes on below and fails without a dialog.
    if (s.interactive && product && product->availableToPurchase) {
        s.confirmations.push_back(id);
        ShowOverlay();
        return;
    }
    Outcome o = s.defaultOutcome;
    if (!s.outcomes.empty()) {
        o = s.outcomes.front();
        s.outcomes.pop_front();
    }
    // Applied after the queue was read, so a request for an unavailable product still uses up a
    // scripted outcome.
    if (!product || !product->availableToPurchase) o = Outcome{false, PurchaseFailureReason::ProductUnavailable};
    ServiceClock::Later(s.delay, [id, o] { Answer(id, o); });
}

class Extensions : public IExtensionProvider {};

PurchasingState& S() {
    static PurchasingState s;
    if (!s.configured) {
        s.configured = true;
        auto cfg = ServiceSettings::Section("purchasing");
        std::string init = ServiceSettings::Text({"purchasing", "initialize"}, "success");
        // Anything but "success" makes initialisation fail; a name not matched below keeps the
        // PurchasingUnavailable default.
        s.initSucceeds = init == "success";
        if (init == "NoProductsAvailable") s.initReason = InitializationFailureReason::NoProductsAvailable;
        else if (init == "AppNotKnown") s.initReason = InitializationFailureReason::AppNotKnown;
        s.delay = ServiceSettings::Number({"purchasing", "delaySeconds"}, 0.0f);
        std::string outcome = ServiceSettings::Text({"purchasing", "purchaseOutcome"}, "success");
        // "success" gives {true, Unknown}, "UserCancelled" gives {false, UserCancelled} and an
        // unrecognised word gives {false, Unknown}.
        s.defaultOutcome = Outcome{outcome == "success", ParsePurchaseReason(outcome)};
        if (auto it = cfg.find("products"); it != cfg.end() && it->is_object()) {
            for (auto p = it->begin(); p != it->end(); ++p) {
                if (!p->is_object()) continue;
                Product prod;
                const std::string& id = p.key();
                prod.definition.id = id;
                prod.metadata.localizedPriceString = ServiceSettings::Text({"purchasing", "products", id, "price"}, "");
                prod.metadata.localizedTitle = ServiceSettings::Text({"purchasing", "products", id, "title"}, "");
                prod.metadata.localizedDescription = ServiceSettings::Text({"purchasing", "products", id, "description"}, "");
                prod.metadata.isoCurrencyCode = ServiceSettings::Text({"purchasing", "products", id, "currency"}, "");
                prod.metadata.localizedPrice = ServiceSettings::Double({"purchasing", "products", id, "amount"}, 0.0);
                prod.availableToPurchase = ServiceSettings::Bool({"purchasing", "products", id, "available"}, true);
                prod.hasMetadata = ServiceSettings::Bool({"purchasing", "products", id, "metadata"}, true);
                s.catalogue[p.key()] = prod;
            }
        }
    }
    return s;
}

}  // namespace

void Purchasing::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    auto& s = S();
    s.listener = Ref<IStoreListener>(listener);
    s.rawListener = listener;
    // A Ref that is unset or refers to nothing is cleared, which makes Listener() use the raw
    // pointer. Such a listener must stay alive while answers are due, as nothing here can detect
    // its end.
    if (!s.listener.IsSet() || !s.listener) s.listener.Reset();
    // Copied because the builder may be gone when the delayed step runs.
    auto defs = builder.products;
    ServiceClock::Later(s.delay, [defs] {
        auto& st = S();
        IStoreListener* l = Listener();
        if (!l) return;
        if (!st.initSucceeds) {
            l->OnInitializeFailed(st.initReason);
            return;
        }
        auto controller = std::make_unique<StoreController>();
        for (auto& d : defs) {
            auto it = st.catalogue.find(d.id);
            if (it == st.catalogue.end()) continue;  // the store does not know it
            // The controller gets its own copy, with the type from the builder and the rest from
            // the catalogue.
            auto p = std::make_unique<Product>(it->second);
            p->definition.type = d.type;
            controller->products.items.push_back(std::move(p));
        }
        // Stored before the listener hears of it, because Answer and the redelivery below find
        // products through S(). An earlier controller is destroyed here, which invalidates
        // pointers to it and its products.
        st.controller = std::move(controller);
        if (!st.extensions) st.extensions = std::make_unique<Extensions>();
        l->OnInitialized(st.controller.get(), st.extensions.get());
        // Iterates over a copy read from the file, so Deliver may rewrite the file meanwhile.
        // Listener and controller are fetched again each time, as ProcessPurchase may have
        // replaced them. Purchases of products not offered now stay in the file for a later start.
        for (auto& [transaction, productId] : ReadUnfinished()) {
            IStoreListener* now = Listener();
            if (!now || !S().controller) return;
            if (Product* p = S().controller->products.WithID(productId)) Deliver(now, p, transaction);
        }
    });
}

// The delayed step reads these values, so a change still affects an Initialize under way. The
// reason matters only on failure.
void Purchasing::SetInitializeOutcome(bool succeeds, InitializationFailureReason reason) {
    S().initSucceeds = succeeds;
    S().initReason = reason;
}
// Applies to calls made afterwards; answers already scheduled keep their delay.
void Purchasing::SetDelay(float realSeconds) { S().delay = realSeconds; }

void Purchasing::SetProduct(const std::string& id, ProductMetadata metadata, bool available, bool hasMetadata) {
    Product p;
    p.definition.id = id;
    p.metadata = std::move(metadata);
    p.availableToPurchase = available;
    p.hasMetadata = hasMetadata;
    S().catalogue[id] = p;
    if (S().controller) {
        // Assigning in place keeps Product pointers held by the listener valid.
        if (Product* live = S().controller->products.WithID(id)) *live = p;
        else S().controller->products.items.push_back(std::make_unique<Product>(p));
    }
}

// Destroys the live product too, so pointers to it become invalid; a scheduled answer looks it up
// by id and finds none.
void Purchasing::RemoveProduct(const std::string& id) {
    S().catalogue.erase(id);
    if (S().controller) {
        auto& items = S().controller->products.items;
        items.erase(std::remove_if(items.begin(), items.end(), [&](auto& p) { return p->definition.id == id; }),
                    items.end());
    }
}

void Purchasing::QueuePurchaseOutcome(bool succeeds, PurchaseFailureReason reason) {
    S().outcomes.push_back(Outcome{succeeds, reason});
}

// Delivers a purchase that no request started. The transaction id is returned at once, while
// delivery comes later and is dropped if there is no listener or controller by then.
std::string Purchasing::ReportLatePurchase(const std::string& id, const std::string& transactionId) {
    std::string transaction = transactionId.empty() ? NewTransactionId() : transactionId;
    ServiceClock::Later(0.0f, [id, transaction] {
        IStoreListener* l = Listener();
        if (!l || !S().controller) return;
        Deliver(l, S().controller->products.WithID(id), transaction);
    });
    return transaction;
}

std::string Purchasing::LastTransactionId() { return S().lastTransaction; }

int Purchasing::PurchaseRequests() { return S().requests; }
std::vector<std::string> Purchasing::RequestedIds() { return S().requestedIds; }
IStoreController* Purchasing::Controller() { return S().controller.get(); }

void Purchasing::SetInteractive(bool interactive) { S().interactive = interactive; }

bool Purchasing::Interactive() { return S().interactive; }
// Also clears the configured flag, so the next use of S() reads the configuration again. The file
// of pending purchases is left in place.
void Purchasing::Reset() { S() = PurchasingState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.Purchasing", &Purchasing::Reset);

}  // namespace Platform::Services
