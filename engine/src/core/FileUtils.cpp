/*
 * Finds resource files in a list of search folders, picks the folder for user data and saves files
 * so that a failed write keeps the old content. Lookups are cached under a mutex, misses included,
 * and the cache is dropped when the folders change or when a save lands inside one of them. A
 * generation number keeps a search that was under way at that moment from storing an outdated
 * answer.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Log.h"
#include "engine/ServiceSlots.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::atomic<bool (*)(const std::string&)> gBeforeRenameHook{nullptr};

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty HOME counts as unset, and the user database is asked next.
std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// write may take only part of the data, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated. On failure errno is left for the caller.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    return services::lookup(&ServiceSlots::fileUtils);
}

namespace {
// Folders are kept absolute, taken from the working folder of the moment
// they are given: a path found under a relative folder is then absolute
// itself, so looking it up again does not nest it ("res/res/a.png"), and a
// later change of the working folder changes nothing.
std::string absoluteFolder(const std::string& path) {
    // Kept empty: as a search folder it makes lookUp try the name relative to the current working
    // folder.
    if (path.empty()) return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}
}  // namespace

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (std::string& path : paths) path = absoluteFolder(path);
    _searchPaths = std::move(paths);
    forgetLookups();
}

void FileUtils::addSearchPath(const std::string& path) {
    _searchPaths.push_back(absoluteFolder(path));
    forgetLookups();
}

void FileUtils::forgetLookups() {
    std::lock_guard<std::mutex> lock(_lookupMutex);
    _lookups.clear();
    ++_lookupGeneration;
}

void FileUtils::forgetLookupsOf(const std::string& path) {
    if (isInResourceFolders(path)) forgetLookups();
}

// Says which names may be cached. Names looked up from the working folder may not, since that
// folder can change, nor may absolute paths outside the search folders, as saves there do not
// clear the cache.
bool FileUtils::isInResourceFolders(const std::string& name) const {
    if (name.empty() || _searchPaths.empty()) return false;  // relative to the working folder
    if (name.front() != '/') return true;
    for (const std::string& dir : _searchPaths) {
        if (dir.empty()) continue;
        const bool slashEnded = dir.back() == '/';
        // The character after the folder must be a slash: /game/res does not cover
        // /game/res2/a.png, where it is a 2.
        if (name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0 &&
            (slashEnded || name[dir.size()] == '/')) {
            return true;
        }
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Sounds, frames and effects are asked for on every shot and catch, and
    // frame names are probed for pictures that do not exist.
    if (!isInResourceFolders(name)) return lookUp(name);
    {
        std::lock_guard<std::mutex> lock(_lookupMutex);
        if (auto it = _lookups.find(name); it != _lookups.end()) return it->second;
    }
    // Read before the search: if forgetLookups runs meanwhile, the numbers differ and the result
    // is returned but not stored. The lock is not held while the disk is searched.
    const unsigned generation = _lookupGeneration.load();
    std::string path = lookUp(name);
    std::lock_guard<std::mutex> lock(_lookupMutex);
    // Not kept when the answers were dropped meanwhile: it may be stale.
    if (generation == _lookupGeneration.load()) _lookups.emplace(name, path);
    return path;
}

// Needs a non-empty name. The first folder that has the file wins, so a folder from addSearchPath
// comes last in priority.
std::string FileUtils::lookUp(const std::string& name) const {
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    if (_searchPaths.empty()) return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : _searchPaths) {
        std::string candidate = dir.empty() ? name : (fs::path(dir) / name).string();
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// An empty file gives an empty string; only a missing or unreadable one gives nullopt.
std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(contents).str();
}

// A path set through setWritablePath comes first, then XDG_DATA_HOME, the home folder and the
// temporary folder. The folder is created if needed on each call; if that fails, an error is
// logged and the path is still returned.
std::string FileUtils::getWritablePath() {
    std::string path = _writablePath;
    if (path.empty()) {
        // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') {
            path = (fs::path(xdg) / _appName).string();
        } else if (std::string home = homeDirectory(); !home.empty()) {
            path = (fs::path(home) / ".local" / "share" / _appName).string();
        } else {
            path = (fs::temp_directory_path() / _appName).string();
            logWarning("no home directory; saving user data in %s", path.c_str());
        }
    }
    // With the slash in place, callers can append a file name directly.
    if (path.back() != '/') path += '/';
    std::error_code error;
    fs::create_directories(path, error);
    if (error) logError("cannot create data folder %s: %s", path.c_str(), error.message().c_str());
    return path;
}

// An empty path brings back the default choice of getWritablePath.
void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = absoluteFolder(path);
}

bool writeFileAtomically(const std::string& path, const std::string& data) {
    std::string error;
    if (writeFileAtomically(path, data, error)) return true;
    logError("cannot save %s: %s", path.c_str(), error.c_str());
    return false;
}

// Writes a temporary file next to the target and renames it over the old one, so a reader opening
// the path gets either the old content or the new, never a part.
bool writeFileAtomically(const std::string& path, const std::string& data, std::string& error) {
    // One writer at a time, so two threads saving the same file cannot share
    // its temporary file.
    static std::mutex writeMutex;
    std::lock_guard<std::mutex> lock(writeMutex);

    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code dirError;
    fs::create_directories(folder, dirError);
    if (dirError) {
        error = "cannot create its folder: " + dirError.message();
        return false;
    }

    const std::string tempPath = path + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tempPath + ": " + std::strerror(errno);
        return false;
    }
    // Flushed before the rename; otherwise a crash could leave the new name on incomplete data.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // close may change errno, so the write's error is saved first.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error = "writing " + tempPath + " failed: " + std::strerror(written ? errno : savedErrno) +
                "; the old file is kept";
        ::unlink(tempPath.c_str());
        return false;
    }

    // A hook that returns false leaves the finished temporary file and the old target in place.
    if (auto hook = gBeforeRenameHook.load(); hook && !hook(tempPath)) {
        error = "stopped before the rename (test hook)";
        return false;
    }

    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = "rename from " + tempPath + " failed: " + std::strerror(errno) +
                "; the old file is kept";
        ::unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure here is not reported, as the new content is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // The file may be one the resource lookups answered "missing" for.
    FileUtils::getInstance().forgetLookupsOf(path);
    return true;
}

void setAtomicWriteHookForTesting(bool (*beforeRename)(const std::string& tempPath)) {
    // Null removes the hook.
    gBeforeRenameHook.store(beforeRename);
}

}  // namespace engine
