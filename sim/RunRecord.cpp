/*
 * Writes a run to CSV text and reads it back. A file has a line of settings, a line with the
 * moment of ruin, the column header, then one row per sample. The writer, the header and the
 * reader share one column order, so a column added to one must be added to the others, along with
 * the field count and indexes in the reader. The reader checks the parts in that order and gives
 * up at the first that does not fit.
 */
#include "RunRecord.h"

#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

// The settings travel in comment lines above the header, so a run file
// says on its own what it was.
constexpr const char* kSettingsPrefix = "# ";

// An empty field in the middle is kept, but one after a final comma is not: "1,,2" gives three
// fields and "1,2," gives two.
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

// Fifteen fixed columns, then a catch column for each fish kind, then a laser column for each. The
// reader builds the same text to compare with, so a file made with another set of kinds is
// refused.
std::string header() {
    std::string text =
        "minute,gold,experience,level,shots,gold_spent,catches,catch_coin,tasks_completed,"
        "task_gold,laser_shots,lightning_used,net_used,ice_used,dialogs_closed";
    for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
        text += ",catch_" + std::to_string(kind);
    }
    for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
        text += ",laser_catch_" + std::to_string(kind);
    }
    return text;
}

}  // namespace

std::string RunPlan::name() const {
    char text[96];
    // snprintf cuts a name longer than 95 characters instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "fishery%d-%s-seed%ld", fishery, bot.c_str(), seed);
    return text;
}

// Laser catches are already counted in `catches`, so adding laserCatches would count them twice.
long RunSample::totalCatches() const {
    long total = 0;
    for (long count : catches) total += count;
    return total;
}

void writeRunCsv(std::ostream& out, const RunRecord& record) {
    const RunPlan& plan = record.plan;
    // The keys, their order and the single spaces must match the sscanf pattern in readRunCsv. A
    // bot name must not contain a space, since the pattern ends the name there.
    out << kSettingsPrefix << "fishery=" << plan.fishery << " bot=" << plan.bot
        << " seed=" << plan.seed << " gold=" << plan.gold << " level=" << plan.level
        << " cannon=" << plan.cannon << " hours=" << plan.hours << " step=" << plan.step << "\n";
    out << kSettingsPrefix << "ruined_at=";
    if (record.ruinedAt) {
        out << *record.ruinedAt;
    } else {
        out << "never";
    }
    out << "\n" << header() << "\n";
    for (const RunSample& s : record.samples) {
        // The total of catches is written for people and other tools; the reader passes over it
        // and sums the kinds again when asked.
        out << s.minute << ',' << s.gold << ',' << s.experience << ',' << s.level << ',' << s.shots
            << ',' << s.goldSpent << ',' << s.totalCatches() << ',' << s.catchCoin << ','
            << s.tasksCompleted << ',' << s.taskGold << ',' << s.laserShots << ','
            << s.itemsUsed[kMagicLightning] << ',' << s.itemsUsed[kMagicNet] << ','
            << s.itemsUsed[kMagicIce] << ',' << s.dialogsClosed;
        for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
            out << ',' << s.catches[kind];
        }
        for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
            out << ',' << s.laserCatches[kind];
        }
        out << "\n";
    }
}

std::optional<RunRecord> readRunCsv(std::istream& in, std::string& error) {
    RunRecord record;
    std::string line;
    if (!std::getline(in, line) || line.rfind(kSettingsPrefix, 0) != 0) {
        error = "no settings line";
        return std::nullopt;
    }
    // The width of 31 in the pattern leaves one byte for the terminator. A longer name would leave
    // characters over, the seed would not match and the line would be refused.
    char bot[32] = {};
    // sscanf returns how many values it stored; fewer than eight means a key was missing, out of
    // order or without a number.
    if (std::sscanf(line.c_str(),
                    "# fishery=%d bot=%31s seed=%ld gold=%d level=%d cannon=%d hours=%lf step=%lf",
                    &record.plan.fishery, bot, &record.plan.seed, &record.plan.gold,
                    &record.plan.level, &record.plan.cannon, &record.plan.hours,
                    &record.plan.step) != 8) {
        error = "unreadable settings: " + line;
        return std::nullopt;
    }
    record.plan.bot = bot;
    if (!std::getline(in, line) || line.rfind("# ruined_at=", 0) != 0) {
        error = "no ruin line";
        return std::nullopt;
    }
    // 12 is the length of "# ruined_at=", so what remains is the number of seconds or the word
    // never.
    const std::string ruin = line.substr(12);
    if (ruin != "never") record.ruinedAt = std::stod(ruin);
    if (!std::getline(in, line) || line != header()) {
        error = "unexpected header";
        return std::nullopt;
    }
    // The try block is the body of the loop: std::stoi and std::stol throw on text that is no
    // number or is out of range, and the handler turns that into an error quoting the row.
    while (std::getline(in, line)) try {
            if (line.empty()) continue;
            const std::vector<std::string> f = splitCommas(line);
            // Checked before any indexing, so the highest index used below, 14 + 2 *
            // kLastFishType, exists.
            if (f.size() != 15 + 2 * kLastFishType) {
                error = "a row of " + std::to_string(f.size()) + " fields";
                return std::nullopt;
            }
            RunSample s;
            s.minute = std::stoi(f[0]);
            s.gold = std::stoi(f[1]);
            s.experience = std::stoi(f[2]);
            s.level = std::stoi(f[3]);
            s.shots = std::stol(f[4]);
            s.goldSpent = std::stol(f[5]);
            // Field 6, the total of catches, is skipped because totalCatches derives it.
            s.catchCoin = std::stol(f[7]);
            s.tasksCompleted = std::stol(f[8]);
            s.taskGold = std::stol(f[9]);
            s.laserShots = std::stol(f[10]);
            s.itemsUsed[kMagicLightning] = std::stol(f[11]);
            s.itemsUsed[kMagicNet] = std::stol(f[12]);
            s.itemsUsed[kMagicIce] = std::stol(f[13]);
            s.dialogsClosed = std::stol(f[14]);
            // Kinds count from 1, so kind 1 is in field 15, right after the fixed columns, and its
            // laser count is kLastFishType fields further on.
            for (AllFishType kind = kFirstFishType; kind <= kLastFishType; ++kind) {
                s.catches[kind] = std::stol(f[14 + kind]);
                s.laserCatches[kind] = std::stol(f[14 + kLastFishType + kind]);
            }
            record.samples.push_back(s);
        } catch (const std::exception&) {
            error = "unreadable number in: " + line;
            return std::nullopt;
        }
    // A file that ends after its header is accepted and gives a record without samples.
    return record;
}
