// The data file ESTATE: one line per listing and an end-marker line.
#include "store/data_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "console/file_items.h"
#include "console/text_console.h"
#include "store/listing_fields.h"

namespace domuscan {

namespace {

using enum Separator;

// Texts the item reader would cut or trim: a comma or line end ends an item, leading blanks and
// tabs are skipped, trailing blanks and bytes 0 dropped. Written in quotes, the reader takes them
// whole.
bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.front() == '\t' || text.back() == ' ') return true;
  // One pass over the text: this runs for every text of every listing saved.
  for (const char c : text) {
    if (c == ',' || c == '\r' || c == '\n' || c == '\0') return true;
  }
  return false;
}

void writeText(std::string& file, std::string_view text) {
  if (!text.empty() && text.front() == '"') {
    // Only a file can give a text that starts with a quote (a tab before it was dropped); such
    // a text holds no comma, line end or byte 0. Bare it would read as a quoted item, so the
    // tab goes before it again, which the reader drops once more.
    print(file, "\t", Semicolon);
    print(file, text, Semicolon);
    print(file, ",", Semicolon);
  } else if (needsQuotes(text)) {
    print(file, "\"", Semicolon);
    print(file, text, Semicolon);
    print(file, "\",", Semicolon);
  } else {
    print(file, text, Semicolon);
    print(file, ",", Semicolon);
  }
}

// Only the marker's own layout ends the reading, so a listing whose owner is END-OF-FILE loads
// like any other. The two number items are not looked at.
bool isEndMarker(const std::array<std::string, kTextFieldCount>& texts) {
  return texts[0] == kEndMarkerOwner &&
         std::all_of(texts.begin() + 1, texts.end(),
                     [](const std::string& text) { return text == kEndMarkerText; });
}

}  // namespace

namespace {

// One listing's line of the data file, after what `file` holds.
void appendListingLine(std::string& file, const PropertyRecord& record) {
  for (std::size_t i = 0; i < kListingFields.size(); ++i) {
    const ListingField& field = kListingFields[i];
    if (field.kind == FieldKind::Text) {
      writeText(file, record.*field.text);
    } else {
      print(file, record.*field.number, i + 1 == kListingFields.size() ? NewLine : Semicolon);
    }
  }
}

// The file's lines one after the other, each listing's made in the same buffer, then the end
// marker.
void eachLine(const PropertyTable& table, const ByteSink& sink) {
  std::string line;
  for (int slot = 1; slot <= table.count(); ++slot) {
    line.clear();
    appendListingLine(line, table.recordAt(slot));
    sink(line);
  }
  sink(kEndMarkerLine);
}

}  // namespace

std::string tableText(const PropertyTable& table) {
  // Room for the whole file at once: each text with its quotes and comma, each number's few
  // characters, the marker.
  std::size_t size = kEndMarkerLine.size();
  for (int slot = 1; slot <= table.count(); ++slot) {
    for (const ListingField& field : kListingFields) {
      size += field.kind == FieldKind::Text ? (table.recordAt(slot).*field.text).size() + 4 : 24;
    }
  }
  std::string file;
  file.reserve(size);
  eachLine(table, [&](std::string_view line) { file += line; });
  return file;
}

ByteSource tableSource(const PropertyTable& table) {
  // The size from the lines themselves, made once to be counted: no second rule for it.
  std::size_t size = 0;
  eachLine(table, [&](std::string_view line) { size += line.size(); });
  return {size, [&table](const ByteSink& sink) { eachLine(table, sink); }};
}

namespace {

using Texts = std::array<std::string, kTextFieldCount>;
using Numbers = std::array<float, kListingFields.size() - kTextFieldCount>;

// Reads record after record up to the end marker, each listing handed to `keep`; returns how
// many there were. Faults stop the program as readTableText says.
template <typename Keep>
int readListings(std::string_view contents, ReadObserver* observer, Keep keep) {
  InputFile file{contents, 0};
  int record = 1;
  int field = 0;
  // Each item read is told to the observer, if there is one.
  const auto observed = [&](auto read) {
    const std::size_t start = file.position;
    auto item = read(file);
    if (observer != nullptr) observer->itemRead(record, field, start, file.position);
    ++field;
    return item;
  };
  try {
    for (;; ++record) {
      field = 0;
      Texts texts;
      for (std::string& text : texts) text = observed(readTextItem);
      Numbers numbers{};
      for (float& number : numbers) number = observed(readNumberItem);
      if (isEndMarker(texts)) return record - 1;
      // The table has no slot 201; loading only the first 200 would lose the rest at the next
      // save.
      if (record > PropertyTable::kCapacity) {
        if (observer != nullptr) {
          observer->stopped(ReadStop::TableFull, record, field, file.position);
        }
        fatalError("Subscript out of range");
      }
      keep(texts, numbers);
    }
  } catch (const ItemStop& stop) {
    if (observer != nullptr) {
      const ReadStop why = stop.fault == ItemFault::PastEnd    ? ReadStop::PastEnd
                           : stop.fault == ItemFault::Overflow ? ReadStop::Overflow
                                                               : ReadStop::TypeMismatch;
      observer->stopped(why, record, field, file.position);
    }
    throw;
  }
}

}  // namespace

void readTableText(std::string_view contents, PropertyTable& table, ReadObserver* observer) {
  table.clear();
  readListings(contents, observer, [&](Texts& texts, const Numbers& numbers) {
    PropertyRecord& listing = table.recordAt(table.appendSlot());
    for (std::size_t i = 0; i < kListingFields.size(); ++i) {
      const ListingField& item = kListingFields[i];
      if (item.kind == FieldKind::Text) {
        listing.*item.text = std::move(texts[i]);
      } else {
        listing.*item.number = numbers[i - kTextFieldCount];
      }
    }
  });
}

int countListings(std::string_view contents, ReadObserver* observer) {
  return readListings(contents, observer, [](const Texts&, const Numbers&) {});
}

void writeTable(const PropertyTable& table, DataFolder& folder) {
  folder.replace(kDataFileName, tableText(table));
}

void readTable(PropertyTable& table, DataFolder& folder) {
  readTableText(folder.read(kDataFileName), table);
}

}  // namespace domuscan
