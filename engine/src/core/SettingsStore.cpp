/*
 * Holds the settings as a map in memory, reads it from a plist file on first use and writes it
 * back whole. Typed reads and writes go through ensureLoaded, and a change only sets _dirty until
 * flush or flushInBackground saves it. The background path hands a serialized snapshot to a writer
 * thread, and collectBackgroundWrites later brings the outcome back into _dirty, _readOnlyFallback
 * and _writeCount. Those fields have no lock: the mutex covers just the Writer's own members, so
 * the store's methods belong on one thread.
 */
#include "engine/SettingsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Plist.h"
#include "engine/ServiceSlots.h"

namespace engine {

namespace {

// Any failure of stat counts as absent, not just a missing file; a dangling symbolic link is
// absent too.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Only scalar values answer typed reads; anything else reads as the default.
bool isScalar(const Value* v) {
    // Accepts null, so the getters can pass the result of a lookup straight in.
    return v && (v->getType() == Value::Type::Bool || v->getType() == Value::Type::Int ||
                 v->getType() == Value::Type::Float || v->getType() == Value::Type::String);
}

}  // namespace

// The writer thread and its one job: the newest snapshot asked for (a newer
// one replaces a snapshot not yet started, which it contains). What it
// wrote waits in `results` for the main thread, which it is told of
// through the main-thread queue.
struct SettingsStore::Writer {
    // Owns its path and bytes, so the writer thread does not read the store's map or path while
    // they change.
    struct Job {
        std::string path;
        std::string bytes;
    };
    struct Result {
        bool saved;
        std::string error;
    };

    explicit Writer(MainThreadQueue& mainThread) : queue(mainThread), thread([this] { run(); }) {}
    ~Writer() {
        {
            // Set under the mutex, or run() could test the condition, miss this notify and sleep
            // forever while join() waits.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || job.has_value(); });
            if (!job) return;  // stopping, and a job asked for is written first
            Job next = std::move(*job);
            // A moved-from optional still holds a value; without the reset the loop would take the
            // same job again.
            job.reset();
            // Set in the same locked section that empties `job`, so a waiter cannot find both
            // clear while a write is still to come.
            busy = true;
            // The disk write runs unlocked, which lets flushInBackground leave a newer snapshot
            // meanwhile without blocking on the disk.
            lock.unlock();
            std::string error;
            const bool saved = writeFileAtomically(next.path, next.bytes, error);
            lock.lock();
            busy = false;
            // Stored before the lock is released, so a caller woken through `idle` finds the
            // outcome of the write it waited for.
            results.push_back(Result{saved, std::move(error)});
            idle.notify_all();
            // The posted task takes this mutex in collectBackgroundWrites, so it is not held
            // across the post.
            lock.unlock();
            // The store that asked may be gone by the time this runs: it
            // is looked up again, without starting anything.
            queue.post([] {
                if (SettingsStore* store = services::slots().settingsStore) {
                    // Does not wait, so the main thread is not held up by a later job. If a
                    // waiting call already took the results, this finds an empty list and does
                    // nothing.
                    store->collectBackgroundWrites(false);
                }
            });
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<Job> job;
    bool busy = false;
    bool stopping = false;
    std::vector<Result> results;
    MainThreadQueue& queue;
    std::thread thread;  // last: it starts once the rest is built
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    // A write asked for lands before the store goes. A failure is logged;
    // the listener (the game's, gone by now) is not told.
    _saveStatusListener = nullptr;
    // Waits just for writes already asked for; changes made since the last save request need a
    // flush before the store is destroyed.
    collectBackgroundWrites(true);
}

SettingsStore& SettingsStore::getInstance() {
    return services::lookup(&ServiceSlots::settingsStore);
}

const std::string& SettingsStore::getFilePath() {
    // An empty _path means not chosen yet. The choice is made once and kept, so a later change of
    // the environment variable has no effect until setFilePath is given an empty path. A variable
    // set to nothing counts as unset.
    if (_path.empty()) {
        if (const char* env = std::getenv("ENGINE_SETTINGS_FILE"); env && *env)
            _path = env;
        else
            _path = FileUtils::getInstance().getWritablePath() + "settings.plist";
    }
    return _path;
}

void SettingsStore::ensureLoaded() {
    if (_loaded) return;
    // Set before reading, so a file that fails to load is not tried again, and logged again, on
    // every access. reload() clears it.
    _loaded = true;
    _dirty = false;
    _values.clear();

    const std::string& path = getFilePath();
    if (!pathExists(path)) return;  // first run: nothing saved yet

    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in) contents << in.rdbuf();
    if (!in || in.bad()) {
        // Unreadable is not damaged: leave the file alone so nothing is lost.
        logError("settings %s: cannot read the file (%s); starting empty and not saving over it",
                 path.c_str(), std::strerror(errno));
        _readOnlyFallback = true;
        return;
    }

    std::string error, warning;
    Value value = plist::parseString(contents.str(), error, warning);
    // Valid plist text whose root is, say, an array takes the same path as text that does not
    // parse.
    if (error.empty() && !value.isMap()) error = "the top level is not a dict";
    if (!error.empty()) {
        std::string aside = path + ".damaged-" + std::to_string(Clock::now());
        // Keeps an earlier damaged copy from being replaced by the rename. If
        // settings.plist.damaged-1000 exists and the clock still gives 1000, the next name tried
        // ends in -1000-1, then -1000-2.
        for (int n = 1; pathExists(aside); ++n)
            aside = path + ".damaged-" + std::to_string(Clock::now()) + "-" + std::to_string(n);
        // Once the file is moved the path is free, so _readOnlyFallback stays false and the next
        // save may create a new file.
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            logError("settings %s: %s; moved it to %s and starting empty", path.c_str(),
                     error.c_str(), aside.c_str());
        } else {
            logError(
                "settings %s: %s; could not move it aside (%s); starting empty and not "
                "saving over it",
                path.c_str(), error.c_str(), std::strerror(errno));
            _readOnlyFallback = true;
        }
        return;
    }
    if (!warning.empty())
        logWarning("settings %s: %s; those entries were skipped", path.c_str(), warning.c_str());
    // The value is known to be a map here; on another type the non-const asMap() would replace it
    // with an empty one.
    _values = std::move(value.asMap());
}

// The default covers a missing or non-scalar entry only; other scalars are converted. A stored
// string "0" gives false even when the default is true.
bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const Value* v = _values.find(key);
    return isScalar(v) ? v->asBool() : defaultValue;
}

