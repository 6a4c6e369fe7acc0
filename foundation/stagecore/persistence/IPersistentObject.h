#pragma once

namespace Thornquill::StageCore::SaveSystem {

// A typed value bound to one key of a store.
template <class TValue> class IPersistentObject {
public:
    virtual ~IPersistentObject() = default;
    virtual TValue Value() = 0;
    virtual void SetValue(TValue value) = 0;
    virtual void Delete() = 0;
};

}  // namespace Thornquill::StageCore::SaveSystem
