/*
 * Each report becomes a numbered entry in a list that is mirrored to a plist, and applyPending
 * later credits from a copy of that list. One mutex guards the list, the counter and the path,
 * while an atomic flag tells the main thread whether a look is worthwhile. Progress is kept as one
 * number in the settings, not as a mark on each entry. That works only while the list stays in
 * ascending order of seq, because everything at or below the number counts as applied.
 */
#include "app/PendingCredits.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "app/AdsAndroid.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SettingsStore.h"
#include "engine/Value.h"

namespace {

struct Entry {
    int64_t seq;
    PendingCredits::Kind kind;
    std::string id;
    int count;
};

// Indexed by the value of Kind, so the order must follow the enum. The names are written to disk:
// after a rename, entries stored under the old name would be skipped on loading.
constexpr const char* kKindNames[] = {"product", "91", "wall"};

// The journal as held in memory; `loaded` once it was read from disk.
struct Journal {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    // Starts at 1 because a settings file without the marker reads as 0, and an entry numbered 0
    // would pass for applied.
    int64_t next = 1;
    std::vector<Entry> entries;
};

Journal& journal() {
    static Journal instance;
    return instance;
}

// Set by record, cleared once applyPending has looked: frames pay nothing
// while no credit waits.
std::atomic<bool> g_waiting{true};

// Leaves `kind` untouched when the name is unknown. The bound 3 must grow with kKindNames.
bool kindFromName(const std::string& name, PendingCredits::Kind& kind) {
    for (int i = 0; i < 3; ++i) {
        if (name == kKindNames[i]) {
            kind = static_cast<PendingCredits::Kind>(i);
            return true;
        }
    }
    return false;
}

// Keeps the trailing slash so a file name can be appended directly: "a/b.plist" gives "a/".
// Without a slash the result is empty and the name stays relative.
std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Caller holds the mutex.
void loadLocked(Journal& j) {
    if (j.loaded) return;
    // Set before the file is read, so a missing or unreadable journal is not tried again on every
    // call.
    j.loaded = true;
    j.path =
        folderOf(engine::SettingsStore::getInstance().getFilePath()) + PendingCredits::kFileName;
    j.entries.clear();
    j.next = 1;
    if (!engine::FileUtils::getInstance().isFileExist(j.path)) return;
    const engine::ValueMap root = engine::plist::readDictionary(j.path);
    if (const engine::Value* next = root.find("next"); next && next->isNumber()) {
        j.next = std::max<int64_t>(1, next->asInt64());
    }
    const engine::Value* list = root.find("entries");
    if (!list || !list->isArray()) return;
    for (const engine::Value& item : list->asArray()) {
        if (!item.isMap()) continue;
        const engine::ValueMap& map = item.asMap();
        const engine::Value* seq = map.find("seq");
        const engine::Value* kind = map.find("kind");
        const engine::Value* id = map.find("id");
        const engine::Value* count = map.find("count");
        Entry entry{};
        // The test also fills entry.kind, and its order matters: each pointer is checked before it
        // is used.
        if (!seq || !seq->isNumber() || !kind || !kindFromName(kind->asString(), entry.kind) ||
            !id || !count || !count->isNumber()) {
            engine::logWarning("credits %s: an unreadable entry skipped", j.path.c_str());
            continue;
        }
        entry.seq = seq->asInt64();
        entry.id = id->asString();
        entry.count = count->asInt();
        // Entry numbers outrank the stored "next": with next 3 and an entry numbered 5, the
        // counter becomes 6, so no number is given out twice.
        j.next = std::max(j.next, entry.seq + 1);
        j.entries.push_back(std::move(entry));
    }
}

// Caller holds the mutex.
bool saveLocked(const Journal& j) {
    // The whole list is written anew on each save, together with the counter, so numbering
    // continues even when the list is empty.
    engine::ValueVector list;
    for (const Entry& entry : j.entries) {
        engine::ValueMap map;
        map["seq"] = engine::Value(static_cast<long long>(entry.seq));
        map["kind"] = engine::Value(kKindNames[static_cast<int>(entry.kind)]);
        map["id"] = engine::Value(entry.id);
        map["count"] = engine::Value(entry.count);
        list.emplace_back(std::move(map));
    }
    engine::ValueMap root;
    root["next"] = engine::Value(static_cast<long long>(j.next));
    root["entries"] = engine::Value(std::move(list));
    return engine::plist::writeFile(j.path, engine::Value(std::move(root)));
}

void credit(const Entry& entry) {
    switch (entry.kind) {
        case PendingCredits::Kind::Product:
            AdsAndroid::creditPurchase(entry.id, entry.count);
            break;
        case PendingCredits::Kind::Product91:
            AdsAndroid::creditPurchase91(entry.id, entry.count);
            break;
        case PendingCredits::Kind::OfferWall:
            AdsAndroid::creditOfferWall(entry.count);
            break;
    }
}

}  // namespace

