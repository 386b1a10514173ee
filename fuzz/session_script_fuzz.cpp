// The session-script parser: any text parses or is refused with a message
// naming the line, and every accepted command carries usable numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "SessionScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    coral::fuzz::setUp();
    std::string error;
    const auto script = SessionScript::parse(std::string(reinterpret_cast<const char*>(data), size),
                                             "fuzz.script", error);
    if (!script) {
        coral::fuzz::check(error.rfind("fuzz.script:", 0) == 0, "errors name the script");
        return 0;
    }
    for (const ScriptCommand& command : script->commands()) {
        coral::fuzz::check(std::isfinite(command.x) && std::isfinite(command.y),
                           "points are finite");
        coral::fuzz::check(
            command.seconds >= 0.0 && command.seconds <= SessionScript::kMaxWaitSeconds,
            "waits are inside their range");
    }
    return 0;
}
