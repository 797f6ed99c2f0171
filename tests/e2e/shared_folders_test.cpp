// The real program and its verbs in folders that other users of the machine may write in (0333,
// 0777, 1733, 1777, and one with an access control list), run as root, as the folder's owner
// and as another user, against what another user plants there: links to root's files, FIFOs,
// lock files. Nothing outside the folder changes, nothing hangs, and no two programs work in one
// folder side by side.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/command_output.h"
#include "tests/support/pty_program.h"

namespace domuscan::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kOwner = 4242;   // the folder's owner: a user of the machine, named or not
constexpr uid_t kOther = 65534;  // nobody: another user

const std::string kEstate = DOMUSCAN_ESTATE_BINARY;
const std::string kVictim = "ROOT'S OWN FILE\n";
const std::string kCsv = "owner_last_name\r\nMORVANE\r\n";

struct FolderKind {
  const char* name;
  mode_t mode;
  bool accessList;  // root may list it, the other user only write in it (an ACL)
  bool lockFile;    // someone who works there cannot list it: the lock file counts
};

const FolderKind kKinds[] = {
    {"0333", 0333, false, true},   {"0777", 0777, false, false}, {"1733", 01733, false, true},
    {"1777", 01777, false, false}, {"ACL", 0770, true, true},
};

struct Ran {
  int status = -1;
  std::string output;  // standard output and error
  double seconds = 0;
};

// A command run in the folder by a user, under umask 077, given at most five seconds.
Ran runAs(uid_t user, const fs::path& folder, const std::string& command) {
  const std::string id = std::to_string(user);
  const auto start = std::chrono::steady_clock::now();
  CommandResult result =
      runCommand("cd '" + folder.string() + "' && timeout -s KILL 5 setpriv --reuid=" + id +
                 " --regid=" + id + " --clear-groups sh -c 'umask 077; " + command + "' 2>&1");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {result.status, std::move(result.output), took.count()};
}

// One case's own room: the folder of its kind, and beside it root's file that no planted link
// may let anyone change or read, and the CSV to import.
class SharedFolder {
 public:
  explicit SharedFolder(const FolderKind& kind) {
    ::chmod(base_.path().c_str(), 0755);
    putFile(victim(), kVictim, 0640);
    putFile(base_.path() / "listings.csv", kCsv, 0644);
    fs::create_directory(folder());
    setUp_ =
        ::chown(folder().c_str(), kOwner, kOwner) == 0 && ::chmod(folder().c_str(), kind.mode) == 0;
    if (kind.accessList) {
      setUp_ =
          setUp_ &&
          std::system(("setfacl -m u:" + std::to_string(kOther) + ":wx '" + folder().string() + "'")
                          .c_str()) == 0;
    }
  }
  ~SharedFolder() { ::chmod(folder().c_str(), 0700); }
  SharedFolder(const SharedFolder&) = delete;
  SharedFolder& operator=(const SharedFolder&) = delete;

  bool setUp() const { return setUp_; }
  fs::path folder() const { return base_.path() / "shared"; }
  fs::path victim() const { return base_.path() / "victim"; }
  std::string victimBytes() const { return base_.readFile("victim"); }

  static void putFile(const fs::path& path, const std::string& bytes, mode_t mode) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ::chmod(path.c_str(), mode);
  }

 private:
  TemporaryFolder base_{"domuscan-shared"};
  bool setUp_ = true;
};

class SharedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "other users' files and runs as them need root";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "setpriv is not installed";
    if (std::system("command -v setfacl >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "setfacl is not installed (package acl)";
  }
};

// What another user plants in the folder before the run.
using Plant = std::function<void(const SharedFolder&)>;

void plantLink(const SharedFolder& room, const char* name, const fs::path& target) {
  const fs::path link = room.folder() / name;
  fs::create_symlink(target, link);
  EXPECT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
}