// Wider numbers are clamped: a stored 5000000000 reads as 2147483647. Text without a leading
// number gives 0, not the default.
int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const Value* v = _values.find(key);
    return isScalar(v) ? v->asInt() : defaultValue;
}

int64_t SettingsStore::getInteger64ForKey(const std::string& key, int64_t defaultValue) {
    ensureLoaded();
    const Value* v = _values.find(key);
    return isScalar(v) ? v->asInt64() : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    ensureLoaded();
    const Value* v = _values.find(key);
    return isScalar(v) ? v->asFloat() : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    ensureLoaded();
    const Value* v = _values.find(key);
    return isScalar(v) ? v->asString() : defaultValue;
}

// Stricter than the other getters, since the whole text must be a number: "12 " gives 12, but
// "12abc" gives nothing, where getIntegerForKey would give 12.
std::optional<double> SettingsStore::getNumberForKey(const std::string& key) {
    ensureLoaded();
    const Value* v = _values.find(key);
    if (!v) return std::nullopt;
    switch (v->getType()) {
        case Value::Type::Bool:
        case Value::Type::Int:
        case Value::Type::Float:
            return v->asDouble();
        case Value::Type::String: {
            // asString() returns a temporary; binding it to this reference keeps it alive, and
            // with it the pointers taken below.
            const std::string& text = v->asString();
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            const double number = std::strtod(begin, &end);
            if (end == begin) return std::nullopt;
            while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
            // Compared with the full size because strtod stops at a zero byte, so text continuing
            // after one is refused too.
            if (static_cast<size_t>(end - begin) != text.size()) return std::nullopt;
            return number;  // out-of-range texts give +-HUGE_VAL, which callers clamp
        }
        default:
            return std::nullopt;
    }
}

// True for entries of any type, so a key holding a map exists here while the typed getters return
// their default.
bool SettingsStore::hasKey(const std::string& key) {
    ensureLoaded();
    return _values.contains(key);
}

// Loads first, as a later load would clear what was set. Setting an equal value leaves the store
// clean and saves a write; equality includes the type, so replacing true with the integer 1 is a
// change.
void SettingsStore::store(const std::string& key, Value value) {
    ensureLoaded();
    Value* existing = _values.find(key);
    if (existing && *existing == value) return;
    _values.set(key, std::move(value));
    _dirty = true;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    store(key, Value(value));
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    store(key, Value(value));
}

void SettingsStore::setInteger64ForKey(const std::string& key, int64_t value) {
    // The cast gives the constructor one argument type, also on platforms where int64_t is long.
    store(key, Value(static_cast<long long>(value)));
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    store(key, Value(value));
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    store(key, Value(value));
}

void SettingsStore::removeKey(const std::string& key) {
    ensureLoaded();
    if (_values.erase(key)) _dirty = true;
}

