#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace Platform::Services {

// Appends one JSON document as a line to the named file in the data folder, where the stand-ins
// leave what they were asked to do for people and end-to-end checks to read.
void AppendJsonLine(const std::string& fileName, const nlohmann::json& line);

}  // namespace Platform::Services