void plantFifo(const SharedFolder& room, const char* name) {
  const fs::path fifo = room.folder() / name;
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_EQ(::chown(fifo.c_str(), kOther, kOther), 0);
}

void plantPrivateFile(const SharedFolder& room, const char* name) {
  const fs::path file = room.folder() / name;
  SharedFolder::putFile(file, "", 0600);
  EXPECT_EQ(::chown(file.c_str(), kOther, kOther), 0);
}

TEST_F(SharedFolders, WhatAnotherUserPlantsChangesNothingOutsideAndHangsNothing) {
  struct Case {
    const char* what;
    Plant plant;
    uid_t actor;
    std::string command;
    // The status and a part of the output, in a folder whose lock is the lock file's and in one
    // whose lock is the folder's own (where a planted lock file counts for nothing).
    int status;
    const char* says;
    int statusWithFolderLock;
    const char* saysWithFolderLock;
  };
  const Plant linkToVictim = [](const SharedFolder& room) {
    plantLink(room, "ESTATE", room.victim());
  };
  const std::string import = kEstate + " import ../listings.csv";
  const std::vector<Case> cases = {
      {"another user's link ESTATE to root's file, root imports", linkToVictim, kRoot, import, 1,
       "ESTATE: Path/File access error", 1, "ESTATE: Path/File access error"},
      {"the same, the folder's owner imports", linkToVictim, kOwner, import, 1,
       "ESTATE: Path/File access error", 1, "ESTATE: Path/File access error"},
      {"the same, root exports (reads through it)", linkToVictim, kRoot, kEstate + " export", 1,
       "cannot open 'ESTATE': Permission denied", 1, "cannot open 'ESTATE': Permission denied"},
      {"another user's link .ESTATE.lock, root imports",
       [](const SharedFolder& room) { plantLink(room, ".ESTATE.lock", room.victim()); }, kRoot,
       import, 1,
       "cannot take the lock of this folder: .ESTATE.lock is a link made by another user", 0,
       "ESTATE: 1 listing (was none)"},
      {"the same pointing nowhere, the folder's owner imports",
       [](const SharedFolder& room) { plantLink(room, ".ESTATE.lock", "/nowhere/at/all"); }, kOwner,
       import, 1,
       "cannot take the lock of this folder: .ESTATE.lock is a link made by another user", 0,
       "ESTATE: 1 listing (was none)"},
      {"another user's FIFO .ESTATE.lock, the folder's owner imports",
       [](const SharedFolder& room) { plantFifo(room, ".ESTATE.lock"); }, kOwner, import, 1,
       "cannot take the lock of this folder: .ESTATE.lock is a named pipe, not a file", 0,
       "ESTATE: 1 listing (was none)"},
      {"another user's 0600 .ESTATE.lock, the folder's owner imports",
       [](const SharedFolder& room) { plantPrivateFile(room, ".ESTATE.lock"); }, kOwner, import, 1,
       "cannot take the lock of this folder: .ESTATE.lock cannot be opened: Permission denied", 0,
       "ESTATE: 1 listing (was none)"},
      {"another user's FIFO ESTATE, root checks",
       [](const SharedFolder& room) { plantFifo(room, "ESTATE"); }, kRoot, kEstate + " check", 1,
       "cannot read 'ESTATE': a named pipe, not a file", 1,
       "cannot read 'ESTATE': a named pipe, not a file"},
      {"the same, root exports", [](const SharedFolder& room) { plantFifo(room, "ESTATE"); }, kRoot,
       kEstate + " export", 1, "cannot read 'ESTATE': a named pipe, not a file", 1,
       "cannot read 'ESTATE': a named pipe, not a file"},
      {"the same, root imports", [](const SharedFolder& room) { plantFifo(room, "ESTATE"); }, kRoot,
       import, 1, "ESTATE: Path/File access error", 1, "ESTATE: Path/File access error"},
      {"the same, root appends", [](const SharedFolder& room) { plantFifo(room, "ESTATE"); }, kRoot,
       import + " --append", 1, "cannot read 'ESTATE': a named pipe, not a file", 1,
       "cannot read 'ESTATE': a named pipe, not a file"},
  };
  for (const FolderKind& kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      const SharedFolder room(kind);
      ASSERT_TRUE(room.setUp());
      c.plant(room);
      const Ran ran = runAs(c.actor, room.folder(), c.command);
      const int status = kind.lockFile ? c.status : c.statusWithFolderLock;
      const std::string says = kind.lockFile ? c.says : c.saysWithFolderLock;
      EXPECT_EQ(ran.status, status) << ran.output;
      EXPECT_NE(ran.output.find(says), std::string::npos) << ran.output;
      EXPECT_EQ(ran.output.find(kVictim), std::string::npos) << ran.output;
      EXPECT_EQ(room.victimBytes(), kVictim);
      EXPECT_LT(ran.seconds, 1.0);
    }
  }
}

