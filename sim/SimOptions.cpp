/*
 * Turns the command line into a SimOptions, starting from its defaults and overwriting what the
 * arguments name. Small parsers check number, list and range together, so a value is converted to
 * its narrower type only after it is known to fit. Parsing stops at the first bad argument with a
 * message in `error` and no options. An option given twice keeps its last value.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "Bot.h"

// The ranges and defaults quoted here are plain text; a change to the limits in parseSimOptions or
// to the defaults in SimOptions has to be repeated here.
const char* const kSimUsage =
    "Usage: coral-sim [options]\n"
    "  --fishery LIST      fisheries to play, e.g. 1,2 or 1-4 (default 1)\n"
    "  --bot LIST          fixed, cheapest, greedy, items or all (default fixed)\n"
    "  --seeds LIST        seeds, e.g. 1-16 or 3,7 (default 1)\n"
    "  --gold N            starting gold (default 300, a new player's)\n"
    "  --level N           starting level 1..40 (default 1)\n"
    "  --cannon N          the fixed bot's cannon 1..12 (default 5; the nearest open one below)\n"
    "  --hours H           game hours per run (default 2)\n"
    "  --step S            frame length in game seconds (default 0.05, the play update)\n"
    "  --levels LIST       levels whose reaching time is summarized (default 5,10,15,20,25)\n"
    "  --jobs N            runs played at once, one process each (default 1)\n"
    "  --shard I/N         play only runs I, I+N, I+2N... of the sweep (I from 1 to N);\n"
    "                      the runs land in OUT/runs, then --report-only joins them\n"
    "  --out DIR           output folder (default sim-out)\n"
    "  --report-only       summary, charts and page from the run files already in OUT\n"
    "  --resources DIR     the built game resources\n"
    "  --help              show this text\n";

namespace {

// `value` is overwritten even when the result is false, so callers may use it only after true.
bool parseLong(const std::string& text, long low, long high, long& value) {
    // strtol would read empty text as 0 and stop at the terminator, which looks like success.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters, as in "12x".
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool parseDouble(const std::string& text, double low, double high, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The range also turns away what strtod accepts beyond plain numbers: infinity is above
    // `high`, and NaN fails both comparisons.
    return *end == '\0' && value >= low && value <= high;
}

// "1,3-5" → 1 3 4 5, each within low..high; at most 10000 values.
bool parseList(const std::string& text, long low, long high, std::vector<long>& values) {
    values.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        // The search starts at the second character so that a leading minus stays part of the
        // number: "-3" is read as one value and then refused by the range, not split into a span.
        const size_t dash = part.find('-', 1);
        long first = 0;
        long last = 0;
        if (dash == std::string::npos) {
            if (!parseLong(part, low, high, first)) return false;
            last = first;
        } else if (!parseLong(part.substr(0, dash), low, high, first) ||
                   !parseLong(part.substr(dash + 1), low, high, last) || last < first) {
            return false;
        }
        // The span is added before the values are, so a huge range is refused without filling
        // memory. "1-10000" alone passes with a span of 9999; after one earlier value it does not.
        if (last - first >= 10000 || values.size() + (last - first) >= 10000) return false;
        for (long v = first; v <= last; ++v) values.push_back(v);
    }
    // Empty text yields no parts and ends here as a failure. An empty part between commas already
    // failed in parseLong, while a single comma at the end is tolerated.
    return !values.empty();
}

}  // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    SimOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value, whatever it looks like, and moves `i` past it so
        // the loop does not read it as an option. `arg` stays bound to the option itself, so later
        // messages still name it.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "missing value for " + arg;
                return false;
            }
            into = args[++i];
            return true;
        };
        auto bad = [&](const std::string& v) {
            error = "bad value for " + arg + ": '" + v + "'";
            return std::nullopt;
        };
        std::string v;
        std::vector<long> list;
        long number = 0;
        // Options without a value have to be tested before the call to value() below, which would
        // swallow the argument after them. Help does not end the parsing, so a bad argument after
        // it is still an error.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--report-only") {
            options.reportOnly = true;
        } else if (!value(v)) {
            return std::nullopt;
        } else if (arg == "--fishery") {
            if (!parseList(v, 1, 4, list)) return bad(v);
            options.fisheries.assign(list.begin(), list.end());
        } else if (arg == "--bot") {
            // The names given replace the default bot instead of joining it.
            options.bots.clear();
            std::stringstream in(v);
            std::string name;
            while (std::getline(in, name, ',')) {
                if (name == "all") {
                    // Names are not made unique: "all,fixed" lists fixed twice.
                    for (const std::string& b : botNames()) options.bots.push_back(b);
                } else if (makeBot(name)) {
                    // The bot made by the test above is dropped at once; it only shows that the
                    // name is known, so a misspelt one fails here and not in the middle of a
                    // sweep.
                    options.bots.push_back(name);
                } else {
                    return bad(v);
                }
            }
            if (options.bots.empty()) return bad(v);
        } else if (arg == "--seeds") {
            if (!parseList(v, 0, 1L << 30, list)) return bad(v);
            options.seeds = list;
        } else if (arg == "--levels") {
            if (!parseList(v, 1, 40, list)) return bad(v);
            options.levels.assign(list.begin(), list.end());
        } else if (arg == "--gold") {
            // The upper limit stays below 2147483647, the largest 32-bit int, so the cast keeps
            // the value.
            if (!parseLong(v, 0, 2000000000, number)) return bad(v);
            options.gold = static_cast<int>(number);
        } else if (arg == "--level") {
            if (!parseLong(v, 1, 40, number)) return bad(v);
            options.level = static_cast<int>(number);
        } else if (arg == "--cannon") {
            if (!parseLong(v, kFirstGun, kLastGun, number)) return bad(v);
            options.cannon = static_cast<int>(number);
        } else if (arg == "--hours") {
            // The lower limit is one game minute, the interval at which a run takes its samples.
            if (!parseDouble(v, 1.0 / 60.0, 1000.0, options.hours)) return bad(v);
        } else if (arg == "--step") {
            if (!parseDouble(v, 0.001, 0.05, options.step)) return bad(v);
        } else if (arg == "--jobs") {
            if (!parseLong(v, 1, 256, number)) return bad(v);
            options.jobs = static_cast<int>(number);
        } else if (arg == "--shard") {
            // The count after the slash is parsed first because it is the upper limit for the
            // index: "3/4" passes and "5/4" does not. Without a slash the first test ends the
            // condition before any substr call.
            const size_t slash = v.find('/');
            long index = 0;
            long count = 0;
            if (slash == std::string::npos || !parseLong(v.substr(slash + 1), 1, 100000, count) ||
                !parseLong(v.substr(0, slash), 1, count, index)) {
                return bad(v);
            }
            options.shard = static_cast<int>(index);
            options.shards = static_cast<int>(count);
        } else if (arg == "--out") {
            options.out = v;
        } else if (arg == "--resources") {
            options.resources = v;
        } else {
            // By now the argument after the unknown option has been consumed as its value, which
            // does not matter because parsing ends here.
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}
