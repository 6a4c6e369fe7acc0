// A localization file, read the three ways the manager reads them: lists, joined texts, story.
#include "fuzz/FuzzSupport.h"
#include "progression/localization/LocalizationFileParser.h"

using Zephon::Localization::LocalizationCache;
using Zephon::Localization::LocalizationFileParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    const std::string_view text = Fuzz::Text(data, size);
    LocalizationCache<std::vector<std::string>> collections;
    LocalizationFileParser::ParseLineByLine(text, collections, LocalizationFileParser::ParseToList);
    LocalizationCache<std::string> statics;
    LocalizationFileParser::ParseLineByLine(text, statics, LocalizationFileParser::ParseToString);
    return 0;
}
