// The import verb's reader: listings from CSV, held to the typed listing's rules.
#include "transfer/listing_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "console/file_items.h"
#include "console/format_number.h"
#include "console/line_input.h"
#include "console/parse_number.h"
#include "console/single_item.h"
#include "console/text_console.h"
#include "store/data_file.h"
#include "store/length_rules.h"
#include "store/listing_fields.h"
#include "transfer/csv.h"
#include "transfer/report_text.h"

namespace domuscan {

namespace {

std::string quoted(std::string_view text) { return quotedReport(text); }

std::string codePoint(char32_t character) {
  char buffer[16];
  // Pads to four digits and grows beyond that, as in U+20AC and U+1F600.
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

// The code page 437 text of a field, or the reason it has none.
std::optional<std::string> cp437Text(std::string_view field, std::string& reason) {
  // On success the reason is left untouched, which importCsv takes as the sign that the field was
  // accepted.
  Cp437Conversion converted = utf8ToCp437(field);
  if (!converted.ok()) {
    if (converted.character == 0) {
      reason = "bytes that are not UTF-8 at byte " + std::to_string(converted.failedAt + 1);
    } else {
      // Counts the continuation bytes (10xxxxxx) after the first, so that the message quotes the
      // whole character: the euro sign, E2 82 AC, gives length 3.
      std::size_t length = 1;
      while (converted.failedAt + length < field.size() &&
             (static_cast<unsigned char>(field[converted.failedAt + length]) & 0xC0) == 0x80) {
        ++length;
      }
      reason = quoted(field.substr(converted.failedAt, length)) + " (" +
               codePoint(converted.character) + ") is not in code page 437";
    }
    return std::nullopt;
  }
  if (converted.bytes.find(kEndOfFile) != std::string::npos) {
    reason = "holds code 26, which ends a data file";
    return std::nullopt;
  }
  return std::move(converted.bytes);
}

// A number field read as a typed entry is, then as the save keeps it (seven digits), as a
// listing typed in the add dialogue and saved would hold it. A spreadsheet's forms (189500.0,
// 1.895E+05) are numbers; a currency sign or a thousands separator is refused with what a
// number looks like.
std::optional<float> numberField(std::string_view field, std::string& reason) {
  if (field.find_first_of("$,") != std::string_view::npos ||
      field.find("\xE2\x82\xAC") != std::string_view::npos ||
      field.find("\xC2\xA3") != std::string_view::npos) {
    reason = quoted(field) +
             " is not a number: write it as digits with at most one point, such as 189500 (no "
             "currency sign, no thousands separators)";
    return std::nullopt;
  }
  const EntryItem<float> entry = entryAsNumber(field);
  if (entry.item) return toSingle(parseNumber(formatNumber(*entry.item))).value;
  reason = entry.error == NumberError::None
               ? quoted(field) + " is not a number (Redo from start)"
               : quoted(field) + ": " + std::string(errorMessage(entry.error));
  return std::nullopt;
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An all-digit code that a spreadsheet read as a number and wrote without its leading zeros.
bool lostLeadingZeros(const std::string& text, std::size_t digits) {
  return text.size() < digits && allDigits(text);
}

// The digits of a code that a program read as a number and wrote as a float: pandas does so
// with a column of numbers that has an empty cell (4092.0). Exactly one zero after the point:
// 555.0000 is a telephone number written with a point.
std::optional<std::string> floatWrittenCode(std::string_view text) {
  constexpr std::string_view kFloatEnd = ".0";
  if (text.size() <= kFloatEnd.size() || text.substr(text.size() - kFloatEnd.size()) != kFloatEnd ||
      !allDigits(text.substr(0, text.size() - kFloatEnd.size()))) {
    return std::nullopt;
  }
  return std::string(text.substr(0, text.size() - kFloatEnd.size()));
}

// A month's name as a spreadsheet writes it in a date: its first three letters or all of it.
bool isMonth(std::string_view word) {
  static constexpr std::string_view kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                 "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                 "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  if (word.size() < 3) return false;
  std::string upper;
  for (const char c : word) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::any_of(std::begin(kMonths), std::end(kMonths), [&](std::string_view month) {
    return upper.size() == 3 ? month.substr(0, 3) == upper : month == upper;
  });
}

// The text cut at each separator (any of `separators`), at most four parts.
std::vector<std::string_view> partsOf(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; parts.size() < 4;) {
    const std::size_t end = text.find_first_of(separators, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::size_t leadingZeros(std::string_view digits) {
  std::size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == '0') ++zeros;
  return zeros;
}

// What a spreadsheet made of a text such as 3/2 that it took for a date.
enum class SpreadsheetDate {
  None,
  AsTyped,  // the order it was typed in, with a year added (03/02/27, 03/02/2027, 3/2/27)
  Other,    // any other date (2-Mar, Mar 2, 2027-03-02, 03.02.27)
};

// Three groups of digits count only with a year among them (a first or last group of four
// digits, or a last one of two), so that 3/2/1 is no date. `typed` gets the text typed where the
// date gives it back for certain.
SpreadsheetDate spreadsheetDate(std::string_view text, std::string& typed) {
  const std::vector<std::string_view> words = partsOf(text, "- ,");
  if (words.size() >= 2 && words.size() <= 3) {
    const auto isNumber = [](std::string_view word) { return word.size() <= 4 && allDigits(word); };
    const bool monthFirst = isMonth(words[0]) && isNumber(words[1]);
    const bool dayFirst = isNumber(words[0]) && isMonth(words[1]);
    if ((monthFirst || dayFirst) && (words.size() == 2 || isNumber(words[2]))) {
      return SpreadsheetDate::Other;
    }
  }
  const std::size_t separator = text.find_first_of("/.-");
  if (separator == std::string_view::npos) return SpreadsheetDate::None;
  const std::vector<std::string_view> groups = partsOf(text, text.substr(separator, 1));
  if (groups.size() != 3 || !std::all_of(groups.begin(), groups.end(), allDigits)) {
    return SpreadsheetDate::None;
  }
  const std::size_t first = groups[0].size();
  const std::size_t last = groups[2].size();
  const bool dayOrMonthFirst = first <= 2 && (last == 2 || last == 4);
  if (groups[1].size() > 2 || !(dayOrMonthFirst || (first == 4 && last <= 2))) {
    return SpreadsheetDate::None;
  }
  if (text[separator] != '/' || first == 4) return SpreadsheetDate::Other;
  typed = std::string(groups[0].substr(leadingZeros(groups[0]))) + "/" +
          std::string(groups[1].substr(leadingZeros(groups[1])));
  return SpreadsheetDate::AsTyped;
}

struct CodeColumn {
  std::string PropertyRecord::*field;
  std::size_t digits;  // 0: a code of no fixed length
};
constexpr CodeColumn kCodeColumns[] = {{&PropertyRecord::zipCode, 5},
                                       {&PropertyRecord::areaCode, 3},
                                       {&PropertyRecord::phoneNumber, 0}};

// Two tables for saving one listing and loading it again.
struct Scratch {
  PropertyTable written;
  PropertyTable read;
};

// The listing as a save and a load give it back, if they give back one listing.
std::optional<PropertyRecord> savedAndLoaded(const PropertyRecord& record, Scratch& scratch) {
  // Emptied for each listing, so the saved text holds this one alone and the count read back has
  // to be 1.
  scratch.written.clear();
  scratch.written.recordAt(scratch.written.appendSlot()) = record;
  try {
    readTableText(tableText(scratch.written), scratch.read);
  } catch (const FatalStop&) {
    return std::nullopt;
  }
  if (scratch.read.count() != 1) return std::nullopt;
  return scratch.read.recordAt(1);
}

bool sameListing(const PropertyRecord& a, const PropertyRecord& b) {
  for (const ListingField& column : kListingFields) {
    if (column.text != nullptr ? a.*column.text != b.*column.text
                               : a.*column.number != b.*column.number) {
      return false;
    }
  }
  return true;
}

// Where the data file would not give the listing back as it stands: the first text it cannot
// keep even on its own, or else the whole listing.
std::optional<Finding> whyNotKept(const PropertyRecord& record, std::size_t line,
                                  Scratch& scratch) {
  const std::optional<PropertyRecord> back = savedAndLoaded(record, scratch);
  if (back && sameListing(*back, record)) return std::nullopt;
  for (const ListingField& column : kListingFields) {
    if (column.text == nullptr) continue;
    PropertyRecord alone;
    alone.*column.text = record.*column.text;
    const std::optional<PropertyRecord> aloneBack = savedAndLoaded(alone, scratch);
    if (!aloneBack || *aloneBack.*column.text != record.*column.text) {
      return Finding{Finding::Kind::Refusal, line, std::string(column.name),
                     "the data file cannot keep a text that holds a double quote together with a "
                     "comma, a line end, a code 0 or blanks at its edges"};
    }
  }
  if (!back && record.ownerLastName == "END-OF-FILE") {
    return Finding{Finding::Kind::Refusal, line, "",
                   "the listing would read back as the end marker"};
  }
  return Finding{Finding::Kind::Refusal, line, "",
                 "the data file cannot keep this listing as it stands"};
}

std::string_view columnOf(std::string PropertyRecord::*field) {
  for (const ListingField& column : kListingFields) {
    if (column.text == field) return column.name;
  }
  return {};
}

// Where each field of a row goes: an index of kListingFields for each.
using Columns = std::vector<std::size_t>;

// One row's reading: its findings go to the import's, `refused` tells whether any refuses it.
struct RowReading {
  ImportedListings& out;
  std::size_t line;
  bool refused = false;
  std::array<bool, kListingFields.size()> badColumn{};  // the fields refused already

  void note(std::string_view column, std::string reason) {
    out.findings.push_back({Finding::Kind::Note, line, std::string(column), std::move(reason)});
  }
  void refuse(std::string_view column, std::string reason) {
    out.findings.push_back({Finding::Kind::Refusal, line, std::string(column), std::move(reason)});
    refused = true;
  }
};

// The header: each name a known column, none twice. At most kListedHeaderFindings findings, then
// how many more; with any, the names it knows, in order.
std::optional<Columns> readHeader(const CsvRow& header, ImportedListings& out) {
  Columns columns;
  std::array<bool, kListingFields.size()> seen{};
  std::size_t findings = 0;
  const auto find = [&](std::string reason) {
    if (++findings <= kListedHeaderFindings) {
      out.findings.push_back({Finding::Kind::Refusal, header.line, "", std::move(reason)});
    }
  };
  for (const std::string& name : header.fields) {
    const std::optional<std::size_t> index = listingFieldIndex(name);
    if (!index) {
      std::string hint;
      if (name.rfind("\xC3\xAF\xC2\xBB\xC2\xBF", 0) == 0) {
        // A byte order mark read as three Latin-1 characters and written again as UTF-8.
        hint =
            ": the file was opened in another character set than UTF-8 and saved again; open it "
            "with the character set UTF-8";
      } else if (header.fieldCount == 1 && name.find_first_of(";\t") != std::string::npos) {
        hint =
            ": the columns are separated by semicolons or tabs; save the file as CSV with commas";
      }
      find("unknown column " + quoted(name) + hint);
    } else if (seen[*index]) {
      find("column " + quoted(name) + " appears twice");
    } else {
      seen[*index] = true;
      columns.push_back(*index);
    }
  }
  // The names past those the reader keeps are each unknown or repeated: 14 names are all it knows.
  findings += header.fieldCount - header.fields.size();
  if (findings == 0) return columns;
  if (findings > kListedHeaderFindings) {
    out.findings.push_back({Finding::Kind::Refusal, header.line, "",
                            "and " + std::to_string(findings - kListedHeaderFindings) +
                                " more unknown or repeated columns"});
  }
  std::string names;
  for (const ListingField& column : kListingFields) {
    names += (names.empty() ? "" : ", ") + std::string(column.name);
  }
  out.findings.push_back({Finding::Kind::Refusal, header.line, "",
                          "the columns are " + names + ", in any order, each at most once"});
  out.headerRefused = true;
  return std::nullopt;
}

// The fields of a row into the listing: texts into code page 437 (the export's apostrophe before
// a formula taken away), numbers as typed entries.
void readFields(const CsvRow& row, const Columns& columns, PropertyRecord& record,
                RowReading& reading) {
  for (std::size_t f = 0; f < columns.size(); ++f) {
    const ListingField& column = kListingFields[columns[f]];
    std::string reason;
    if (column.kind == FieldKind::Text) {
      std::string_view field = row.fields[f];
      if (!field.empty() && field.front() == '\'' && looksLikeFormula(field))
        field.remove_prefix(1);
      if (std::optional<std::string> text = cp437Text(field, reason)) {
        record.*column.text = std::move(*text);
      }
    } else if (const std::optional<float> number = numberField(row.fields[f], reason)) {
      record.*column.number = *number;
    }
    if (!reason.empty()) {
      reading.refuse(column.name, std::move(reason));
      reading.badColumn[columns[f]] = true;
    }
  }
}

// The codes a spreadsheet wrote as numbers, given back as they were typed.
void mendCodes(PropertyRecord& record, RowReading& reading) {
  for (const CodeColumn& code : kCodeColumns) {
    std::string& text = record.*code.field;
    std::string restored = floatWrittenCode(text).value_or(text);
    const bool zeros = lostLeadingZeros(restored, code.digits);
    if (zeros) restored.insert(0, code.digits - restored.size(), '0');
    if (restored == text) continue;
    std::string note = text;
    note += " read as ";
    note += restored;
    note += zeros ? ": a spreadsheet drops leading zeros; format the column as text"
                  : ": a spreadsheet wrote the code as a number; format the column as text";
    reading.note(columnOf(code.field), std::move(note));
    text = std::move(restored);
  }
}

// A bedrooms_baths that a spreadsheet made a date: given back where it is certain what was typed,
// else refused. Only this column's values have the shape of a date.
void mendDate(PropertyRecord& record, RowReading& reading) {
  std::string typed;
  const SpreadsheetDate date = spreadsheetDate(record.bedroomsBaths, typed);
  const std::string_view column = columnOf(&PropertyRecord::bedroomsBaths);
  if (date == SpreadsheetDate::AsTyped) {
    reading.note(column, record.bedroomsBaths + " read as " + typed +
                             ": a spreadsheet made a date of it; format the column as text");
    record.bedroomsBaths = std::move(typed);
  } else if (date == SpreadsheetDate::Other) {
    reading.refuse(column, quoted(cp437ToUtf8(record.bedroomsBaths)) +
                               " is a date that a spreadsheet made of a text such as 3/2, and "
                               "what was typed cannot be told from it: format the column as text "
                               "and type it again");
  }
}

// The add dialogue's rules: notes, or refusals with `strict`.
void holdToRules(const PropertyRecord& record, bool strict, RowReading& reading) {
  for (const FieldRule& fieldRule : kFieldRules) {
    const std::string& text = record.*fieldRule.field;
    for (std::size_t c = 0; c < kListingFields.size(); ++c) {
      if (kListingFields[c].text != fieldRule.field || reading.badColumn[c] ||
          fieldRule.rule->holds(text)) {
        continue;
      }
      std::string finding =
          std::string(fieldRule.rule->message) + " (" + quoted(cp437ToUtf8(text)) + ")";
      if (strict) {
        reading.refuse(kListingFields[c].name, std::move(finding));
      } else {
        reading.note(kListingFields[c].name,
                     std::move(finding) + "; taken as it stands (--strict refuses it)");
      }
    }
  }
}

// A last row without a line end that ends inside a number or a code may be a file cut short
// (a full disk, a copy stopped): 25 cut to 2 still reads. A text's end cannot be told.
void refuseCutShort(const CsvRow& row, const Columns& columns, RowReading& reading) {
  if (!row.unended) return;
  const ListingField& last = kListingFields[columns.back()];
  const bool code = std::any_of(std::begin(kCodeColumns), std::end(kCodeColumns),
                                [&](const CodeColumn& c) { return c.field == last.text; });
  if (last.kind != FieldKind::Number && !code) return;
  reading.refuse(last.name,
                 "the file ends inside this field without a line end, as a file cut short does "
                 "(a full disk, a copy stopped): if the row is whole, end the file with a line "
                 "end and import it again");
}

// One row of the header's columns into a listing, unless a finding refuses it.
std::optional<PropertyRecord> readListing(const CsvRow& row, const Columns& columns,
                                          const ImportOptions& options, ImportedListings& out,
                                          std::unique_ptr<Scratch>& scratch) {
  RowReading reading{out, row.line};
  if (row.fieldCount != columns.size()) {
    reading.refuse("", std::to_string(row.fieldCount) +
                           (row.fieldCount == 1 ? " field" : " fields") + " where the header has " +
                           std::to_string(columns.size()));
    return std::nullopt;
  }
  // A row a spreadsheet keeps after its cells were cleared: an export writes none (its numbers
  // are never empty).
  if (std::all_of(row.fields.begin(), row.fields.end(),
                  [](const std::string& field) { return field.empty(); })) {
    reading.note("", "every field is empty; passed over");
    return std::nullopt;
  }
  PropertyRecord record;
  readFields(row, columns, record, reading);
  mendCodes(record, reading);
  mendDate(record, reading);
  holdToRules(record, options.strict, reading);
  refuseCutShort(row, columns, reading);
  if (reading.refused) return std::nullopt;
  if (!scratch) scratch = std::make_unique<Scratch>();
  if (std::optional<Finding> refusal = whyNotKept(record, row.line, *scratch)) {
    out.findings.push_back(std::move(*refusal));
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::string findingText(const Finding& finding) {
  if (finding.line == 0) return finding.reason;  // the whole file
  std::string text = "line " + std::to_string(finding.line);
  if (!finding.column.empty()) text += ", " + finding.column;
  return text + ": " + finding.reason;
}

bool ImportedListings::refused() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.kind == Finding::Kind::Refusal; });
}

std::vector<Finding> ImportedListings::refusals() const {
  std::vector<Finding> out;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(out),
               [](const Finding& f) { return f.kind == Finding::Kind::Refusal; });
  return out;
}

std::vector<Finding> ImportedListings::notes() const {
  std::vector<Finding> out;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(out),
               [](const Finding& f) { return f.kind == Finding::Kind::Note; });
  return out;
}

namespace {

ImportedListings importRows(CsvReader& reader, const ImportOptions& options) {
  ImportedListings out;
  CsvRow row;
  if (!reader.next(row)) {
    out.empty = true;
    return out;
  }
  if (!row.error.empty()) {
    out.findings.push_back({Finding::Kind::Refusal, row.line, "", row.error, row.endsReading});
    out.headerRefused = true;
    out.stoppedEarly = row.endsReading;
    return out;
  }
  const std::optional<Columns> columns = readHeader(row, out);
  if (!columns) return out;

  std::unique_ptr<Scratch> scratch;  // made when the first row needs it
  // Rows with syntax errors count toward the room too: a file of errors holds no more than a
  // file of rows.
  for (std::size_t rows = 1; reader.next(row); ++rows) {
    if (rows > options.room) {
      out.findings.push_back(
          {Finding::Kind::Refusal, row.line, "",
           "more than " + std::to_string(PropertyTable::kCapacity) + " listings" +
               (options.room < PropertyTable::kCapacity
                    ? " with the " + std::to_string(PropertyTable::kCapacity - options.room) +
                          " already in ESTATE"
                    : std::string()) +
               "; reading stops here",
           true});
      out.stoppedEarly = true;
      break;
    }
    if (!row.error.empty()) {
      out.findings.push_back({Finding::Kind::Refusal, row.line, "", row.error, row.endsReading});
      out.stoppedEarly = row.endsReading;
      continue;
    }
    if (std::optional<PropertyRecord> listing = readListing(row, *columns, options, out, scratch)) {
      out.listings.push_back(std::move(*listing));
      out.lines.push_back(row.line);
    }
  }
  return out;
}

}  // namespace

ImportedListings importCsv(std::string_view csv, const ImportOptions& options) {
  CsvReader reader(csv);
  return importRows(reader, options);
}

ImportedListings importCsv(InputSource& csv, const ImportOptions& options) {
  CsvReader reader(csv);
  return importRows(reader, options);
}

void appendListings(PropertyTable& table, const ImportedListings& imported) {
  for (const PropertyRecord& listing : imported.listings) {
    if (table.isFull()) break;
    table.recordAt(table.appendSlot()) = listing;
  }
}

void appendListings(PropertyTable& table, ImportedListings&& imported) {
  for (PropertyRecord& listing : imported.listings) {
    if (table.isFull()) break;
    table.recordAt(table.appendSlot()) = std::move(listing);
  }
  imported.listings.clear();
}

}  // namespace domuscan
