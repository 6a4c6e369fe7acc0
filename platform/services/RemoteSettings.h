#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Platform::Services {

// Stand-in for the remote settings service: an update event and float look-ups. Values come
// from services.json ("remoteSettings": {"deliverOnStart": true, "delaySeconds": 0.5,
// "values": {"NormalSpeedFactor": 1.1}}) or from a test's Deliver.
class RemoteSettings {
public:
    static Event<>& Updated();
    static float GetFloat(std::string_view key, float defaultValue);
    static bool HasKey(std::string_view key);
    // Replaces every value and raises Updated on the main thread between frames.
    static void Deliver(std::map<std::string, float> values);
    // The configured delivery, once per run, when something subscribes (called by the stand-in).
    static void StartConfiguredDelivery();
    static void Reset();
};

}  // namespace Platform::Services
