#pragma once

namespace Thornquill::StageCore::ObjectPooling::InstanceLoading {

// A component that adapts itself to the current world at level load (materials, colours).
class IInstanceExchange {
public:
    virtual ~IInstanceExchange() = default;
    // Position in the adaptation pass; lower runs first.
    virtual int Queue() const = 0;
    virtual void ExchangeInstances() = 0;
};

}  // namespace Thornquill::StageCore::ObjectPooling::InstanceLoading
