/*
 * Appends in a fresh open per call, so earlier lines survive; if the file can't be opened, the
 * line is dropped silently.
 */
#include "platform/services/JsonLines.h"

#include <fstream>

#include "platform/runtime/Application.h"

namespace Platform::Services {

void AppendJsonLine(const std::string& fileName, const nlohmann::json& line) {
    std::ofstream out(Application::PersistentDataPath() + "/" + fileName, std::ios::app);
    if (out) out << line.dump() << "\n";
}

}  // namespace Platform::Services
