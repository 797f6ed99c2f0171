// The data file ESTATE: one line per listing and an end-marker line.
#include "store/data_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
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
  return madeSource([&table](const ByteSink& sink) { eachLine(table, sink); });
}

namespace {

using Texts = std::array<std::string, kTextFieldCount>;
using Numbers = std::array<float, kListingFields.size() - kTextFieldCount>;

// The bytes the item readers see of a whole file's contents: all of them.
class WholeContents {
 public:
  explicit WholeContents(std::string_view contents) : file_{contents, 0} {}
  InputFile& file() { return file_; }
  static std::size_t inFile(std::size_t position) { return position; }
  // The next item by `read`, which starts at `start`.
  template <typename Read>
  auto readItem(Read read, std::size_t& start) {
    start = file_.position;
    return read(file_);
  }

 private:
  InputFile file_;
};

// The bytes the item readers see of a source: a window that moves on as items are read.
class ItemWindow {
 public:
  explicit ItemWindow(InputSource& source) : source_(&source) {}

  InputFile& file() { return file_; }
  // A position of the window as the file's own.
  std::size_t inFile(std::size_t position) const { return base_ + position; }

  // The next item by `read`, which starts at `start`: read again over more of the file where
  // the window's end may have cut it short, or may have stopped it.
  template <typename Read>
  auto readItem(Read read, std::size_t& start) {
    for (;;) {
      start = file_.position;
      // An item at the window's end starts over more of the file, without a stop first.
      if (start == file_.bytes.size() && widened(start)) continue;
      try {
        auto item = read(file_);
        if (widened(start)) continue;
        return item;
      } catch (const ItemStop&) {
        if (widened(start)) continue;
        throw;
      }
    }
  }

 private:
  // Whether the item read from `start` up to the read position may have been cut short by the
  // window's end: then the window holds more of the file, from `start` on, and the read position
  // is back at the item's start. An item reader looks at no byte past its read position, so an
  // item that stopped before the window's end did not see the end.
  bool widened(std::size_t start) {
    if (ended_ || file_.position < file_.bytes.size()) return false;
    const std::size_t kept = filled_ - start;
    if (kept > 0) std::memmove(buffer_.get(), buffer_.get() + start, kept);
    base_ += start;
    filled_ = kept;
    // At least as much again as the item took so far: an item of any length is read again only
    // a few times.
    const std::size_t wanted = kept + std::max(kInputPiece, kept);
    while (filled_ < wanted && readOn(wanted)) {
    }
    file_ = {std::string_view(buffer_.get(), filled_), 0};
    return true;
  }

  // The next piece after the bytes held, with room made for `wanted` bytes where it is needed;
  // false at the file's end. The room grows only once the piece is there: the end of a file as
  // long as it may be costs no more room than the file.
  bool readOn(std::size_t wanted) {
    if (filled_ < room_) {
      const std::size_t got = source_->read(buffer_.get() + filled_, room_ - filled_);
      filled_ += got;
      ended_ = got == 0;
      return !ended_;
    }
    if (!piece_) piece_.reset(new char[kInputPiece]);  // NOLINT(modernize-make-unique): not zeroed
    const std::size_t got = source_->read(piece_.get(), kInputPiece);
    ended_ = got == 0;
    if (ended_) return false;
    room_ = std::max(wanted, filled_ + got);
    std::unique_ptr<char[]> larger(new char[room_]);  // NOLINT(modernize-make-unique): not zeroed
    if (filled_ > 0) std::memcpy(larger.get(), buffer_.get(), filled_);
    buffer_ = std::move(larger);
    std::memcpy(buffer_.get() + filled_, piece_.get(), got);
    filled_ += got;
    return true;
  }

  InputSource* source_;
  bool ended_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t room_ = 0;
  std::size_t filled_ = 0;
  std::unique_ptr<char[]> piece_;  // a piece read before there is room for it
  std::size_t base_ = 0;           // the file's position of the window's first byte
  InputFile file_;
};

// Reads record after record up to the end marker, each listing handed to `keep`; returns how
// many there were. Faults stop the program as readTableText says.
template <typename Window, typename Keep>
int readListings(Window& window, ReadObserver* observer, Keep keep) {
  InputFile& file = window.file();
  int record = 1;
  int field = 0;
  // Each item read is told to the observer, if there is one.
  const auto observed = [&](auto read) {
    std::size_t start = 0;
    auto item = window.readItem(read, start);
    if (observer != nullptr) {
      observer->itemRead(record, field, window.inFile(start), window.inFile(file.position));
    }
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
          observer->stopped(ReadStop::TableFull, record, field, window.inFile(file.position));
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
      observer->stopped(why, record, field, window.inFile(file.position));
    }
    throw;
  }
}

template <typename Window>
void readTableIn(Window& window, PropertyTable& table, ReadObserver* observer) {
  table.clear();
  readListings(window, observer, [&](Texts& texts, const Numbers& numbers) {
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

template <typename Window>
int countListingsIn(Window& window, ReadObserver* observer) {
  return readListings(window, observer, [](const Texts&, const Numbers&) {});
}

}  // namespace

void readTableText(std::string_view contents, PropertyTable& table, ReadObserver* observer) {
  WholeContents window(contents);
  readTableIn(window, table, observer);
}

int countListings(std::string_view contents, ReadObserver* observer) {
  WholeContents window(contents);
  return countListingsIn(window, observer);
}

void readTableFrom(InputSource& source, PropertyTable& table, ReadObserver* observer) {
  ItemWindow window(source);
  readTableIn(window, table, observer);
}

int countListingsFrom(InputSource& source, ReadObserver* observer) {
  ItemWindow window(source);
  return countListingsIn(window, observer);
}

void writeTable(const PropertyTable& table, DataFolder& folder) {
  folder.replace(kDataFileName, tableText(table));
}

void readTable(PropertyTable& table, DataFolder& folder) {
  readTableText(folder.read(kDataFileName), table);
}

}  // namespace domuscan
