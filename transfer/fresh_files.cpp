// Fresh files left beside a target by a write that was killed, found by their names and removed.
#include "transfer/fresh_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string_view>

namespace domuscan {

namespace {

// Goes through the target's folder and unlinks the entries that pass first a test of the name,
// then one of type, owner and age; an entry that cannot be examined or unlinked is passed over.
bool isFreshFile(std::string_view name, std::string_view stem) {
  constexpr std::string_view kEnd = ".new";
  constexpr std::size_t kDigits = 8;
  // Comparing lengths first keeps the subtraction below from wrapping: for ESTATE the stem
  // ".ESTATE." gives 8 + 8 + 4 = 20 characters.
  if (name.size() != stem.size() + kDigits + kEnd.size() || name.substr(0, stem.size()) != stem ||
      name.substr(name.size() - kEnd.size()) != kEnd) {
    return false;
  }
  return name.substr(stem.size(), kDigits).find_first_not_of("0123456789abcdef") ==
         std::string_view::npos;
}

}  // namespace

void removeLeftFreshFiles(const std::string& path, std::chrono::seconds age) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  // Without a slash, npos + 1 wraps to 0, so the whole path is the name.
  const std::string stem = "." + path.substr(slash + 1) + ".";
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    struct stat info {};
    // A symbolic link is examined itself, not followed, so S_ISREG turns it away.
    if (isFreshFile(entry->d_name, stem) &&
        ::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime >= age.count()) {
      (void)::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
  }
  ::closedir(directory);
}

}  // namespace domuscan
