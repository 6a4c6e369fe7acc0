#pragma once

namespace Zephon::MenuLogic::Store {

enum class TransactionStatus {
    Pending = 0,            // a purchase was requested and the service has not answered
    Complete = 1,           // the service answered: processed or failed
    WaitingForPurchase = 2  // no purchase running
};

}  // namespace Zephon::MenuLogic::Store