// Returns true when there is nothing to save, including when no settings were ever loaded. A
// background write that failed sets _dirty again while being collected, so this call retries it.
bool SettingsStore::flush() {
    // A background write still under way lands first, so this one is last.
    collectBackgroundWrites(true);
    if (!_loaded || !_dirty) return true;
    const std::string& path = getFilePath();
    // Blocks saving only while the file is still there; once someone removes it, saving works
    // again.
    if (_readOnlyFallback && pathExists(path)) {
        reportSave(false, "the unreadable file there is kept");
        return false;
    }
    std::string error;
    if (!writeFileAtomically(path, plist::writeString(Value(_values)), error)) {
        reportSave(false, error);
        return false;
    }
    // Cleared after success only, so a failed save leaves the changes pending for the next one.
    _dirty = false;
    _readOnlyFallback = false;
    ++_writeCount;
    reportSave(true, "");
    return true;
}

// Serializes on the calling thread, so later changes do not reach this snapshot; they set _dirty
// again and need another call.
void SettingsStore::flushInBackground() {
    collectBackgroundWrites(false);
    if (!_loaded || !_dirty) return;
    const std::string& path = getFilePath();
    if (_readOnlyFallback && pathExists(path)) {
        reportSave(false, "the unreadable file there is kept");
        return;
    }
    Writer::Job job{path, plist::writeString(Value(_values))};
    // The thread is made at the first background save and then reused.
    if (!_writer) _writer = std::make_unique<Writer>(MainThreadQueue::getInstance());
    {
        std::lock_guard<std::mutex> lock(_writer->mutex);
        _writer->job = std::move(job);
    }
    _writer->wake.notify_one();
    // Clean unless the write fails (collectBackgroundWrites says so).
    _dirty = false;
}

bool SettingsStore::waitForBackgroundWrites() {
    return collectBackgroundWrites(true);
}

// Applies finished writes to the store's state. The result covers the batch taken by this call: a
// failure already collected by the posted task is not returned again, though _dirty still records
// it.
bool SettingsStore::collectBackgroundWrites(bool wait) {
    if (!_writer) return true;
    std::vector<Writer::Result> results;
    {
        std::unique_lock<std::mutex> lock(_writer->mutex);
        // Both conditions are needed: a newer job may be queued while one is being written, and
        // then the first `idle` signal does not end the wait.
        if (wait) _writer->idle.wait(lock, [this] { return !_writer->job && !_writer->busy; });
        // Taken out under the lock and handled after it, so the listener can call back into the
        // store without a deadlock on this mutex.
        results.swap(_writer->results);
    }
    bool allSaved = true;
    for (Writer::Result& result : results) {
        if (result.saved) {
            _readOnlyFallback = false;
            ++_writeCount;
            reportSave(true, "");
        } else {
            // Not on disk: the next save point writes these values again.
            _dirty = true;
            allSaved = false;
            reportSave(false, result.error);
        }
    }
    return allSaved;
}

// _failure holds the last reported reason and is empty while saving works. Three failures in a row
// with one reason give one log line and one listener call; the next success gives one more of
// each. A success with no failure before it is silent.
void SettingsStore::reportSave(bool saved, const std::string& reason) {
    // A folder that stays full fails every save: say it once, and again
    // only when the reason changes or saving works again.
    if (saved) {
        if (_failure.empty()) return;
        _failure.clear();
        logInfo("settings %s: saved again", getFilePath().c_str());
    } else {
        if (reason == _failure) return;
        _failure = reason;
        logError("settings %s: not saved: %s", getFilePath().c_str(), reason.c_str());
    }
    if (_saveStatusListener) _saveStatusListener(saved, reason);
}

void SettingsStore::setSaveStatusListener(SaveStatusListener listener) {
    _saveStatusListener = std::move(listener);
}

void SettingsStore::setFilePath(const std::string& path) {
    // Save what the old file is owed before switching.
    collectBackgroundWrites(true);
    if (_loaded && _dirty) flush();
    // Assigned after the flush, because flush() gets its target from getFilePath().
    _path = path;
    reload();
}

// Waits first so the file read includes the newest background write. Changes not yet saved are
// dropped, since ensureLoaded clears the map and _dirty.
void SettingsStore::reload() {
    collectBackgroundWrites(true);
    _loaded = false;
    _readOnlyFallback = false;
    ensureLoaded();
}

// Loads first; otherwise the next read would bring the file's values back. The file itself changes
// at the next save.
void SettingsStore::clear() {
    ensureLoaded();
    if (!_values.empty()) _dirty = true;
    _values.clear();
}

}  // namespace engine
