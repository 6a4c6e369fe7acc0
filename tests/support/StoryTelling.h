#pragma once
// The story player of the tests, with the told texts checked against the story file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/localization/LocalizationManager.h"
#include "tests/support/StoryPlayer.h"

namespace StoryTelling {

// The parts of the story sections in the current locale, as ToldParts sees them.
inline std::vector<std::string> StoryParts(const std::vector<std::string>& keys) {
    std::vector<std::string> parts;
    for (const auto& key : keys) {
        EXPECT_TRUE(Zephon::Localization::LocalizationManager::HasStoryText(key)) << key;
        auto segment = Zephon::Localization::LocalizationManager::GetStoryText(key);
        if (!segment) continue;
        for (const auto& part : segment->Parts()) {
            std::string text;
            for (const auto& run : part.TextParts())
                if (run.Text()) text += *run.Text();
            parts.push_back(text);
        }
    }
    return parts;
}

}  // namespace StoryTelling
