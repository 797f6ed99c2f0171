#include "transfer/file_check.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "codepage/cp437.h"
#include "console/file_items.h"
#include "console/format_number.h"
#include "console/parse_number.h"
#include "store/data_file.h"
#include "store/listing_fields.h"
#include "store/property_table.h"

namespace domuscan {

namespace {

struct Item {
  int record;
  int field;
  std::size_t start;
  std::size_t end;
};

class Follower : public ReadObserver {
 public:
  void itemRead(int record, int field, std::size_t start, std::size_t end) override {
    items.push_back({record, field, start, end});
  }
  void stopped(ReadStop why, int record, int field, std::size_t position) override {
    stop = why;
    stopRecord = record;
    stopField = field;
    stopPosition = position;
  }

  std::vector<Item> items;
  ReadStop stop = ReadStop::PastEnd;
  int stopRecord = 0;
  int stopField = 0;
  std::size_t stopPosition = 0;
};

// The places of a file's contents as "byte 1199 (line 10, column 1)": the offset from 0, the
// line and column from 1. The line ends are counted once, so a report costs no more than the
// file is long.
class Places {
 public:
  explicit Places(std::string_view contents) {
    for (std::size_t at = contents.find('\n'); at != std::string_view::npos;
         at = contents.find('\n', at + 1)) {
      lineFeeds_.push_back(at);
    }
  }
  // The line of an offset, from 1.
  std::size_t line(std::size_t offset) const {
    return static_cast<std::size_t>(std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), offset) -
                                    lineFeeds_.begin()) +
           1;
  }
  std::string where(std::size_t offset) const {
    const std::size_t n = line(offset);
    const std::size_t lineStart = n == 1 ? 0 : lineFeeds_[n - 2] + 1;
    return "byte " + std::to_string(offset) + " (line " + std::to_string(n) + ", column " +
           std::to_string(offset - lineStart + 1) + ")";
  }

 private:
  std::vector<std::size_t> lineFeeds_;
};

const ListingField& fieldAt(int field) { return kListingFields[static_cast<std::size_t>(field)]; }

std::string fieldName(int field) { return std::string(fieldAt(field).name); }

std::size_t skipSpaces(std::string_view contents, std::size_t at) {
  while (at < contents.size() && contents[at] == ' ') ++at;
  return at;
}

std::string quoted(std::string_view text) { return "\"" + cp437ToUtf8(text) + "\""; }

std::string trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// What a load and a save do to a number item without a word: rounding to single precision and
// to the seven digits of the printed form, and text after the number.
void noteNumber(std::string_view contents, const Places& places, const Item& item,
                std::vector<std::string>& notes) {
  const std::size_t at = skipSpaces(contents, item.start);
  std::size_t end = contents.find_first_of(std::string_view(" ,\r\x1a", 4), at);
  if (end == std::string_view::npos || end > item.end) end = item.end;
  std::string text;
  for (const char c : contents.substr(at, end - at)) {
    if (c != '\0') text += c;
  }
  InputFile file{contents, item.start};
  const float value = readNumberItem(file);
  const ParsedNumber written = parseNumber(text);
  const std::string saved = trimmed(formatNumber(value));
  const std::string head = "listing " + std::to_string(item.record) + ", " + fieldName(item.field) +
                           " at " + places.where(at) + ": " + quoted(text);
  if (written.used < text.size()) {
    notes.push_back(head + " is read as " + saved + "; the rest of the item is ignored");
  } else if (parseNumber(saved).value != written.value) {
    notes.push_back(head + " is rounded: a save writes " + saved);
  }
}

// What a load does to a text item without a word: blanks at its edges, line feeds and codes 0
// inside are dropped.
void noteText(std::string_view contents, const Places& places, const Item& item,
              std::vector<std::string>& notes) {
  const std::size_t at = skipSpaces(contents, item.start);
  if (at < contents.size() && contents[at] == '"') return;  // quoted: read whole
  std::size_t end = contents.find_first_of(std::string_view(",\r\x1a", 3), at);
  if (end == std::string_view::npos || end > item.end) end = item.end;
  const std::string_view raw = contents.substr(at, end - at);
  std::vector<std::string> losses;
  if (at > item.start || (!raw.empty() && raw.front() == '\t'))
    losses.emplace_back("blanks before it");
  if (!raw.empty() && raw.back() == ' ') losses.emplace_back("the blanks at its end");
  if (raw.find('\n') != std::string_view::npos) losses.emplace_back("line feeds inside it");
  if (raw.find('\0') != std::string_view::npos) losses.emplace_back("codes 0 inside it");
  if (losses.empty()) return;
  std::string lost = losses[0];
  for (std::size_t i = 1; i < losses.size(); ++i) lost += " and " + losses[i];
  InputFile file{contents, item.start};
  notes.push_back("listing " + std::to_string(item.record) + ", " + fieldName(item.field) + " at " +
                  places.where(at) + ": " + quoted(readTextItem(file)) + " loses " + lost);
}

