// Saving ESTATE against a real file system: permissions, links, faults, and what a failed save
// leaves behind.
#include "store/file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/fatal_stop.h"
#include "console/text_console.h"
#include "store/data_file.h"
#include "store/folder_lock.h"
#include "store/posix_folder.h"
#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/fatal_message.h"
#include "tests/support/lock_holder.h"

namespace domuscan {
namespace {

using testing::fatalMessage;

namespace fs = std::filesystem;

const std::string kOld = "OLD,,,,,,,,,,,, 1  2 \r\n" + testing::kEndMarker;
const std::string kNew = "NEW CONTENTS";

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

// How an action run in a child process ended: the fatal stop's message ("" when it ended
// normally) and the child's wait status (a signal that ended it shows here).
struct ChildEnd {
  std::string message;
  int status = 0;
};

// Runs the action in a child process, as an ordinary user when asked and the tests run as root,
// so that permission bits count.
ChildEnd inChild(const std::function<void()>& action, bool ordinaryUser) {
  int channel[2];
  if (::pipe(channel) != 0) return {"(no pipe)", -1};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string message = "(could not become an ordinary user)";
    if (!ordinaryUser || ::geteuid() != 0 ||
        (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)) {
      message = fatalMessage(action);
    }
    if (::write(channel[1], message.data(), message.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(channel[1]);
  ChildEnd end;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    end.message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  ::waitpid(child, &end.status, 0);
  return end;
}

// Runs the action as an ordinary user when the tests run as root; returns the fatal stop's
// message, or "" when the action ended normally.
std::string asOrdinaryUser(const std::function<void()>& action) {
  if (::geteuid() != 0) return fatalMessage(action);
  return inChild(action, true).message;
}

// A fresh folder that is the current folder while the test runs.
class FileStore : public ::testing::Test {
 protected:
  // The folder is removed only after its permissions are given back.
  void TearDown() override {
    fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::add);
  }
  // Lets an ordinary user into the folder with the given permission bits.
  void openFolder(fs::perms perms) { fs::permissions(folder_.path(), perms); }

  testing::TemporaryFolder folder_{"domuscan-file-store"};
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

// Faults put into the calls of a save.
std::function<void(FileCalls&)> writesFailAfter(std::size_t bytes, int error) {
  return [bytes, error](FileCalls& calls) {
    calls.write = [bytes, error, written = std::size_t{0}](int fd, const void* data,
                                                           std::size_t size) mutable -> ssize_t {
      if (written >= bytes) {
        errno = error;
        return -1;
      }
      const std::size_t part = std::min(size, bytes - written);
      written += part;
      return ::write(fd, data, part);
    };
  };
}

std::function<void(FileCalls&)> flushFails(int error) {
  return [error](FileCalls& calls) {
    calls.fsync = [error](int) {
      errno = error;
      return -1;
    };
  };
}

// More than three of the pieces a save writes at a time, and no whole number of them; each
// stretch of a thousand bytes its own letter, so that a piece out of place would show.
const std::string kPieces = [] {
  std::string text(3 * 64 * 1024 + 1000, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i / 1000 % 26);
  return text;
}();

// Faults put in at the write, the flush to disk and the rename: every one leaves the old file
// whole and no fresh file behind, and reports its cause.
TEST_F(FileStore, FailingSaveLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    std::function<void(FileCalls&)> fault;
    const char* message;
    std::string contents = kNew + kNew;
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
      {"write fails in a later piece", writesFailAfter(100 * 1024, EIO), "Device I/O error",
       kPieces},
      {"short write in the second piece, then the disk is full",
       writesFailAfter(64 * 1024 + 4000, ENOSPC), "Disk full", kPieces},
  };
  for (const Case& c : cases) {
    putFile("ESTATE", kOld);
    FileCalls calls = FileCalls::system();
    c.fault(calls);
    EXPECT_EQ(fatalMessage([&] { replaceFile("ESTATE", c.contents, calls); }), c.message) << c.name;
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
  for (const std::string& contents : {kOld, kPieces}) {
    replaceFile("ESTATE", contents, calls);
    EXPECT_EQ(contentsOf("ESTATE"), contents);
  }
}

// Sources that go wrong part-way: one whose making stops, and ones that hand over fewer or more
// bytes than they told. None is saved, neither through a fresh file nor in place.
struct FaultySource {
  const char* name;
  ByteSource source;
  const char* message;
};
std::vector<FaultySource> faultySources() {
  const std::size_t size = kPieces.size();
  return {
      {"making stops part-way",
       {size,
        [](const ByteSink& sink) {
          sink(std::string_view(kPieces).substr(0, 100 * 1024));
          fatalError("Out of memory");
        }},
       "Out of memory"},
      {"fewer bytes than told",
       {size,
        [size](const ByteSink& sink) { sink(std::string_view(kPieces).substr(0, size - 1)); }},
       "Device I/O error"},
      {"more bytes than told",
       {size - 1, [](const ByteSink& sink) { sink(kPieces); }},
       "Device I/O error"},
  };
}

TEST_F(FileStore, FaultySourceLeavesTheOldFileWhole) {
  for (const FaultySource& c : faultySources()) {
    putFile("ESTATE", kOld);
    EXPECT_EQ(fatalMessage([&] { replaceFile("ESTATE", c.source); }), c.message) << c.name;
    EXPECT_EQ(contentsOf("ESTATE"), kOld) << c.name;
    EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"}) << c.name;
  }
}

// Longer than the old file, so that a torn rewrite would show.
const std::string kLonger = kNew + std::string(400, 'N');

// A folder that takes no new file, with an ESTATE that anyone may write: saves rewrite it in
// place.
class ClosedFolder : public FileStore {
 protected:
  void SetUp() override {
    FileStore::SetUp();
    putOld();
    openFolder(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  void putOld() {
    putFile("ESTATE", kOld);
    ASSERT_EQ(::chmod("ESTATE", 0666), 0);
  }
};

// A fault part-way through the rewrite: the old bytes are written back, so the report stands
// over the old file, byte for byte.
TEST_F(ClosedFolder, FailingRewriteLeavesTheOldBytes) {
  struct Case {
    const char* name;
    std::function<void(FileCalls&)> fault;
    const char* message;
    std::string contents = kLonger;
  };
  const std::vector<Case> cases = {
      {"disk fills after a few bytes", writesFailAfter(20, ENOSPC), "Disk full"},
      {"write error at once", writesFailAfter(0, EIO), "Device I/O error"},
      {"write error past the old size", writesFailAfter(kOld.size() + 10, EIO), "Device I/O error"},
      {"flush to disk fails", flushFails(EIO), "Device I/O error"},
      {"write error in a later piece", writesFailAfter(100 * 1024, EIO), "Device I/O error",
       kPieces},
      {"short write in the second piece, then the disk is full",
       writesFailAfter(64 * 1024 + 4000, ENOSPC), "Disk full", kPieces},
  };
  const ino_t inode = statOf("ESTATE").st_ino;
  for (const Case& c : cases) {
    putOld();
    FileCalls calls = FileCalls::system();
    c.fault(calls);
    EXPECT_EQ(asOrdinaryUser([&] { replaceFile("ESTATE", c.contents, calls); }), c.message)
        << c.name;
    EXPECT_EQ(contentsOf("ESTATE"), kOld) << c.name;
    EXPECT_EQ(statOf("ESTATE").st_ino, inode) << c.name;
    EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"}) << c.name;
  }
}

// A source that goes wrong part-way through the rewrite: the old bytes are written back.
TEST_F(ClosedFolder, FaultySourceLeavesTheOldBytes) {
  const ino_t inode = statOf("ESTATE").st_ino;
  for (const FaultySource& c : faultySources()) {
    putOld();
    EXPECT_EQ(asOrdinaryUser([&] { replaceFile("ESTATE", c.source); }), c.message) << c.name;
    EXPECT_EQ(contentsOf("ESTATE"), kOld) << c.name;
    EXPECT_EQ(statOf("ESTATE").st_ino, inode) << c.name;
    EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"}) << c.name;
  }
}

// A rewrite whose every byte reached the disk (the flush done) is saved even when the close
// then fails: the save says so in a note instead of a failure that the file would belie.
TEST_F(ClosedFolder, CloseFailingAfterTheFlushIsSavedWithANote) {
  const ino_t inode = statOf("ESTATE").st_ino;
  EXPECT_EQ(asOrdinaryUser([] {
              FileCalls calls = FileCalls::system();
              calls.close = [](int fd) {
                ::close(fd);
                errno = EIO;
                return -1;
              };
              const std::string note = replaceFile("ESTATE", kLonger, calls);
              if (note != "saved; closing the file then reported: Input/output error")
                fatalError("the note: " + note);
            }),
            "");
  EXPECT_EQ(contentsOf("ESTATE"), kLonger);
  EXPECT_EQ(statOf("ESTATE").st_ino, inode);
}

// An ending signal in the middle of the rewrite waits until the whole new file is there.
TEST_F(ClosedFolder, SignalDuringTheRewriteActsAfterIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    putOld();
    const ChildEnd end = inChild(
        [signal] {
          FileCalls calls = FileCalls::system();
          calls.write = [signal](int fd, const void* bytes, std::size_t size) -> ssize_t {
            ::kill(::getpid(), signal);
            return ::write(fd, bytes, std::min<std::size_t>(size, 16));
          };
          replaceFile("ESTATE", kLonger, calls);
        },
        true);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal)
        << "signal " << signal << ", wait status " << end.status;
    EXPECT_EQ(contentsOf("ESTATE"), kLonger) << "signal " << signal;
  }
}

// Over the file size limit, the rewrite is refused before it starts (without the limit's
// signal, which would end the process part-way).
TEST_F(ClosedFolder, FileSizeLimitIsFoundBeforeTheRewrite) {
  const ChildEnd end = inChild(
      [] {
        const rlimit noCore{0, 0};
        const rlimit limit{kOld.size() + 100, kOld.size() + 100};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        replaceFile("ESTATE", kLonger);
      },
      true);
  EXPECT_TRUE(WIFEXITED(end.status)) << "wait status " << end.status;
  EXPECT_EQ(end.message, "Disk full");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
}

// A file system that cannot flush a file to disk says EINVAL: the save goes on without.
TEST_F(FileStore, FlushTheFileSystemCannotDoIsPassedOver) {
  FileCalls calls = FileCalls::system();
  flushFails(EINVAL)(calls);
  putFile("ESTATE", kOld);
  EXPECT_EQ(fatalMessage([&] { replaceFile("ESTATE", kNew, calls); }), "");
  EXPECT_EQ(contentsOf("ESTATE"), kNew);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

// In a sticky folder open to all, another user's ESTATE that anyone may write cannot be
// replaced by a rename; it is rewritten in place instead of losing the run's changes.
TEST_F(FileStore, ForeignWritableFileInAStickyFolderIsSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to set up";
  putFile("ESTATE", kOld);
  ASSERT_EQ(::chmod("ESTATE", 0666), 0);
  openFolder(fs::perms::all | fs::perms::sticky_bit);
  const ino_t inode = statOf("ESTATE").st_ino;
  EXPECT_EQ(asOrdinaryUser([] { replaceFile("ESTATE", kLonger); }), "");
  EXPECT_EQ(contentsOf("ESTATE"), kLonger);
  EXPECT_EQ(statOf("ESTATE").st_ino, inode);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

// A link is followed as the kernel's rule for sticky folders would have it, wherever users other
// than the saver may make entries in the folder (others' write bit, a group with other members,
// an access control list): only the saver's own link or a link of the folder's owner; otherwise
// nothing is touched, and a link that points nowhere makes no file. The same rule holds for a
// load through the link.
TEST_F(FileStore, LinksWhereOthersMayWriteAreFollowedOnlyAsInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to set up";
  openFolder(fs::perms::all);
  const bool acls = std::system("command -v setfacl >/dev/null 2>&1") == 0;
  struct Case {
    const char* what;
    mode_t mode;
    gid_t group;  // the folder's group (nogroup is nobody's own)
    bool acl;     // nobody may write in it through an access control list
    uid_t linkOwner;
    bool savedByNobody;
    bool dangling;
    bool followed;
  };
  const std::vector<Case> cases = {
      {"another user's link in a sticky folder, saved by root", 01777, 0, false, kNobody, false,
       false, false},
      {"the same pointing nowhere", 01777, 0, false, kNobody, false, true, false},
      {"the saver's own link", 01777, 0, false, kNobody, true, false, true},
      {"a link of the folder's owner", 01777, 0, false, 0, true, false, true},
      {"another user's link in a folder open to all, not sticky", 0777, 0, false, kNobody, false,
       false, false},
      {"the same pointing nowhere", 0777, 0, false, kNobody, false, true, false},
      {"in a folder all may write but not list", 0333, 0, false, kNobody, false, false, false},
      {"in a folder its group may write, the group another user's", 0775, kNobody, false, kNobody,
       false, false, false},
      {"in a folder only its owner may write", 0755, 0, false, kNobody, false, false, true},
      {"in a folder another user may write through an access list", 0755, 0, true, kNobody, false,
       false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.acl && !acls) {
      std::printf("skipped without setfacl: %s\n", c.what);
      continue;
    }
    const fs::path shared = "shared" + std::to_string(n);
    const fs::path targets = folder_.path() / ("targets" + std::to_string(n++));
    fs::create_directory(shared);
    fs::create_directory(targets);
    ASSERT_EQ(::chown(shared.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
    if (c.acl) {
      ASSERT_EQ(std::system(("setfacl -m u:nobody:rwx '" + shared.string() + "'").c_str()), 0);
    }
    fs::permissions(targets, fs::perms::all);
    if (!c.dangling) {
      putFile(targets / "victim", kOld);
      ASSERT_EQ(::chmod((targets / "victim").c_str(), 0666), 0);
    }
    const fs::path link = shared / "ESTATE";
    fs::create_symlink(targets / "victim", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const auto save = [&] { replaceFile(link.string(), kNew); };
    const auto load = [&] { (void)readWholeFile(link.string()); };
    const std::string loaded = c.savedByNobody ? asOrdinaryUser(load) : fatalMessage(load);
    const std::string message = c.savedByNobody ? asOrdinaryUser(save) : fatalMessage(save);
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(loaded, "");
      EXPECT_EQ(message, "");
      EXPECT_EQ(contentsOf(targets / "victim"), kNew);
    } else {
      EXPECT_EQ(loaded, "Path/File access error");
      EXPECT_EQ(message, "Path/File access error");
      EXPECT_EQ(namesIn(targets),
                c.dangling ? std::set<std::string>{} : std::set<std::string>{"victim"});
      if (!c.dangling) {
        EXPECT_EQ(contentsOf(targets / "victim"), kOld);
      }
    }
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    EXPECT_EQ(namesIn(shared), std::set<std::string>{"ESTATE"});
  }
}

// Fresh files that killed saves left behind are removed by a save that holds the folder's
// lock (no other save can be under way then), and only those.
TEST_F(FileStore, StaleFreshFilesGoWhileTheFolderLockIsHeld) {
  const std::set<std::string> stale = {".ESTATE.0badf00d.new", ".ESTATE.12345678.new"};
  const std::set<std::string> kept = {".ESTATE.notes", ".ESTATE.0BADF00D.new",
                                      ".ESTATE.0badf00d.new.old", "ESTATE.12345678.new",
                                      ".ESTATE.1234567.new"};
  for (const auto& name : stale) putFile(name, kOld);
  for (const auto& name : kept) putFile(name, kOld);
  fs::create_directory(".ESTATE.abcdef01.new");
  std::set<std::string> all = stale;
  all.insert(kept.begin(), kept.end());
  all.insert({".ESTATE.abcdef01.new", "ESTATE"});

  replaceFile("ESTATE", kNew);  // without the lock nothing tells they are stale
  EXPECT_EQ(namesIn("."), all);

  const FolderLock lock = FolderLock::acquire(".");
  ASSERT_EQ(lock.state(), FolderLock::State::Held);
  replaceFile("ESTATE", kNew);
  std::set<std::string> left = kept;
  left.insert({".ESTATE.abcdef01.new", "ESTATE"});
  EXPECT_EQ(namesIn("."), left);
}

// In a folder its user may write but not list (0333), no names of stale fresh files can be
// read: a save there first makes its fresh file under a name it knows (its user's id), and so a
// later save under the lock removes one that a kill left behind; names it cannot know stay.
TEST_F(FileStore, StaleFreshFilesOfKnownNamesGoInAFolderThatCannotBeListed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of nobody's needs root to set up";
  openFolder(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory("closed");
  const std::string known = ".ESTATE." + std::string("0000fffe") + ".new";  // nobody's id
  for (const std::string& name : {known, std::string(".ESTATE.0badf00d.new")}) {
    putFile("closed/" + name, kOld);
    ASSERT_EQ(::chown(("closed/" + name).c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chown("closed", kNobody, kNobody), 0);
  ASSERT_EQ(::chmod("closed", 0333), 0);
  const ChildEnd end = inChild(
      [] {
        const FolderLock lock = FolderLock::acquire("closed");
        if (lock.state() != FolderLock::State::Held) fatalError("no lock");
        replaceFile("closed/ESTATE", kNew);
        replaceFile("closed/ESTATE", kOld);
      },
      true);
  EXPECT_EQ(end.message, "");
  ASSERT_EQ(::chmod("closed", 0755), 0);
  EXPECT_EQ(namesIn("closed"),
            (std::set<std::string>{"ESTATE", ".ESTATE.lock", ".ESTATE.0badf00d.new"}));
  EXPECT_EQ(contentsOf("closed/ESTATE"), kOld);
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
      const int error = errno;
      GTEST_SKIP() << "mounts cannot be made private: " << std::strerror(error)
                   << (error == EINVAL ? " (the root is not a mount point, as in a chroot)" : "");
    }
    disk_ = folder_.path() / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=32k") != 0) {
      GTEST_SKIP() << "tmpfs cannot be mounted: " << std::strerror(errno);
    }
    mounted_ = true;
    fs::current_path(disk_);
  }
  void TearDown() override {
    fs::current_path(folder_.path());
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
  EXPECT_EQ(fatalMessage([&] { writeTable(table, currentFolder()); }), "Disk full");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});

  // Without an old file, nothing at all is left.
  fs::remove("ESTATE");
  EXPECT_EQ(fatalMessage([&] { writeTable(table, currentFolder()); }), "Disk full");
  EXPECT_TRUE(namesIn(".").empty());
}

TEST_F(TinyDisk, ReadOnlyFileSystem) {
  putFile("ESTATE", kOld);
  ASSERT_EQ(::mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  PropertyTable table;
  table.setUp();
  EXPECT_EQ(fatalMessage([&] { writeTable(table, currentFolder()); }), "Path/File access error");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  readTable(table, currentFolder());
  EXPECT_EQ(table.count(), 1);
}

// The in-place rewrite finds the full disk before it changes a byte.
TEST_F(TinyDisk, FullDiskFoundBeforeARewriteInPlace) {
  putFile("ESTATE", kOld);
  ASSERT_EQ(::chmod("ESTATE", 0666), 0);
  openFolder(fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  ASSERT_EQ(::chmod(disk_.c_str(), 0555), 0);
  const std::string big(40000, 'B');
  EXPECT_EQ(asOrdinaryUser([&] { replaceFile("ESTATE", big); }), "Disk full");
  EXPECT_EQ(contentsOf("ESTATE"), kOld);
  EXPECT_EQ(namesIn("."), std::set<std::string>{"ESTATE"});
}

}  // namespace
}  // namespace domuscan

namespace domuscan {
namespace {

// A program holds its folder's lock; its ESTATE's link is re-pointed into another folder while
// it runs. The save there takes that folder's lock too, or is refused while another program
// holds it.
TEST(SaveIntoAnotherFolder, TakesThatFoldersLockOrIsRefused) {
  const testing::TemporaryFolder home("domuscan-home");
  const fs::path busy = home.path() / "busy";
  const fs::path free = home.path() / "free";
  fs::create_directory(busy);
  fs::create_directory(free);
  const FolderLock own = FolderLock::acquire(home.path().string());
  ASSERT_EQ(own.state(), FolderLock::State::Held);

  const testing::LockHolder other(busy.string());
  ASSERT_TRUE(other.held());

  fs::create_symlink(busy / "ESTATE", "ESTATE");
  EXPECT_EQ(fatalMessage([] { replaceFile("ESTATE", testing::kEndMarker); }), "Permission denied");
  EXPECT_FALSE(fs::exists(busy / "ESTATE"));

  fs::remove("ESTATE");
  fs::create_symlink(free / "ESTATE", "ESTATE");
  replaceFile("ESTATE", testing::kEndMarker);
  EXPECT_EQ(home.readFile("free/ESTATE"), testing::kEndMarker);
  EXPECT_TRUE(holdsFolderLock(free.string()));
}

}  // namespace
}  // namespace domuscan
