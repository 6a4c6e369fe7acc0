#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Platform::Services {

// What the native share sheet is asked to show.
struct ShareRequest {
    std::string body;
    std::optional<std::string> filePath;
    std::optional<std::string> url;
    std::string subject;
    std::string mimeType;
    bool showChooser = false;
    std::string chooserTitle;
};

// Stand-in for the phone's share sheet: every request is kept for tests and, on the desktop,
// written as a JSON line to shares.jsonl in the data folder. Nothing is ever reported back:
// whether the player shares or cancels is not observed.
class ShareSheet {
public:
    static void Share(const ShareRequest& request);
    static const std::vector<ShareRequest>& Requests();
    static void Reset();
};

}  // namespace Platform::Services
