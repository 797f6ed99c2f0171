// Saving ESTATE against a real file system: permissions, links, faults, and what a failed save
// leaves behind.
#include "store/file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "store/data_file.h"

namespace domuscan {
namespace {

namespace fs = std::filesystem;

const std::string kOld =
    "OLD,,,,,,,,,,,, 1  2 \r\nEND-OF-FILE,END,END,END,END,END,END,END,END,END,END,END,END,O ; O ";
const std::string kNew = "NEW CONTENTS";

std::string fatalMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalStop& stop) {
    return stop.message;
  }
  return "";
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct stat statOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

constexpr uid_t kNobody = 65534;

// Runs the action as an ordinary user when the tests run as root, so that permission bits
// count; returns the fatal stop's message, or "" when the action ended normally.
std::string asOrdinaryUser(const std::function<void()>& action) {
  if (::geteuid() != 0) return fatalMessage(action);
  int channel[2];
  if (::pipe(channel) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string message = "(could not become an ordinary user)";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
      message = fatalMessage(action);
    }
    if (::write(channel[1], message.data(), message.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

// A fresh folder that is the current folder while the test runs.
class FileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "domuscan-file-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  // Lets an ordinary user into the folder with the given permission bits.
  void openFolder(fs::perms perms) { fs::permissions(folder_, perms); }

  fs::path previous_;
  fs::path folder_;
};

TEST(FileErrorMessage, EachCauseHasItsReport) {
  const std::vector<std::pair<int, std::string>> cases = {
      {ENOENT, "File not found"},
      {EACCES, "Path/File access error"},
      {EPERM, "Path/File access error"},
      {EROFS, "Path/File access error"},
      {EISDIR, "Path/File access error"},
      {ENOTDIR, "Path/File access error"},
      {ELOOP, "Path/File access error"},
      {ENAMETOOLONG, "Path/File access error"},
      {EBUSY, "Permission denied"},
      {ETXTBSY, "Permission denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      {EMFILE, "Too many files"},
      {ENFILE, "Too many files"},
      {EIO, "Device I/O error"},
      {ENOMEDIUM, "Disk not ready"},
      {ENOMEM, "Out of memory"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(fileErrorMessage(code), message) << "errno " << code;
  }
}

TEST_F(FileStore, NewFileTakesTheUsualPermissions) {
  const mode_t previousMask = ::umask(022);
  replaceFile("ESTATE", kNew);
  ::umask(previousMask);
  EXPECT_EQ(contentsOf("ESTATE"), kNew);
  EXPECT_EQ(statOf("ESTATE").st_mode & 07777, 0644u);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

TEST_F(FileStore, ReplacedFileKeepsItsModeOwnerAndGroup) {
  putFile("ESTATE", kOld);
  ASSERT_EQ(::chmod("ESTATE", 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown("ESTATE", 1234, 5678), 0);
  }
  const struct stat before = statOf("ESTATE");

  replaceFile("ESTATE", kNew);

  const struct stat after = statOf("ESTATE");
  EXPECT_EQ(contentsOf("ESTATE"), kNew);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino) << "expected a fresh file renamed into place";
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

// The link stays a link to where it pointed; the file it points to is the one replaced.
TEST_F(FileStore, SymbolicLinkKeepsPointingWhereItDid) {
  fs::create_directory("store");
  putFile("store/real", kOld);
  fs::create_symlink("store/real", "ESTATE");
  replaceFile("ESTATE", kNew);
  EXPECT_TRUE(fs::is_symlink("ESTATE"));
  EXPECT_EQ(fs::read_symlink("ESTATE"), "store/real");
  EXPECT_EQ(contentsOf("store/real"), kNew);
  EXPECT_EQ(namesIn("store"), std::set<std::string>{"real"});

  // A link that points nowhere yet: the save makes the file it names.
  fs::create_symlink("store/later", "SECOND");
  replaceFile("SECOND", kNew);
  EXPECT_TRUE(fs::is_symlink("SECOND"));
  EXPECT_EQ(contentsOf("store/later"), kNew);
}

TEST_F(FileStore, NotAFile) {
  fs::create_directory("ESTATE");
  EXPECT_EQ(fatalMessage([] { replaceFile("ESTATE", kNew); }), "Path/File access error");
  fs::create_symlink("LOOP", "LOOP");
  EXPECT_EQ(fatalMessage([] { replaceFile("LOOP", kNew); }), "Path/File access error");
  EXPECT_EQ(fatalMessage([] { replaceFile("missing/ESTATE", kNew); }), "Path/File access error");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"ESTATE", "LOOP"}));
}

TEST_F(FileStore, ReadOnlyFileIsNotReplaced) {
  putFile("ESTATE", kOld);
  ASSERT_EQ(::chmod("ESTATE", 0444), 0);
  openFolder(fs::perms::all);
  EXPECT_EQ(asOrdinaryUser([] { replaceFile("ESTATE", kNew); }), "Path/File access error");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

// With no new file allowed in the folder, a writable ESTATE is rewritten where it stands.
TEST_F(FileStore, ClosedFolderRewritesInPlace) {
  putFile("ESTATE", kOld + kOld);
  ASSERT_EQ(::chmod("ESTATE", 0666), 0);
  const ino_t inode = statOf("ESTATE").st_ino;
  openFolder(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(asOrdinaryUser([] { replaceFile("ESTATE", kNew); }), "");
  EXPECT_EQ(contentsOf("ESTATE"), kNew);
  EXPECT_EQ(statOf("ESTATE").st_ino, inode);

  // Without an ESTATE there is nothing to rewrite (the folder opened for the owner to remove it).
  const fs::perms closed = fs::status(".").permissions();
  openFolder(fs::perms::all);
  fs::remove("ESTATE");
  openFolder(closed);
  EXPECT_EQ(asOrdinaryUser([] { replaceFile("ESTATE", kNew); }), "Path/File access error");
  EXPECT_TRUE(namesIn(".").empty());
}

// Faults put in at the write, the flush to disk and the rename: every one leaves the old file
// whole and no fresh file behind, and reports its cause.
TEST_F(FileStore, FailingSaveLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    std::function<void(FileCalls&)> fault;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"write fails at once",
       [](FileCalls& calls) {
         calls.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       },
       "Device I/O error"},
      {"disk fills after a few bytes",
       [](FileCalls& calls) {
         calls.write = [written = std::size_t{0}](int fd, const void* bytes,
                                                  std::size_t size) mutable -> ssize_t {
           if (written >= 4) {
             errno = ENOSPC;
             return -1;
           }
           written += 4;
           return ::write(fd, bytes, std::min<std::size_t>(size, 4));
         };
       },
       "Disk full"},
      {"flush to disk fails",
       [](FileCalls& calls) {
         calls.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       },
       "Device I/O error"},
      {"rename refused",
       [](FileCalls& calls) {
         calls.rename = [](const char*, const char*) {
           errno = EBUSY;
           return -1;
         };
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    putFile("ESTATE", kOld);
    FileCalls calls = FileCalls::system();
    c.fault(calls);
    EXPECT_EQ(fatalMessage([&] { replaceFile("ESTATE", kNew + kNew, calls); }), c.message)
        << c.name;
    EXPECT_EQ(contentsOf("ESTATE"), kOld) << c.name;
    EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"}) << c.name;
  }
}

TEST_F(FileStore, InterruptedAndShortWritesStillWriteEverything) {
  FileCalls calls = FileCalls::system();
  calls.write = [interrupt = true](int fd, const void* bytes, std::size_t size) mutable -> ssize_t {
    interrupt = !interrupt;
    if (!interrupt) {
      errno = EINTR;
      return -1;
    }
    return ::write(fd, bytes, std::min<std::size_t>(size, 3));
  };
  replaceFile("ESTATE", kOld, calls);
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
}

// A tiny tmpfs of this test's own, mounted in a mount namespace of this process alone.
class TinyDisk : public FileStore {
 protected:
  void SetUp() override {
    FileStore::SetUp();
    if (::geteuid() != 0)
      GTEST_SKIP() << "mounting a tmpfs needs root; injected faults cover the rest";
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace: " << std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      GTEST_SKIP() << "mounts cannot be made private: " << std::strerror(errno);
    }
    disk_ = folder_ / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=32k") != 0) {
      GTEST_SKIP() << "tmpfs cannot be mounted: " << std::strerror(errno);
    }
    mounted_ = true;
    fs::current_path(disk_);
  }
  void TearDown() override {
    fs::current_path(folder_);
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    FileStore::TearDown();
  }

  fs::path disk_;
  bool mounted_ = false;
};

TEST_F(TinyDisk, FullDiskLeavesTheOldFileWhole) {
  putFile("ESTATE", kOld);
  PropertyTable table;
  table.setUp();
  for (int i = 0; i < 200; ++i) {
    PropertyRecord& record = table.recordAt(table.appendSlot());
    record.ownerLastName = std::string(255, 'X');
    record.comments = std::string(255, 'Y');
  }
  EXPECT_EQ(fatalMessage([&] { writeTable(table); }), "Disk full");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});

  // Without an old file, nothing at all is left.
  fs::remove("ESTATE");
  EXPECT_EQ(fatalMessage([&] { writeTable(table); }), "Disk full");
  EXPECT_TRUE(namesIn(".").empty());
}

TEST_F(TinyDisk, ReadOnlyFileSystem) {
  putFile("ESTATE", kOld);
  ASSERT_EQ(::mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  PropertyTable table;
  table.setUp();
  EXPECT_EQ(fatalMessage([&] { writeTable(table); }), "Path/File access error");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  readTable(table);
  EXPECT_EQ(table.count(), 1);
}

}  // namespace
}  // namespace domuscan
