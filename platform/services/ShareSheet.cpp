/*
 * Records each share request in memory and, on the desktop, also appends it to a log of JSON
 * lines. The list lasts until Reset, which leaves the written lines alone.
 */
#include "platform/services/ShareSheet.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/Application.h"
#include "platform/services/JsonLines.h"

namespace Platform::Services {

namespace {
std::vector<ShareRequest>& Requests_() {
    static std::vector<ShareRequest> r;
    return r;
}
// Keeps an absent value apart from an empty one: no url is written as null, an empty url as "".
nlohmann::json OrNull(const std::optional<std::string>& text) { return text ? nlohmann::json(*text) : nlohmann::json(); }
}  // namespace

void ShareSheet::Share(const ShareRequest& request) {
    // Recorded before the platform check, so Requests shows the request on platforms that write no
    // line.
    Requests_().push_back(request);
    if (Application::Platform() != RuntimePlatform::Desktop) return;
    AppendJsonLine("shares.jsonl", nlohmann::json{{"body", request.body},
                                                  {"filePath", OrNull(request.filePath)},
                                                  {"url", OrNull(request.url)},
                                                  {"subject", request.subject},
                                                  {"mimeType", request.mimeType},
                                                  {"showChooser", request.showChooser},
                                                  {"chooserTitle", request.chooserTitle}});
}

const std::vector<ShareRequest>& ShareSheet::Requests() { return Requests_(); }
void ShareSheet::Reset() { Requests_().clear(); }

}  // namespace Platform::Services
