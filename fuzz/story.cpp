// The story text: sections of lines cut into text runs, markup and pauses.
#include "fuzz/FuzzSupport.h"
#include "progression/localization/StoryParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    auto story = Zephon::Localization::Story::StoryParser::ParseStory(Fuzz::Text(data, size));
    (void)story;
    return 0;
}
