#pragma once
// Where resources are read from and where user data is written.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();

    /// Resource folders searched in order for relative names (the first
    /// one that holds the file wins). Absolute names are used as they are.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    /// The full path of a resource, or "" when no search path holds it.
    /// The resource folders are taken not to change while the game runs: the
    /// answer for a relative name, or for a path inside a search path, found
    /// or not, is kept until the search paths change, a file is written with
    /// writeFileAtomically, or forgetLookups() is called. Other paths (user
    /// data) are looked up every time. Thread-safe.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    /// Drops the kept answers (after files were added to or removed from a
    /// resource folder behind the engine's back).
    void forgetLookups();
    /// The same, when `path` lies in a resource folder (a file was written there).
    void forgetLookupsOf(const std::string& path);
    /// Changes whenever the kept answers are dropped, so what callers derive
    /// from resource files can be kept under the same rule.
    unsigned lookupGeneration() const { return _lookupGeneration.load(); }
    /// Whole file contents; nullopt (and no log line) when unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    /// The per-user data folder, created on first use: the override if one
    /// was set, else $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
    /// Always ends with '/'.
    std::string getWritablePath();
    void setWritablePath(const std::string& path);
    void setAppName(const std::string& name) { _appName = name; }

    /// Whether `name` is looked up under the rule above: a relative name
    /// while search paths are set, or a path inside one of them.
    bool isInResourceFolders(const std::string& name) const;

  private:
    std::string lookUp(const std::string& name) const;

    std::vector<std::string> _searchPaths;
    mutable std::mutex _lookupMutex;
    mutable std::unordered_map<std::string, std::string> _lookups;
    std::atomic<unsigned> _lookupGeneration{0};
    std::string _writablePath;
    std::string _appName = "engine-app";
};

/// Writes `data` to `path` so that a crash at any moment leaves either the
/// old file or the new one: temporary file in the same folder, fsync,
/// rename, fsync of the folder. A missing folder is created. The temporary
/// file is "<path>.tmp". Returns false (and logs) on failure, leaving the
/// old file untouched. Thread-safe.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const std::string& data);
/// The same, without logging: on failure `error` says why (the same text
/// for the same cause, so callers can report only changes).
[[nodiscard]] bool writeFileAtomically(const std::string& path, const std::string& data,
                                       std::string& error);

/// Test hook: when set, writeFileAtomically calls it after the temporary
/// file is complete and before the rename; returning false simulates a
/// crash at that point (the temporary file is left behind, no rename).
void setAtomicWriteHookForTesting(bool (*beforeRename)(const std::string& tempPath));

}  // namespace engine
