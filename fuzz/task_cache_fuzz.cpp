// The task cache texts: the condition data text and the flag texts parse
// without harm, and what the model writes reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Value.h"
#include "tasks/OZBitSetUtil.h"
#include "tasks/OZTaskDataModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Condition data: "tcid_value" pieces joined by ",".
    // The first write normalises (ids and values as numbers, a repeated
    // id keeps its last value); from then on a text reads back as written.
    auto rewrite = [](const std::string& in) {
        return OZTaskDataModel::makeConditionCacheString(OZTaskDataModel::convertConditions(in));
    };
    const std::string written = rewrite(rewrite(text));
    coral::fuzz::check(rewrite(written) == written, "a written condition text reads back the same");

    // Flag texts, at a size taken from the input.
    const unsigned flags = size > 0 ? data[0] : 0u;
    OZBitSetUtil bits;
    bits.initWithSizeAndmString(flags, text);
    const std::string flagText = bits.toString();
    coral::fuzz::check(flagText.size() == flags, "one character per flag");
    coral::fuzz::check(flagText.find_first_not_of("01") == std::string::npos,
                       "flag texts hold only 0 and 1");
    OZBitSetUtil copy;
    copy.initWithSizeAndmString(flags, flagText);
    coral::fuzz::check(copy.toString() == flagText, "a flag text reads back the same");
    return 0;
}