// The program of one user holds the folder while another user, or root, imports there: the
// import is refused, whichever of the two holds it, whatever the umask the lock file was made
// under, and in a folder with an access control list, where root can list the folder and the
// other user cannot.
TEST_F(SharedFolders, NoTwoRunSideBySide) {
  struct Case {
    uid_t program;
    uid_t importer;
  };
  const Case cases[] = {{kRoot, kOwner}, {kOwner, kRoot}, {kRoot, kOther}, {kOther, kRoot}};
  for (const FolderKind& kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": the program of " + std::to_string(c.program) +
                   ", the import of " + std::to_string(c.importer));
      const SharedFolder room(kind);
      ASSERT_TRUE(room.setUp());
      const uid_t user = c.program;
      PtyProgram program(room.folder(), {kEstate}, [user] {
        ::umask(077);
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
          ::_exit(125);
      });
      if (!program.toMenu()) {
        // Only where this user cannot work in this folder at all (nobody in a sticky folder
        // still starts: the program reads nothing at start).
        ADD_FAILURE() << program.output;
        continue;
      }
      const Ran ran = runAs(c.importer, room.folder(), kEstate + " import ../listings.csv");
      EXPECT_EQ(ran.status, 1) << ran.output;
      EXPECT_NE(ran.output.find("(process " + std::to_string(program.pid()) + ") is using ESTATE"),
                std::string::npos)
          << ran.output;
      struct stat lock {};
      if (::lstat((room.folder() / ".ESTATE.lock").c_str(), &lock) == 0) {
        EXPECT_EQ(lock.st_mode & 07777, 0644U);
      }
    }
  }
}

// The program against what another user planted as ESTATE: a link to root's file is neither
// loaded nor saved through, a FIFO is refused at once.
TEST_F(SharedFolders, TheProgramLoadsAndSavesNothingThroughAPlantedFile) {
  for (const FolderKind& kind : kKinds) {
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (fifo ? ": FIFO" : ": link"));
      const SharedFolder room(kind);
      ASSERT_TRUE(room.setUp());
      if (fifo) {
        plantFifo(room, "ESTATE");
      } else {
        plantLink(room, "ESTATE", room.victim());
      }
      for (const char* choice : {"1\rESTATE\r", "2\r"}) {
        SCOPED_TRACE(choice[0] == '1' ? "load" : "save");
        PtyProgram program(room.folder());
        ASSERT_TRUE(program.toMenu()) << program.output;
        program.type(choice);
        if (choice[0] == '2') {
          // A listing added, and saved at the question after it.
          program.type(
              "SMITH\rVA\r12 OAK ST\rWESTBROOK\rME\r04092\r207\r555-0148\rH\r3/2\r"
              "200000\rNICE\r25\rLHS\rWELL\rN\rESTATE\r");
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(program.readUntil("Path/File access error", 2000)) << program.output;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0);
        EXPECT_EQ(room.victimBytes(), kVictim);
      }
    }
  }
}

