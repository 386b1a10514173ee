#pragma once
// The key-value settings store: typed values with defaults, kept in memory
// and written to one plist file by flush(). Missing keys read as the given
// default (0, false or "" when none is given).
//
// The file is the one setFilePath() names; without that call, the one the
// environment variable ENGINE_SETTINGS_FILE names; else "settings.plist" in
// FileUtils' writable path. Writes are atomic. A file that cannot be parsed
// is renamed to "<file>.damaged-<unix time>", logged, and the store starts
// empty. Values of another type than the one asked for are converted
// (a string "12" reads as the integer 12); setting a key to a value of
// another type replaces it. Main thread only.
//
// flushInBackground() is a save point whose result nobody waits for (the
// play screen's periodic saves): the file is written on the store's writer
// thread, from a copy of the values taken at the call. Writes land in the
// order they were asked for: flush(), setFilePath(), reload() and the
// store's end wait for a background write first. A failed background write
// leaves the changes dirty and is reported like any other, on the main
// thread, in the frame after it (through MainThreadQueue) or at the next
// call of the store that waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Value.h"

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    /// For values past the int range (time stamps); reads what
    /// setIntegerForKey wrote as it is.
    int64_t getInteger64ForKey(const std::string& key, int64_t defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);
    /// The stored value as a number, when it is one: a bool, an integer, a
    /// real, or a string that holds nothing but a number (spaces around it
    /// allowed). Empty when the key is missing or holds anything else, so
    /// a caller can tell "0" from "unreadable". Infinities and NaN are
    /// returned as they are.
    std::optional<double> getNumberForKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setInteger64ForKey(const std::string& key, int64_t value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    /// Stores any value as it is (the typed setters above are the usual way).
    void setValueForKey(const std::string& key, Value value) { store(key, std::move(value)); }
    void removeKey(const std::string& key);

    /// Writes the file if anything changed since the last flush. Returns
    /// false when the write failed (the old file is then still intact).
    /// This is a save point: callers that only want their change on disk
    /// eventually keep it in memory and let the next save point write it
    /// (see OZTaskDataModel's periodic write).
    bool flush();
    /// Writes the file on the writer thread if anything changed; returns at
    /// once (see the top of this file).
    void flushInBackground();
    /// Waits until the background write asked for (if any) has landed and
    /// reports it; false when it failed.
    bool waitForBackgroundWrites();
    /// Whether changes wait for a flush.
    bool isDirty() const { return _dirty; }
    /// Files written since start (every successful flush that wrote).
    long writeCount() const { return _writeCount; }

    /// Told when saving starts failing, when the reason changes, and when
    /// it works again (saved true, reason empty) - not on every save. The
    /// same moments are logged once each.
    using SaveStatusListener = std::function<void(bool saved, const std::string& reason)>;
    void setSaveStatusListener(SaveStatusListener listener);

    /// Switches to another file and reloads from it (tests, --data-dir).
    void setFilePath(const std::string& path);
    const std::string& getFilePath();
    /// Drops the in-memory state and reads the file again.
    void reload();
    /// Empties the store in memory (the file changes at the next flush).
    void clear();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

  private:
    friend class EngineServices;
    struct Writer;
    SettingsStore();
    /// Reports the background writes that finished; with `wait`, waits for
    /// the one in flight first. False when one of them failed.
    bool collectBackgroundWrites(bool wait);
    void ensureLoaded();
    void store(const std::string& key, Value value);
    void reportSave(bool saved, const std::string& reason);

    bool _loaded = false;
    bool _dirty = false;
    // Set when a file exists that could not be read or moved aside: it is
    // never overwritten, so whatever it holds can still be recovered.
    bool _readOnlyFallback = false;
    std::string _path;
    ValueMap _values;
    long _writeCount = 0;
    // The reason the last save failed; empty while saving works.
    std::string _failure;
    SaveStatusListener _saveStatusListener;
    std::unique_ptr<Writer> _writer;  // started by the first background write
};

}  // namespace engine