std::string PendingCredits::journalPath() {
    Journal& j = journal();
    // The path is worked out only by loading, so asking for it may read the journal.
    std::lock_guard<std::mutex> lock(j.mutex);
    loadLocked(j);
    return j.path;
}

void PendingCredits::record(Kind kind, const std::string& id, int count) {
    Journal& j = journal();
    {
        std::lock_guard<std::mutex> lock(j.mutex);
        loadLocked(j);
        // The number is taken and the entry appended under one lock, which keeps the list
        // ascending when several threads report at once.
        j.entries.push_back(Entry{j.next++, kind, id, count});
        if (!saveLocked(j)) {
            engine::logError(
                "credits: '%s' x %d could not be journalled; it is applied at the "
                "next frame but lost if the game is killed before",
                id.c_str(), count);
        }
    }
    // Raised only after the entry is in the list. Raised earlier, applyPending could clear it,
    // find nothing and leave the entry without a signal.
    g_waiting.store(true);
}

void PendingCredits::applyPending() {
    // Cleared before the list is copied, so a report that arrives after the copy raises it again
    // for the next frame.
    if (!g_waiting.exchange(false)) return;
    Journal& j = journal();
    std::vector<Entry> due;
    {
        std::lock_guard<std::mutex> lock(j.mutex);
        loadLocked(j);
        // Crediting from a copy keeps the lock free during the settings writes, so a reporting
        // thread does not wait for them.
        due = j.entries;
    }
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int64_t appliedBefore = store.getInteger64ForKey(kAppliedKey, 0);
    int64_t applied = appliedBefore;
    for (const Entry& entry : due) {
        // With 7 stored and entries 6, 7 and 8 due, only 8 is credited.
        if (entry.seq <= applied) continue;  // credited before a kill, not pruned yet
        applied = entry.seq;
        // The marker rides in the credit's own settings write; a refused
        // credit writes nothing, so the marker is flushed here.
        store.setInteger64ForKey(kAppliedKey, applied);
        credit(entry);
        if (store.isDirty() && !store.flush()) {
            engine::logError("credits: the settings could not be saved; entry %lld is kept",
                             static_cast<long long>(entry.seq));
        }
    }
    std::lock_guard<std::mutex> lock(j.mutex);
    // A number the settings already hold must never be handed out again,
    // even when the journal was lost.
    j.next = std::max(j.next, applied + 1);
    // Entries that came meanwhile stay for the next look.
    const size_t before = j.entries.size();
    // Entries added since the copy have higher numbers: if 1 to 3 were applied and 4 came in
    // meanwhile, 4 stays.
    std::erase_if(j.entries, [applied](const Entry& e) { return e.seq <= applied; });
    // The file is rewritten only when something was removed, so an empty look costs no write.
    if (j.entries.size() != before && !saveLocked(j)) {
        // Harmless: the applied entries are skipped by their number.
        engine::logWarning("credits: the journal could not be pruned");
    }
    if (!j.entries.empty()) g_waiting.store(true);
}

void PendingCredits::forgetForTesting() {
    Journal& j = journal();
    std::lock_guard<std::mutex> lock(j.mutex);
    // The file itself is left alone; clearing `loaded` also makes the next load work out the path
    // again.
    j.loaded = false;
    j.entries.clear();
    j.next = 1;
    g_waiting.store(true);
}