// Where the reading stopped, and what that means for the file.
std::vector<std::string> stopReport(std::string_view contents, const Places& places,
                                    const Follower& follower, int count) {
  std::vector<std::string> lines;
  // The start of the record the reading was in, and of the item it was reading.
  std::size_t recordStart = 0;
  std::size_t itemStart = 0;
  for (const Item& item : follower.items) {
    if (item.record == follower.stopRecord && item.field == 0) recordStart = item.start;
    itemStart = item.end;
  }
  if (follower.stopField == 0) recordStart = itemStart;
  const int record = follower.stopRecord;

  if (follower.stop == ReadStop::TableFull) {
    lines.push_back("at " + places.where(recordStart) + ": listing " + std::to_string(record) +
                    "; the table holds " + listingCount(PropertyTable::kCapacity) +
                    " and the file has more");
    return lines;
  }
  bool inMarker = false;
  if (follower.stopField > 0) {
    InputFile file{contents, recordStart};
    inMarker = readTextItem(file) == kEndMarkerOwner;
  }
  const std::string field = fieldName(follower.stopField);
  if (follower.stop == ReadStop::PastEnd) {
    const std::size_t at = follower.stopPosition;
    const std::string place = "at " + places.where(at) + ": ";
    if (follower.stopField == 0) {
      lines.push_back(place + "listing " + std::to_string(record) + ", " + field);
      lines.push_back("the end marker is missing: the file ends after " + listingCount(count) +
                      ", and a load stops the program and loses them");
    } else if (inMarker) {
      lines.push_back(place + "the end marker, " + field);
      lines.push_back("the end marker is cut short: a load stops the program and loses the " +
                      listingCount(count) + " read before it");
    } else {
      lines.push_back(place + "listing " + std::to_string(record) + ", " + field);
      lines.push_back("listing " + std::to_string(record) +
                      " is cut short, or its items have fallen out of step with the lines");
    }
    if (at < contents.size() && contents[at] == kEndOfFile) {
      lines.push_back("a code 26 at " + places.where(at) + " ends the file for the reader");
    }
    return lines;
  }
  lines.push_back("at " + places.where(skipSpaces(contents, itemStart)) + ": " +
                  (inMarker ? std::string("the end marker") : "listing " + std::to_string(record)) +
                  ", " + field);
  return lines;
}

}  // namespace

std::string listingCount(int count) {
  return std::to_string(count) + (count == 1 ? " listing" : " listings");
}

CheckReport checkFile(std::string_view name, std::string_view contents) {
  CheckReport report;
  Follower follower;
  const Places places(contents);
  PropertyTable table;
  std::string stop;
  try {
    readTableText(contents, table, &follower);
    report.loads = true;
  } catch (const FatalStop& fatal) {
    stop = fatal.message;
  }
  const std::string prefix = std::string(name) + ": ";
  std::vector<std::string> lines;
  if (report.loads) {
    report.text = prefix + listingCount(table.count()) + ", loads whole\n";
  } else {
    report.text = prefix + stop + "\n";
    lines = stopReport(contents, places, follower, table.count());
  }

  std::vector<std::string> notes;
  for (const Item& item : follower.items) {
    if (item.record > table.count()) continue;  // the end marker, or a listing not loaded
    if (fieldAt(item.field).kind == FieldKind::Text) {
      noteText(contents, places, item, notes);
    } else {
      noteNumber(contents, places, item, notes);
    }
  }
  if (report.loads && !follower.items.empty()) {
    // The reader leaves the end marker's own tail "; O " unread.
    std::size_t end = follower.items.back().end;
    const std::string_view rest = contents.substr(end);
    if (rest.substr(0, kEndMarkerUnread.size()) == kEndMarkerUnread) {
      end += kEndMarkerUnread.size();
    } else if (kEndMarkerUnread.substr(0, rest.size()) == rest) {
      end = contents.size();  // the tail cut short: a save writes it whole
    }
    if (end < contents.size()) {
      notes.push_back(std::to_string(contents.size() - end) + " bytes from " + places.where(end) +
                      " on are never read" +
                      (contents[end] == kEndOfFile ? " (a code 26 ends the file there)" : "") +
                      "; a save drops them");
    }
  }
  for (const std::string& line : lines) report.text += "  " + line + "\n";
  for (const std::string& note : notes) report.text += "  note: " + note + "\n";
  return report;
}

}  // namespace domuscan
