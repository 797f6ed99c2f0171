// The verbs as a user meets them outside their own files: pipes and standard input, full disks
// and size limits, hostile and huge input, empty files, signals during an import's save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/folder_lock.h"
#include "testkit/end_marker.h"
#include "testkit/temporary_folder.h"
#include "tests/support/tmux_run.h"

namespace domuscan::testing {
namespace {

const std::string kEstate = DOMUSCAN_ESTATE_BINARY;
const std::string kHeader =
    "owner_last_name,loan_type,street_address,city,state,zip_code,area_code,phone_number,"
    "property_type,bedrooms_baths,comments,schools,asking_price,age_years\r\n";
const std::string kRow =
    "MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,WESTBROOK HS,189500,"
    "42\r\n";
const std::string kListing =
    "SMITH,VA,1 OAK ST,GORHAM,ME,04038,207,555-0193,H,4/2,FARMHOUSE,GORHAM HS, 245000  88 \r\n";
// 200 listings with long comments: about 60 KB as a data file or as CSV.
const std::string kFullTable = [] {
  std::string listings;
  for (int i = 0; i < 200; ++i) {
    listings += "SMITH,VA,1 OAK ST,GORHAM,ME,04038,207,555-0193,H,4/2," + std::string(200, 'C') +
                ",GORHAM HS, 245000  88 \r\n";
  }
  return listings + kEndMarker;
}();

const std::string kUsage =
    "Usage: estate [-h | --help | -V | --version]\n"
    "       estate export [--format csv|json] [-o OUTPUT] [FILE]\n"
    "       estate import [--append] [--strict] CSV\n"
    "       estate check [FILE]\n";

const std::string kKept =
    "ESTATE.bak: the ESTATE replaced, kept (to undo the import: mv ESTATE.bak ESTATE)\n";

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Runs a command line in bash in the current folder (the test's own), estate as $E.
Ran run(const std::string& command) {
  const std::string script = "E='" + kEstate + "'; " + command;
  const std::string errFile =
      (fs::temp_directory_path() / ("domuscan-field-err-" + std::to_string(getpid()))).string();
  std::string quoted;
  for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  int status = -1;
  Ran result{};
  result.out = output("bash -c '" + quoted + "' 2>'" + errFile + "'", &status);
  result.status = status;
  result.err = readFile(errFile);
  fs::remove(errFile);
  return result;
}

// A command line and what it ends with.
struct Expected {
  std::string command;
  int status;
  std::string out;
  std::string err;
};

void expectRuns(const Expected& c) {
  const Ran result = run(c.command);
  EXPECT_EQ(result.status, c.status) << c.command;
  EXPECT_EQ(result.out, c.out) << c.command;
  EXPECT_EQ(result.err, c.err) << c.command;
}

std::string rows(int count, const std::string& row = kRow) {
  std::string out;
  for (int i = 0; i < count; ++i) out += row;
  return out;
}

class TransferField : public ::testing::Test {
 protected:
  TemporaryFolder folder{"domuscan-field"};
};

TEST_F(TransferField, FilesByEveryNameAndWriteErrorsOnEveryVerb) {
  folder.writeFile("ESTATE", kListing + kEndMarker);
  folder.writeFile("listings.csv", kHeader + rows(2));
  folder.writeFile("empty.csv", "");
  folder.writeFile("header.csv", kHeader);
  fs::create_directory(folder.path() / "empty");
  folder.writeFile("empty/bad.csv",
                   "owner_last_name,state,zip_code,area_code,phone_number\r\n"
                   "MORVANE,ME,1,207,555-0148\r\nX\r\n");
  folder.writeFile("empty/cut", "SMITH");
  const std::string noSpace = "estate: write error: No space left on device\n";
  const Expected cases[] = {
      // In a folder without ESTATE.
      {"cd empty && $E export", 1, "", "estate: cannot open 'ESTATE': No such file or directory\n"},
      {"cd empty && $E check", 1, "", "estate: cannot open 'ESTATE': No such file or directory\n"},
      {"cd empty && $E import bad.csv", 1, "",
       "estate: bad.csv: line 2, zip_code: 1 read as 00001: a spreadsheet drops leading zeros; "
       "format the column as text\n"
       "estate: bad.csv: line 3: 1 field where the header has 5\n"
       "estate: bad.csv: nothing written: 1 row refused\n"},
      {"cd empty && printf 'Owner Last Name,ZIP,Price\\r\\nMORVANE,04092,1\\r\\n' > office.csv && "
       "$E "
       "import office.csv; s=$?; rm office.csv; exit $s",
       1, "",
       "estate: office.csv: line 1: unknown column \"Owner Last Name\"\n"
       "estate: office.csv: line 1: unknown column \"ZIP\"\n"
       "estate: office.csv: line 1: unknown column \"Price\"\n"
       "estate: office.csv: line 1: the columns are owner_last_name, loan_type, street_address, "
       "city, state, zip_code, area_code, phone_number, property_type, bedrooms_baths, comments, "
       "schools, asking_price, age_years, in any order, each at most once\n"
       "estate: office.csv: nothing written: the header is refused\n"},
      // UTF-8 text in a file that holds code page 437 text too.
      {"cd empty && printf 'CAF\\202,VA\\r\\nG\\303\\226RHAM,VA\\r\\n' > mixed && $E check mixed | "
       "tail -n 1; rm mixed",
       0,
       "  note: line 2 holds UTF-8 text: \"G\u00D6RHAM\" shows as \"G\u251C\u00FBRHAM\"; the "
       "program "
       "reads code page 437: convert the file with: iconv -f UTF-8 -t CP437 mixed > mixed.new "
       "(line 1 holds code page 437 text too, where iconv stops: convert the lines of UTF-8 text "
       "alone)\n",
       ""},
      {"cd empty && $E check cut", 1,
       "cut: Input past end of file\n"
       "  at byte 5 (line 1, column 6): listing 1, loan_type\n"
       "  listing 1 is cut short, or its items have fallen out of step with the lines\n",
       ""},
      {"cd empty && ls", 0, "bad.csv\ncut\n", ""},  // the refused import wrote nothing
      {"$E export --format xml", 2, "", "estate: export: unknown format xml\n" + kUsage},
      {"$E import", 2, "", "estate: import: name one CSV file (- for standard input)\n" + kUsage},
      {"$E export missing", 1, "", "estate: cannot open 'missing': No such file or directory\n"},
      {"$E import missing.csv", 1, "",
       "estate: cannot open 'missing.csv': No such file or directory\n"},
      {"$E check .", 1, "", "estate: cannot read '.': Is a directory\n"},
      {"$E check - < ESTATE", 0, "standard input: 1 listing, loads whole\n", ""},
      {"$E check /dev/stdin < ESTATE", 0, "/dev/stdin: 1 listing, loads whole\n", ""},
      {"$E check <(cat ESTATE) | cut -d: -f2-", 0, " 1 listing, loads whole\n", ""},
      {"$E export <(cat ESTATE) | $E import <(cat) && $E check", 0,
       "ESTATE: 1 listing (was 1)\n" + kKept + "ESTATE: 1 listing, loads whole\n", ""},
      {"cat ESTATE | $E export | $E import - && $E check", 0,
       "ESTATE: 1 listing (was 1)\n" + kKept + "ESTATE: 1 listing, loads whole\n", ""},
      {"$E export > /dev/full", 1, "", noSpace},
      {"$E check > /dev/full", 1, "", noSpace},
      {"$E export --format json > /dev/full", 1, "", noSpace},
      {"$E import empty.csv", 1, "", "estate: empty.csv is empty (no header row)\n"},
      {"$E import - < /dev/null", 1, "", "estate: standard input is empty (no header row)\n"},
      {"$E import header.csv", 1, "",
       "estate: header.csv: no listings in it: ESTATE is left as it was (to empty ESTATE, "
       "delete it)\n"},
      {"$E import --append header.csv", 1, "",
       "estate: header.csv: no listings in it: ESTATE is left as it was (to empty ESTATE, "
       "delete it)\n"},
      {"$E import <(cat listings.csv) > /dev/full", 1, "", noSpace},
      {"$E check", 0, "ESTATE: 2 listings, loads whole\n", ""},
      {"$E import --append listings.csv", 0, "ESTATE: 4 listings (was 2)\n" + kKept, ""},
      {"$E import listings.csv", 0, "ESTATE: 2 listings (was 4)\n" + kKept, ""},
      {"$E check", 0, "ESTATE: 2 listings, loads whole\n", ""},
      // What a killed export left is removed by the next one; a young fresh file may be
      // another export's under way.
      {"touch -d '-1 hour' .b3.csv.0123abcd.new && touch .b3.csv.89abcdef.new && $E export -o "
       "b3.csv && ls -a | grep b3.csv",
       0, ".b3.csv.89abcdef.new\nb3.csv\n", ""},
      {"$E export -o backup.csv && $E export --output=b2.csv && cmp backup.csv b2.csv && "
       "$E export | cmp - backup.csv && $E import backup.csv",
       0, "ESTATE: 2 listings (was 2)\n" + kKept, ""},
  };
  for (const Expected& c : cases) expectRuns(c);
}

// An export is never written over a data file, whatever it reads and whether or not a program
// works in the folder: not over ESTATE by its name, through a link (dangling too) or a second
// name, nor over its own input; `-o -` is standard output.
TEST_F(TransferField, AnExportIsNeverWrittenOverADataFile) {
  folder.writeFile("ESTATE", kListing + kEndMarker);
  fs::create_directory(folder.path() / "sub");
  folder.writeFile("sub/ESTATE", kListing + kEndMarker);
  ASSERT_EQ(run("$E export -o other.csv && cp ESTATE OTHER && ln -s ESTATE link && ln ESTATE "
                "second && ln -s gone/ESTATE dangling")
                .status,
            0);
  const auto refused = [](const std::string& name) {
    return "estate: " + name + ": is a data file (ESTATE), which an export written over it would " +
           "leave unable to load; write the export to another file; " + name + " is as it was\n";
  };
  const struct {
    std::string command;
    std::string err;
  } cases[] = {
      {"$E export -o ESTATE", refused("ESTATE")},
      {"$E export OTHER -o ESTATE", refused("ESTATE")},
      {"$E export - -o ESTATE < ESTATE", refused("ESTATE")},
      {"$E export --format json OTHER --output=./ESTATE", refused("./ESTATE")},
      {"$E export OTHER -o sub/ESTATE", refused("sub/ESTATE")},
      {"$E export OTHER -o link", refused("link")},
      {"$E export OTHER -o second", refused("second")},
      {"$E export OTHER -o dangling", refused("dangling")},
      {"$E export other.csv -o other.csv",
       "estate: other.csv: is the data file being exported; other.csv is as it was\n"},
      {"$E export - -o other.csv < other.csv",
       "estate: other.csv: is the data file being exported; other.csv is as it was\n"},
  };
  const std::string before = run("cat ESTATE sub/ESTATE other.csv | md5sum").out;
  for (const bool programRuns : {false, true}) {
    std::optional<FolderLock> held;
    if (programRuns) held = FolderLock::acquire(folder.path().string());
    ASSERT_TRUE(!held || held->state() == FolderLock::State::Held);
    for (const auto& c : cases) {
      const Ran result = run(c.command);
      EXPECT_EQ(result.status, 1) << c.command;
      EXPECT_EQ(result.err, c.err) << c.command;
    }
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    EXPECT_EQ(run("cat ESTATE sub/ESTATE other.csv | md5sum").out, before);
  }
  const Ran standardOutput = run("$E export -o - | cmp - other.csv && ls");
  EXPECT_EQ(standardOutput.status, 0) << standardOutput.err;
  EXPECT_EQ(standardOutput.out, "ESTATE\nOTHER\ndangling\nlink\nother.csv\nsecond\nsub\n");
}

// An import keeps the ESTATE it replaces as ESTATE.bak, with its mode, which undoes it; a
// refused import makes none. A bedrooms_baths that a spreadsheet made a date in the order typed
// is mended; any other date refuses the import.
TEST_F(TransferField, AnImportKeepsTheEstateItReplacesAndMendsOrRefusesDates) {
  const std::string head =
      "owner_last_name,state,zip_code,area_code,phone_number,bedrooms_baths\r\n";
  folder.writeFile(
      "mended.csv",
      head +
          "MORVANE,ME,04092,207,555-0148,03/02/27\r\nSMITH,ME,04038,207,555-0193,03/02/2027\r\n"
          "JONES,ME,04038,207,555-0193,3/2/27\n");
  folder.writeFile(
      "dates.csv",
      head +
          "MORVANE,ME,04092,207,555-0148,2-Mar\r\nSMITH,ME,04038,207,555-0193,2027-03-02\r\n"
          "JONES,ME,04038,207,555-0193,Mar 2\r\nBROWN,ME,04038,207,555-0193,4/2\r\n");
  const std::string refused =
      "\" is a date that a spreadsheet made of a text such as 3/2, and what was typed cannot be "
      "told from it: format the column as text and type it again\n";
  const std::string note = ": a spreadsheet made a date of it; format the column as text\n";
  const Expected cases[] = {
      // Without ESTATE there is nothing to keep; a refused import keeps nothing either.
      {"$E import dates.csv", 1, "",
       "estate: dates.csv: line 2, bedrooms_baths: \"2-Mar" + refused +
           "estate: dates.csv: line 3, bedrooms_baths: \"2027-03-02" + refused +
           "estate: dates.csv: line 4, bedrooms_baths: \"Mar 2" + refused +
           "estate: dates.csv: nothing written: 3 rows refused\n"},
      {"$E import mended.csv && ls", 0,
       "ESTATE: 3 listings (was none)\nESTATE\ndates.csv\nmended.csv\n",
       "estate: mended.csv: line 2, bedrooms_baths: 03/02/27 read as 3/2" + note +
           "estate: mended.csv: line 3, bedrooms_baths: 03/02/2027 read as 3/2" + note +
           "estate: mended.csv: line 4, bedrooms_baths: 3/2/27 read as 3/2" + note},
      {"cut -d, -f10 ESTATE | head -3 | tr '\\r\\n' '  '", 0, "3/2 3/2 3/2 ", ""},
      {"chmod 640 ESTATE && cp ESTATE first && ln -s first ESTATE.bak && $E import --append "
       "mended.csv 2>/dev/null && cmp -s first ESTATE.bak && stat -c '%a %F' ESTATE.bak && $E "
       "check ESTATE.bak",
       0,
       "ESTATE: 6 listings (was 3)\n" + kKept +
           "640 regular file\nESTATE.bak: 3 listings, loads whole\n",
       ""},
      {"cp ESTATE second && $E import dates.csv 2>/dev/null; cmp ESTATE second && cmp ESTATE.bak "
       "first && mv ESTATE.bak ESTATE && cmp ESTATE first && ls -a | grep -c new",
       1, "0\n", ""},
  };
  for (const Expected& c : cases) expectRuns(c);
}

// At most 20 refused rows are listed, then how many more; each line names the file.
TEST_F(TransferField, ListsTwentyRefusedRowsAndCountsTheRest) {
  folder.writeFile("bad.csv", kHeader + rows(25, "X\r\n"));
  const Ran result = run("$E import bad.csv");
  EXPECT_EQ(result.status, 1);
  std::string expected;
  for (int line = 2; line <= 21; ++line) {
    expected +=
        "estate: bad.csv: line " + std::to_string(line) + ": 1 field where the header has 14\n";
  }
  expected +=
      "estate: bad.csv: and 5 more refused rows\nestate: bad.csv: nothing written: 25 rows "
      "refused\n";
  EXPECT_EQ(result.err, expected);
  EXPECT_FALSE(fs::exists(folder.path() / "ESTATE"));
}

// Huge or endless input: the verbs stop early, say so in a few lines, and hold little memory.
TEST_F(TransferField, HugeInputEndsEarlyInLittleMemoryWithShortMessages) {
  const std::string kColumns =
      "estate: standard input: line 1: the columns are owner_last_name, loan_type, "
      "street_address, city, state, zip_code, area_code, phone_number, property_type, "
      "bedrooms_baths, comments, schools, asking_price, age_years, in any order, each at most "
      "once\n";
  const std::string kTooLong =
      "estate: standard input: longer than the 16 MiB an import reads, far more than 200 "
      "listings take; nothing written\n";
  const struct {
    std::string command;
    std::string err;
  } cases[] = {
      {"(printf '" + kHeader.substr(0, kHeader.size() - 2) +
           "\\r\\n'; yes 'MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,H,3/2,CAPE,"
           "WESTBROOK HS,189500,42' | head -n 1000000) | $E import -",
       kTooLong},
      {"$E import - < /dev/zero", kTooLong},
      {"head -c 100000000 /dev/zero | tr '\\0' h | $E import -", kTooLong},
      {"head -c 16777217 /dev/zero > big.csv; $E import big.csv",
       "estate: big.csv: 16.0 MiB (16777217 bytes), more than the 16 MiB an import reads, far "
       "more than 200 listings take; nothing written\n"},
      // 10^6 rows, each a syntax error: the rows with errors count toward the 200.
      {"set -o pipefail; (printf 'owner_last_name\\r\\n'; yes '\"x\"y' | head -n 1000000) | "
       "$E import - 2>&1 | tail -n 3 >&2",
       "estate: standard input: and 180 more refused rows\n"
       "estate: standard input: line 202: more than 200 listings; reading stops here\n"
       "estate: standard input: nothing written: 201 rows refused\n"},
      // A header of 16 million empty names, and one of names repeated: 20 findings, the rest
      // counted, in one pass.
      {"set -o pipefail; head -c 16777000 /dev/zero | tr '\\0' , | $E import - 2>&1 | tail -n 3 "
       ">&2",
       "estate: standard input: line 1: and 16776981 more unknown or repeated columns\n" +
           kColumns + "estate: standard input: nothing written: the header is refused\n"},
      {"set -o pipefail; yes city, | head -c 16777000 | tr -d '\\n' | $E import - 2>&1 | "
       "tail -n 3 >&2",
       "estate: standard input: line 1: and 2796146 more unknown or repeated columns\n" + kColumns +
           "estate: standard input: nothing written: the header is refused\n"},
      {"$E check - < /dev/zero",
       "estate: standard input: longer than 32 MiB, far more than a data file of 200 listings "
       "holds; reading stops there\n"},
      // A whole data file, then more than a data file holds: refused for its length alone.
      {"(cat FILE; head -c 40000000 /dev/zero) | $E export -",
       "estate: standard input: longer than 32 MiB, far more than a data file of 200 listings "
       "holds; reading stops there\n"},
      {"$E export --format json <(cat /dev/zero)",
       "estate: /dev/fd/63: longer than 32 MiB, far more than a data file of 200 listings holds; "
       "reading stops there\n"},
      // A device under a name is no data file: refused before a byte is read.
      {"$E export --format json /dev/zero",
       "estate: cannot read '/dev/zero': a device, not a file\n"},
  };
  folder.writeFile("FILE", kListing + kEndMarker);
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const Ran result = run(c.command);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 1) << c.command;
    EXPECT_EQ(result.err, c.err) << c.command;
    std::printf("%.60s...: %.2f s\n", c.command.c_str(), took.count());
  }
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  std::printf("peak RSS of the verbs and their pipes: %ld KiB\n", usage.ru_maxrss);
#if !defined(__SANITIZE_ADDRESS__)  // the address sanitizer's own memory comes on top
  EXPECT_LT(usage.ru_maxrss, 64 * 1024);
#endif
  EXPECT_FALSE(fs::exists(folder.path() / "ESTATE"));
}

// Under a size limit (ulimit -f) the verbs are not killed by SIGXFSZ: the write fails, the
// message says so, and nothing half-written is left.
TEST_F(TransferField, ASizeLimitIsADiskFullNotAKill) {
  folder.writeFile("FULL", kFullTable);
  ASSERT_EQ(run("$E export FULL -o full.csv").status, 0);
  folder.writeFile("ESTATE", kListing + kEndMarker);
  folder.writeFile("old.csv", "old\n");
  const struct {
    std::string command;
    std::string err;
  } cases[] = {
      {"ulimit -f 16; $E import full.csv", "estate: ESTATE: Disk full\n"},
      {"ulimit -f 16; $E export FULL -o new.csv",
       "estate: new.csv: Disk full; new.csv is as it was\n"},
      {"ulimit -f 16; $E export FULL -o old.csv",
       "estate: old.csv: Disk full; old.csv is as it was\n"},
      {"ulimit -f 16; $E export FULL > cut.csv", "estate: write error: File too large\n"},
      {"ulimit -f 16; $E export --format json FULL > cut.json",
       "estate: write error: File too large\n"},
      // The message through a pipe: under -f 0 no file, standard error's either, takes a byte.
      {"set -o pipefail; (ulimit -f 0; $E check FULL > checked.txt) 2>&1 | cat >&2",
       "estate: write error: File too large\n"},
  };
  for (const auto& c : cases) {
    const Ran result = run(c.command);
    EXPECT_EQ(result.status, 1) << c.command;
    EXPECT_EQ(result.err, c.err) << c.command;
  }
  EXPECT_EQ(folder.readFile("ESTATE"), kListing + kEndMarker);
  EXPECT_EQ(folder.readFile("old.csv"), "old\n");
  EXPECT_FALSE(fs::exists(folder.path() / "new.csv"));
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().extension(), ".new") << entry.path();
  }
}

