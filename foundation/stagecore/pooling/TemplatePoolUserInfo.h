#pragma once
#include <string>
#include <utility>

namespace Thornquill::StageCore::ObjectPooling {

// One template a pool user needs, and how many of its instances at the same time.
class SpecificPoolUserInfo {
public:
    // An empty name or a count <= 0 is reported; both values are kept as passed.
    SpecificPoolUserInfo(std::string templateName, int count);

    const std::string& TemplateName() const { return _templateName; }
    void SetTemplateName(std::string templateName) { _templateName = std::move(templateName); }
    int Count() const { return _count; }
    void SetCount(int count) { _count = count; }

private:
    std::string _templateName;
    int _count;
};

}  // namespace Thornquill::StageCore::ObjectPooling