// Whether some process has the file open for writing only (as the save's check opens it).
bool openForWriting(const fs::path& file) {
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const fs::path fds = process.path() / "fd";
    for (const auto& fd : fs::directory_iterator(fds, error)) {
      std::error_code unreadable;
      if (fs::read_symlink(fd.path(), unreadable) != file) continue;
      std::ifstream info(process.path() / "fdinfo" / fd.path().filename());
      for (std::string line; std::getline(info, line);) {
        if (line.rfind("flags:", 0) == 0 && (std::stoul(line.substr(6), nullptr, 8) & 3U) == 1U)
          return true;
      }
    }
  }
  return false;
}

bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Another user's ESTATE that anyone may write, in a sticky folder: the import rewrites it in
// place. A FIFO renamed over it after the checks (the tracer holds the check's open for a second
// meanwhile) is found by the rewrite's own open and refused, instead of waited on for ever with
// every ending signal held.
TEST_F(SharedFolders, AFifoSwappedInAfterTheChecksHangsNothing) {
  if (std::system("strace -D -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed or cannot trace here";
  const SharedFolder room(kKinds[3]);
  ASSERT_EQ(::chown(room.folder().c_str(), kRoot, kRoot), 0);
  const fs::path estate = room.folder() / "ESTATE";
  SharedFolder::putFile(estate, kEndMarker, 0666);
  ASSERT_EQ(::chown(estate.c_str(), kOther, kOther), 0);
  // The reads of ESTATE are the first open of it, the copy kept as ESTATE.bak the second, the
  // check that it may be written the third.
  const std::string traced =
      "strace -f -o /dev/null -e trace=openat -P ESTATE "
      "-e inject=openat:delay_exit=1000000:when=3 setpriv --reuid=" +
      std::to_string(kOwner) + " --regid=" + std::to_string(kOwner) + " --clear-groups " + kEstate +
      " import ../listings.csv";
  const auto start = std::chrono::steady_clock::now();
  // LeakSanitizer cannot work under a tracer: in the sanitizer's build it is left out here.
  const std::string command = "cd '" + room.folder().string() +
                              "' && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                              "timeout -s KILL 5 " +
                              traced + " 2>&1";
  FILE* import = ::popen(command.c_str(), "r");
  ASSERT_NE(import, nullptr);
  // The swap comes while the check's descriptor is open (the tracer holding it there).
  EXPECT_TRUE(waitUntil([&] { return openForWriting(estate); })) << "the check never came";
  const Ran swap = runAs(kOther, room.folder(), "mkfifo -m 0666 f && mv -f f ESTATE");
  EXPECT_EQ(swap.status, 0) << swap.output;
  std::string output;
  char buffer[512];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, import)) > 0;)
    output.append(buffer, got);
  const int status = ::pclose(import);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << output;
  EXPECT_NE(output.find("ESTATE: Path/File access error"), std::string::npos) << output;
  EXPECT_LT(took.count(), 3.0);
}

// A data file far larger than any the program writes (2 GB, sparse) is refused before it is
// read, by the program and by the verbs.
TEST_F(SharedFolders, AGiantDataFileIsRefusedAtOnce) {
  const SharedFolder room(kKinds[1]);
  const fs::path estate = room.folder() / "ESTATE";
  const int fd = ::open(estate.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{2} * 1024 * 1024 * 1024), 0);
  ::close(fd);
  PtyProgram program(room.folder());
  ASSERT_TRUE(program.toMenu()) << program.output;
  const auto start = std::chrono::steady_clock::now();
  program.type("1\rESTATE\r");
  EXPECT_TRUE(program.readUntil("Out of memory", 2000)) << program.output;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 0.5);
  const Ran check = runAs(kRoot, room.folder(), kEstate + " check");
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find("longer than 64 MiB"), std::string::npos) << check.output;
  EXPECT_LT(check.seconds, 0.5);
}

}  // namespace
}  // namespace domuscan::testing
