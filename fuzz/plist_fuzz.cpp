// The property-list reader: any bytes parse or are refused without harm,
// and what parses writes out to text that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Plist.h"
#include "engine/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error, warning;
    const engine::Value value = engine::plist::parseString(text, error, warning);
    if (!error.empty()) {
        coral::fuzz::check(value.isNull(), "a refused document gives null");
        return 0;
    }
    const std::string written = engine::plist::writeString(value);
    std::string error2, warning2;
    const engine::Value again = engine::plist::parseString(written, error2, warning2);
    coral::fuzz::check(error2.empty(), "what the writer wrote reads back");
    coral::fuzz::check(engine::plist::writeString(again) == written,
                       "writing what was read back gives the same text");
    return 0;
}
