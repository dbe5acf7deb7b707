#include "engine/resources/FileWatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>
#define ENGINE_INOTIFY 1
#endif

namespace engine {

namespace {

class SilentWatcher : public FileWatcher {
 public:
  Changes TakeChanges() override { return {}; }
};

#ifdef ENGINE_INOTIFY

// inotify watches folders, not files: an editor that saves by writing a new file and renaming it
// over the old one is seen as a file moved into the folder, which a watch on the old file would miss.
class InotifyWatcher : public FileWatcher {
 public:
  explicit InotifyWatcher(int fd) : fd_(fd) {}
  InotifyWatcher(const InotifyWatcher&) = delete;
  InotifyWatcher& operator=(const InotifyWatcher&) = delete;
  ~InotifyWatcher() override { ::close(fd_); }

  // Watches `root` and everything below it, and its parent for the root's return: a root removed
  // and made again (a folder copied back over) is followed again, as a folder made below it is.
  bool WatchRoot(const std::filesystem::path& root) {
    root_ = root.lexically_normal();
    if (!root_.has_filename()) root_ = root_.parent_path();
    if (!AddTree(root_, nullptr)) return false;
    const std::filesystem::path parent = root_.has_parent_path() ? root_.parent_path() : ".";
    parentWd_ = ::inotify_add_watch(fd_, parent.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    return true;
  }

  // Watches `folder` and the folders below it; false when `folder` itself cannot be watched.
  bool AddTree(const std::filesystem::path& folder, std::set<std::filesystem::path>* filesFound) {
    const int wd = AddFolder(folder);
    if (wd < 0) return false;
    if (folder == root_) rootWd_ = wd;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec)) {
        AddFolder(it->path());
      } else if (filesFound != nullptr && it->is_regular_file(ec)) {
        filesFound->insert(it->path());
      }
    }
    return true;
  }

  Changes TakeChanges() override {
    Changes changes;
    std::set<std::filesystem::path> files;
    alignas(inotify_event) char buffer[16384];
    while (true) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at < n;) {
        inotify_event event{};
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
          changes.overflowed = true;
          continue;
        }
        if (event.wd == parentWd_ && parentWd_ >= 0) {
          if ((event.mask & IN_IGNORED) != 0) {
            parentWd_ = -1;
          } else if ((event.mask & IN_ISDIR) != 0 && event.len > 0 && root_.filename() == name) {
            AddTree(root_, &files);  // the root is back: what it holds counts as written
          }
          continue;
        }
        if ((event.mask & IN_IGNORED) != 0) {
          folders_.erase(event.wd);
          if (event.wd == rootWd_) {
            rootWd_ = -1;
            // Without a watch on the parent, nothing tells of the root's return: said once.
            if (parentWd_ < 0)
              changes.stopped = root_.string() + " was removed; edits made from now on are not taken in";
          }
          continue;
        }
        const auto folder = folders_.find(event.wd);
        if (folder == folders_.end() || event.len == 0) continue;
        const std::filesystem::path path = folder->second / std::string(name);
        if ((event.mask & IN_ISDIR) != 0) {
          // A folder made or moved in: watched from now on, and what it already holds counts as written.
          if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) AddTree(path, &files);
        } else if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
          files.insert(path);
        }
      }
    }
    changes.files.assign(files.begin(), files.end());
    return changes;
  }

 private:
  int AddFolder(const std::filesystem::path& folder) {
    const int wd = ::inotify_add_watch(
        fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR | IN_EXCL_UNLINK);
    if (wd >= 0) folders_[wd] = folder;
    return wd;
  }

  int fd_;
  std::filesystem::path root_;
  int rootWd_ = -1;
  int parentWd_ = -1;
  std::map<int, std::filesystem::path> folders_;
};

#endif

}  // namespace

std::unique_ptr<FileWatcher> WatchFolder(const std::filesystem::path& folder, std::string& problem) {
  problem.clear();
#ifdef ENGINE_INOTIFY
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    problem = std::string("inotify cannot be started: ") + std::strerror(errno);
    return std::make_unique<SilentWatcher>();
  }
  auto watcher = std::make_unique<InotifyWatcher>(fd);
  if (!watcher->WatchRoot(folder)) {
    problem = folder.string() + " cannot be watched: " + std::strerror(errno);
    return std::make_unique<SilentWatcher>();
  }
  return watcher;
#else
  (void)folder;
  problem = "files cannot be watched on this platform";
  return std::make_unique<SilentWatcher>();
#endif
}

}  // namespace engine