// Out of memory (ulimit -v) is a message and status 1, not an abort with a core.
TEST_F(TransferField, OutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  // The import holds its listings (13 MB of comments), not the CSV they come from.
  folder.writeFile("big.csv",
                   kHeader + rows(200,
                                  "MORVANE,VA,14 HARBOR LANE,WESTBROOK,ME,04092,207,555-0148,"
                                  "H,3/2," +
                                      std::string(65000, 'C') + ",WESTBROOK HS,189500,42\r\n"));
  const Ran result = run("ulimit -v 15000; $E import big.csv");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "estate: Out of memory\n");

  // Every verb, at every limit from the least the program starts in up to enough: it does its
  // work, or says "Out of memory" with status 1; never an abort (status 134) or a fresh file
  // left. The JSON export's library allocates as its values are destroyed, and the least limits
  // leave no room for an exception: both used to abort.
  folder.writeFile("ESTATE", kFullTable);
  ASSERT_EQ(run("$E export -o full.csv").status, 0);
  for (const std::string verb : {"export", "export --format json", "export -o out.csv", "check",
                                 "import full.csv", "check - < /dev/zero"}) {
    int started = 0;
    for (int limit = 3000; limit <= 9000; limit += 100) {
      const Ran ran = run("ulimit -v " + std::to_string(limit) + "; $E " + verb + " > /dev/null");
      if (ran.status == 127) continue;  // too little to load the program's libraries
      ++started;
      const bool refused = ran.status == 1 && (ran.err == "estate: Out of memory\n" ||
                                               ran.err.find("reading stops") != std::string::npos);
      EXPECT_TRUE(ran.status == 0 || refused)
          << verb << " under " << limit << " KiB: " << ran.status << " " << ran.err;
    }
    EXPECT_GT(started, 30) << verb;
    EXPECT_EQ(folder.readFile("ESTATE"), kFullTable);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    }
  }
}

