#pragma once
// The key-value settings store: typed values with defaults, kept in memory
// and written to one plist file by flush(). Missing keys read as the given
// default (0, false or "" when none is given).
//
// The file lives in FileUtils' writable path as "settings.plist" unless
// setFilePath() names another, or the environment variable
// ENGINE_SETTINGS_FILE does. Writes are atomic. A file that cannot be
// parsed is renamed to "<file>.damaged-<unix time>", logged, and the store
// starts empty.

#include <string>

#include "engine/Value.h"

namespace engine {

class SettingsStore {
public:
    static SettingsStore& getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    /// Writes the file if anything changed since the last flush. Returns
    /// false when the write failed (the old file is then still intact).
    bool flush();

    /// Switches to another file and reloads from it (tests, --data-dir).
    void setFilePath(const std::string& path);
    const std::string& getFilePath();
    /// Drops the in-memory state and reads the file again.
    void reload();
    /// Empties the store in memory (the file changes at the next flush).
    void clear();

private:
    SettingsStore() = default;
    void ensureLoaded();

    bool _loaded = false;
    bool _dirty = false;
    std::string _path;
    ValueMap _values;
};

}  // namespace engine
