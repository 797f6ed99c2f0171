// The check verb: a data file loaded as the menu loads it, and what it found.
#include "transfer/file_check.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "console/file_items.h"
#include "console/format_number.h"
#include "console/parse_number.h"
#include "store/data_file.h"
#include "store/listing_fields.h"
#include "store/property_table.h"
#include "transfer/report_text.h"

namespace domuscan {

namespace {

// One item the reader read: which listing, which field, and where in the file.
struct Item {
  int record;
  int field;
  std::size_t start;
  std::size_t end;
};

// What one reading of the data file did: every item read, and where and why it stopped.
class ReadTrace : public ReadObserver {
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

// Gives the size of the contents when only spaces are left, so callers test the result before they
// index with it. Tabs are not skipped.
std::size_t skipSpaces(std::string_view contents, std::size_t at) {
  while (at < contents.size() && contents[at] == ' ') ++at;
  return at;
}

std::string quoted(std::string_view text) { return quotedReport(cp437ToUtf8(text)); }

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
                                    const ReadTrace& trace, int count) {
  std::vector<std::string> lines;
  // The start of the record the reading was in, and of the item it was reading.
  std::size_t recordStart = 0;
  std::size_t itemStart = 0;
  for (const Item& item : trace.items) {
    if (item.record == trace.stopRecord && item.field == 0) recordStart = item.start;
    itemStart = item.end;
  }
  if (trace.stopField == 0) recordStart = itemStart;
  const int record = trace.stopRecord;

  if (trace.stop == ReadStop::TableFull) {
    lines.push_back("at " + places.where(recordStart) + ": listing " + std::to_string(record) +
                    "; the table holds " + listingCount(PropertyTable::kCapacity) +
                    " and the file has more");
    return lines;
  }
  bool inMarker = false;
  if (trace.stopField > 0) {
    InputFile file{contents, recordStart};
    inMarker = readTextItem(file) == kEndMarkerOwner;
  }
  if (trace.stopField >= static_cast<int>(kListingFields.size())) return lines;  // full, above
  const std::string field = fieldName(trace.stopField);
  if (trace.stop == ReadStop::PastEnd) {
    const std::size_t at = trace.stopPosition;
    const std::string place = "at " + places.where(at) + ": ";
    if (trace.stopField == 0) {
      lines.push_back(place + "listing " + std::to_string(record) + ", " + field);
      if (contents.empty()) {
        lines.emplace_back("the file is empty: a load reports it and changes nothing");
      } else if (count == 0) {
        lines.emplace_back(
            "the end marker is missing: the file holds no listing, and a load reports it "
            "and changes nothing");
      } else {
        lines.push_back("the end marker is missing: the file ends after " + listingCount(count) +
                        ", and a load takes none of them");
      }
    } else if (inMarker) {
      lines.push_back(place + "the end marker, " + field);
      lines.push_back("the end marker is cut short: a load takes none of the " +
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

// The first listing line whose commas outside quoted texts are not a listing's (one after each
// text), with that count; the end marker's line is not one. Only a CR ends a line for the
// reader, and a quoted text may hold line ends.
struct OddLine {
  std::size_t offset;
  std::size_t commas;
};
std::optional<OddLine> firstOddLine(std::string_view contents) {
  std::size_t lineStart = 0;
  std::size_t commas = 0;
  bool atItemStart = true;
  const auto lineEnds = [&](std::size_t end) -> std::optional<OddLine> {
    const std::string_view line = contents.substr(lineStart, end - lineStart);
    const std::size_t first = line.find_first_not_of(" \n");
    const bool blank = first == std::string_view::npos;
    const bool marker = !blank && line.substr(first, kEndMarkerOwner.size() + 1) ==
                                      std::string(kEndMarkerOwner) + ",";
    if (!blank && !marker && commas != kTextFieldCount) {
      return OddLine{lineStart + (blank ? 0 : first), commas};
    }
    return std::nullopt;
  };
  for (std::size_t at = 0; at < contents.size(); ++at) {
    const char c = contents[at];
    if (c == kEndOfFile) break;
    if (atItemStart && c == ' ') continue;
    if (atItemStart && c == '"') {
      const std::size_t close = contents.find('"', at + 1);
      if (close == std::string_view::npos) break;
      at = close;
      atItemStart = false;
      continue;
    }
    atItemStart = false;
    if (c == ',') {
      ++commas;
      atItemStart = true;
    } else if (c == '\r') {
      if (std::optional<OddLine> odd = lineEnds(at)) return odd;
      lineStart = at + 1;
      commas = 0;
      atItemStart = true;
    }
  }
  if (lineStart < contents.size()) return lineEnds(contents.size());
  return std::nullopt;
}

// Where the bytes hold UTF-8 beyond ASCII, which an editor most likely wrote and the program
// shows as two or three other characters each; and the first byte that is no UTF-8, where a file
// holds code page 437 text as well.
struct Utf8Places {
  std::optional<std::size_t> firstCharacter;  // the first sequence of two bytes or more
  std::optional<std::size_t> firstOther;      // the first byte that is no UTF-8
};

Utf8Places utf8Places(std::string_view contents) {
  Utf8Places places;
  for (std::size_t at = 0; at < contents.size() && !(places.firstCharacter && places.firstOther);) {
    if (static_cast<unsigned char>(contents[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Character decoded = decodeUtf8(contents.substr(at));
    if (decoded.status != Utf8Character::Status::Complete) {
      if (!places.firstOther) places.firstOther = at;
      ++at;
      continue;
    }
    if (!places.firstCharacter) places.firstCharacter = at;
    at += decoded.length;
  }
  return places;
}

// The word around an offset: from the blank or comma before it to the one after it.
std::string_view wordAt(std::string_view contents, std::size_t offset) {
  constexpr std::string_view kEnds = " ,\r\n\"";
  const std::size_t before = contents.find_last_of(kEnds, offset);
  const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t after = contents.find_first_of(kEnds, offset);
  return contents.substr(start,
                         (after == std::string_view::npos ? contents.size() : after) - start);
}

}  // namespace

std::string listingCount(int count) {
  return std::to_string(count) + (count == 1 ? " listing" : " listings");
}

CheckReport checkFile(std::string_view name, std::string_view contents) {
  CheckReport report;
  ReadTrace trace;
  const Places places(contents);
  // Counted, not kept: what the notes need is read again from the contents.
  int loaded = 0;
  std::string stop;
  try {
    loaded = countListings(contents, &trace);
    report.loads = true;
  } catch (const FatalStop& fatal) {
    stop = fatal.message;
    loaded = trace.stopRecord - 1;  // the listings read whole before the stop
  }
  const std::string prefix = std::string(name) + ": ";
  std::vector<std::string> lines;
  if (report.loads) {
    report.text = prefix + listingCount(loaded) + ", loads whole\n";
  } else {
    // A listing line with a comma too many or too few puts every later item out of step: where
    // the reading stops further on, the headline names that line first.
    const std::optional<OddLine> odd = firstOddLine(contents);
    if (odd && places.line(odd->offset) < places.line(trace.stopPosition)) {
      report.text = prefix + "line " + std::to_string(places.line(odd->offset)) + " has " +
                    std::to_string(odd->commas) + (odd->commas == 1 ? " comma" : " commas") +
                    " where a listing line has " + std::to_string(kTextFieldCount) +
                    "; the reading stops later: " + stop + "\n";
    } else {
      report.text = prefix + stop + "\n";
    }
    lines = stopReport(contents, places, trace, loaded);
  }

  std::vector<std::string> notes;
  for (const Item& item : trace.items) {
    if (item.record > loaded) continue;  // the end marker, or a listing not loaded
    if (fieldAt(item.field).kind == FieldKind::Text) {
      noteText(contents, places, item, notes);
    } else {
      noteNumber(contents, places, item, notes);
    }
  }
  if (report.loads && !trace.items.empty()) {
    // The reader leaves the end marker's own tail "; O " unread.
    std::size_t end = trace.items.back().end;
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
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (contents.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    InputFile file{contents, 0};
    const std::string first = loaded > 0 ? readTextItem(file) : std::string(kByteOrderMark);
    notes.push_back("the file starts with a UTF-8 byte order mark: the first owner reads as " +
                    quoted(first) +
                    ", and a find for the name misses it; remove the mark with: tail -c +4 " +
                    std::string(name) + " > " + std::string(name) + ".new");
  }
  const std::size_t markSize = contents.substr(0, 3) == kByteOrderMark ? 3 : 0;
  const Utf8Places utf8 = utf8Places(contents.substr(markSize));
  if (utf8.firstCharacter) {
    const std::size_t offset = *utf8.firstCharacter + markSize;
    const std::string_view word = wordAt(contents, offset);
    std::string note = "line " + std::to_string(places.line(offset)) +
                       " holds UTF-8 text: " + quotedReport(word) + " shows as " + quoted(word) +
                       "; the program reads code page 437: convert the file with: iconv -f "
                       "UTF-8 -t CP437 " +
                       std::string(name) + " > " + std::string(name) + ".new";
    if (utf8.firstOther) {
      note += " (line " + std::to_string(places.line(*utf8.firstOther + markSize)) +
              " holds code page 437 text too, where iconv stops: convert the lines of UTF-8 "
              "text alone)";
    }
    notes.push_back(std::move(note));
  }
  for (const std::string& line : lines) report.text += "  " + line + "\n";
  for (const std::string& note : notes) report.text += "  note: " + note + "\n";
  return report;
}

}  // namespace domuscan