// An export cut short by a full disk leaves FILE as it was: a tmpfs of 32 KiB, with and without
// an old FILE.
TEST_F(TransferField, ExportToAFullDiskLeavesTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  folder.writeFile("ESTATE", kFullTable);
  fs::create_directory(folder.path() / "disk");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A mount namespace of the child's own, so that the mount goes with it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "disk", "tmpfs", 0, "size=32k") != 0) {
      ::_exit(77);
    }
    const Ran none = run("$E export -o disk/backup.csv");
    const bool noneRight = none.status == 1 &&
                           none.err ==
                               "estate: disk/backup.csv: Disk full; disk/backup.csv is "
                               "as it was\n" &&
                           !fs::exists("disk/backup.csv");
    const Ran old = run("echo old > disk/backup.csv; $E export -o disk/backup.csv");
    const bool oldRight = old.status == 1 && readFile("disk/backup.csv") == "old\n";
    const bool clean =
        fs::is_empty("disk") || fs::directory_iterator("disk")->path().filename() == "backup.csv";
    ::_exit(noneRight && oldRight && clean ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs in a mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every ending signal sent while an import saves (held at its flush by strace): ESTATE stays
// whole, the old listings or the new ones, and no unfinished file is left beside it.
TEST_F(TransferField, EndingSignalsDuringAnImportsSaveLeaveNoUnfinishedFile) {
  if (run("command -v strace").status != 0) GTEST_SKIP() << "strace is not installed";
  folder.writeFile("ESTATE", kListing + kEndMarker);
  folder.writeFile("full.csv", kHeader + rows(200));
  const std::string before = folder.readFile("ESTATE");
  const auto unfinished = [&] {
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (entry.path().extension() == ".new") return true;
    }
    return false;
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGVTALRM, SIGXCPU, SIGPROF}) {
    folder.writeFile("ESTATE", before);
    const pid_t tracer = ::fork();
    ASSERT_GE(tracer, 0);
    if (tracer == 0) {
      ::execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
               "inject=fsync:delay_enter=300000", kEstate.c_str(), "import", "full.csv",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The import, the tracer's child, once its fresh file is there.
    pid_t import = 0;
    ASSERT_TRUE(waitUntil([&] {
      if (!unfinished()) return false;
      for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string stat = readFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(estate)") == std::string::npos) continue;
        if (std::stol(stat.substr(close + 4)) == tracer)
          import = std::stoi(entry.path().filename());
      }
      return import != 0;
    })) << strsignal(signal);
    ::kill(import, signal);
    int status = 0;
    ::waitpid(tracer, &status, 0);
    EXPECT_FALSE(unfinished()) << strsignal(signal);
    const std::string now = folder.readFile("ESTATE");
    EXPECT_TRUE(now == before || now.size() > before.size()) << strsignal(signal);
    EXPECT_EQ(run("$E check > /dev/null").status, 0) << strsignal(signal);
  }
}

}  // namespace
}  // namespace domuscan::testing
