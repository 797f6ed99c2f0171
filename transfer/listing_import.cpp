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
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

// The code page 437 text of a field, or the reason it has none.
std::optional<std::string> cp437Text(std::string_view field, std::string& reason) {
  Cp437Conversion converted = utf8ToCp437(field);
  if (!converted.ok()) {
    if (converted.character == 0) {
      reason = "bytes that are not UTF-8 at byte " + std::to_string(converted.failedAt + 1);
    } else {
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

// A text that a spreadsheet took for a date and wrote as one: 3/2 becomes 03/02/27, 2027-03-02
// or 2-Mar. Three groups of digits count only with a year among them (a first or last group of
// four digits, or a last one of two), so that 3/2/1 is no date.
bool isMonth(std::string_view word) {
  static constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (word.size() != 3) return false;
  std::string upper;
  for (const char c : word) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::find(std::begin(kMonths), std::end(kMonths), upper) != std::end(kMonths);
}

bool looksLikeADate(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos && text.find('-', dash + 1) == std::string_view::npos) {
    const std::string_view before = text.substr(0, dash);
    const std::string_view after = text.substr(dash + 1);
    const auto isDay = [](std::string_view day) { return day.size() <= 2 && allDigits(day); };
    if ((isDay(before) && isMonth(after)) || (isMonth(before) && isDay(after))) return true;
  }
  const std::size_t separator = text.find_first_of("/.-");
  if (separator == std::string_view::npos) return false;
  std::vector<std::string_view> groups;
  for (std::size_t start = 0; groups.size() <= 3;) {
    const std::size_t end = text.find(text[separator], start);
    groups.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return groups.size() == 3 && allDigits(groups[0]) && allDigits(groups[1]) &&
         allDigits(groups[2]) &&
         (groups[0].size() == 4 || groups[2].size() == 4 || groups[2].size() == 2);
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
std::optional<Refusal> unkept(const PropertyRecord& record, std::size_t line, Scratch& scratch) {
  const std::optional<PropertyRecord> back = savedAndLoaded(record, scratch);
  if (back && sameListing(*back, record)) return std::nullopt;
  for (const ListingField& column : kListingFields) {
    if (column.text == nullptr) continue;
    PropertyRecord alone;
    alone.*column.text = record.*column.text;
    const std::optional<PropertyRecord> aloneBack = savedAndLoaded(alone, scratch);
    if (!aloneBack || *aloneBack.*column.text != record.*column.text) {
      return Refusal{line, std::string(column.name),
                     "the data file cannot keep a text that holds a double quote together with a "
                     "comma, a line end, a code 0 or blanks at its edges"};
    }
  }
  if (!back && record.ownerLastName == "END-OF-FILE") {
    return Refusal{line, "", "the listing would read back as the end marker"};
  }
  return Refusal{line, "", "the data file cannot keep this listing as it stands"};
}

}  // namespace

std::string refusalText(const Refusal& refusal) {
  if (refusal.line == 0) return refusal.reason;  // the whole file
  std::string text = "line " + std::to_string(refusal.line);
  if (!refusal.column.empty()) text += ", " + refusal.column;
  return text + ": " + refusal.reason;
}

ImportedListings importCsv(std::string_view csv, const ImportOptions& options) {
  ImportedListings out;
  // The header, the rows there is room for, and one more to tell that there are too many.
  const CsvTable table = readCsv(csv, options.room + 2);
  if (table.rows.empty() && table.errors.empty()) {
    out.empty = true;
    return out;
  }
  for (const CsvError& error : table.errors) {
    // Only a field too long ends the reading with an error of the reader.
    const bool ends =
        &error == &table.errors.back() && table.stoppedEarly && table.stoppedAtLine == 0;
    out.refusals.push_back({error.line, "", error.message, ends});
  }
  out.stoppedEarly = table.stoppedEarly;
  // The header: each name a known column, none twice.
  std::vector<std::size_t> columns;
  if (!table.rows.empty()) {
    const CsvRow& header = table.rows.front();
    for (const std::string& name : header.fields) {
      const std::optional<std::size_t> index = listingFieldIndex(name);
      if (!index) {
        std::string hint;
        if (name.rfind("\xC3\xAF\xC2\xBB\xC2\xBF", 0) == 0) {
          // A byte order mark read as three Latin-1 characters and written again as UTF-8.
          hint =
              ": the file was opened in another character set than UTF-8 and saved again; "
              "open it with the character set UTF-8";
        } else if (header.fields.size() == 1 && name.find_first_of(";\t") != std::string::npos) {
          hint =
              ": the columns are separated by semicolons or tabs; save the file as CSV with "
              "commas";
        }
        out.refusals.push_back({header.line, "", "unknown column " + quoted(name) + hint});
      } else if (std::find(columns.begin(), columns.end(), *index) != columns.end()) {
        out.refusals.push_back({header.line, "", "column " + quoted(name) + " appears twice"});
      }
      columns.push_back(index.value_or(kListingFields.size()));
    }
  }
  if (table.rows.empty() || std::any_of(columns.begin(), columns.end(),
                                        [](std::size_t c) { return c == kListingFields.size(); })) {
    return out;
  }

  std::unique_ptr<Scratch> scratch;  // made when the first row needs it
  const auto tooMany = [&](std::size_t line) {
    out.refusals.push_back(
        {line, "",
         "more than " + std::to_string(PropertyTable::kCapacity) + " listings" +
             (options.room < PropertyTable::kCapacity
                  ? " with the " + std::to_string(PropertyTable::kCapacity - options.room) +
                        " already in ESTATE"
                  : std::string()) +
             "; reading stops here",
         true});
    out.stoppedEarly = true;
  };
  bool toldTooMany = false;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const CsvRow& row = table.rows[r];
    if (r > options.room) {
      tooMany(row.line);
      toldTooMany = true;
      break;
    }
    if (row.fields.size() != columns.size()) {
      out.refusals.push_back({row.line, "",
                              std::to_string(row.fields.size()) +
                                  (row.fields.size() == 1 ? " field" : " fields") +
                                  " where the header has " + std::to_string(columns.size())});
      continue;
    }
    // A row a spreadsheet keeps after its cells were cleared: an export writes none (its numbers
    // are never empty).
    if (std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& field) { return field.empty(); })) {
      out.notes.push_back({row.line, "", "every field is empty; passed over"});
      continue;
    }
    PropertyRecord record;
    bool refused = false;
    std::array<bool, kListingFields.size()> badColumn{};
    for (std::size_t f = 0; f < columns.size(); ++f) {
      const ListingField& column = kListingFields[columns[f]];
      std::string reason;
      if (column.kind == FieldKind::Text) {
        std::string_view field = row.fields[f];
        if (!field.empty() && field.front() == '\'' && looksLikeFormula(field)) {
          field.remove_prefix(1);
        }
        if (std::optional<std::string> text = cp437Text(field, reason)) {
          record.*column.text = std::move(*text);
        }
      } else if (const std::optional<float> number = numberField(row.fields[f], reason)) {
        record.*column.number = *number;
      }
      if (!reason.empty()) {
        out.refusals.push_back({row.line, std::string(column.name), std::move(reason)});
        badColumn[columns[f]] = true;
        refused = true;
      }
    }
    const auto columnOf = [](std::string PropertyRecord::*field) {
      for (const ListingField& column : kListingFields) {
        if (column.text == field) return column.name;
      }
      return std::string_view();
    };
    for (const CodeColumn& code : kCodeColumns) {
      std::string& text = record.*code.field;
      std::string restored = floatWrittenCode(text).value_or(text);
      const bool zeros = lostLeadingZeros(restored, code.digits);
      if (zeros) restored.insert(0, code.digits - restored.size(), '0');
      if (restored == text) continue;
      std::string note = text;
      note += " read as " + restored;
      note += zeros ? ": a spreadsheet drops leading zeros; format the column as text"
                    : ": a spreadsheet wrote the code as a number; format the column as text";
      out.notes.push_back({row.line, std::string(columnOf(code.field)), std::move(note)});
      text = std::move(restored);
    }
    if (looksLikeADate(record.bedroomsBaths)) {
      out.notes.push_back(
          {row.line, std::string(columnOf(&PropertyRecord::bedroomsBaths)),
           quoted(cp437ToUtf8(record.bedroomsBaths)) +
               " looks like a date that a spreadsheet made of a text such as 3/2; taken as it "
               "stands (format the column as text)"});
    }
    for (const FieldRule& fieldRule : kFieldRules) {
      const std::string& text = record.*fieldRule.field;
      for (std::size_t c = 0; c < kListingFields.size(); ++c) {
        if (kListingFields[c].text != fieldRule.field || badColumn[c] ||
            fieldRule.rule->holds(text)) {
          continue;
        }
        Refusal finding{
            row.line, std::string(kListingFields[c].name),
            std::string(fieldRule.rule->message) + " (" + quoted(cp437ToUtf8(text)) + ")"};
        if (options.strict) {
          out.refusals.push_back(std::move(finding));
          refused = true;
        } else {
          finding.reason += "; taken as it stands (--strict refuses it)";
          out.notes.push_back(std::move(finding));
        }
      }
    }
    if (!refused) {
      if (!scratch) scratch = std::make_unique<Scratch>();
      if (std::optional<Refusal> refusal = unkept(record, row.line, *scratch)) {
        out.refusals.push_back(std::move(*refusal));
        refused = true;
      }
    }
    if (!refused) {
      out.listings.push_back(std::move(record));
      out.lines.push_back(row.line);
    }
  }
  // Rows with syntax errors count too: the reading stopped at the row past the room.
  if (table.stoppedAtLine != 0 && !toldTooMany) tooMany(table.stoppedAtLine);
  // Reported in the order of the file.
  std::stable_sort(out.refusals.begin(), out.refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
  return out;
}

void appendListings(PropertyTable& table, const ImportedListings& imported) {
  for (const PropertyRecord& listing : imported.listings) {
    if (table.isFull()) break;
    table.recordAt(table.appendSlot()) = listing;
  }
}

}  // namespace domuscan
