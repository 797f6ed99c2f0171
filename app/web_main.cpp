// The browser page's entry: the page wired into the program as its front end. The page's own
// side (the grid in the document, key events, IndexedDB, the Web Lock, the buttons) is
// web/page.js; the calls below are the only way across.
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "codepage/cp437.h"
#include "console/fatal_stop.h"
#include "console/text_console.h"
#include "dialogs/front_end.h"
#include "dialogs/main_menu.h"
#include "store/data_file.h"
#include "store/data_folder.h"
#include "store/property_table.h"
#include "transfer/file_check.h"
#include "transfer/listing_export.h"
#include "transfer/listing_import.h"
#include "transfer/report_text.h"
#include "transfer/verbs.h"
#include "web/browser_keys.h"
#include "web/page_boundary.h"
#include "web/page_folder.h"
#include "web/page_keyboard.h"

namespace {

// clang-format off
EM_JS(void, pageShow, (const std::uint8_t* codes, const std::uint8_t* attributes, const int* rows,
                       int rowCount, int border, int borderChanged, int cursorRow,
                       int cursorColumn, int cursorShown, int cursorBlock, int bells), {
  domuscanPage.show(HEAPU8.slice(codes, codes + 2000), HEAPU8.slice(attributes, attributes + 2000),
                    HEAP32.slice(rows >> 2, (rows >> 2) + rowCount), borderChanged ? border : -1,
                    {row: cursorRow, column: cursorColumn, shown: !!cursorShown,
                     block: !!cursorBlock}, bells);
});
EM_JS(int, pageTakeEvent, (char* key, int size, int* modifiers), {
  const event = domuscanPage.takeEvent();
  if (!event) return -1;
  if (event.paste !== undefined) return 1;
  stringToUTF8(event.key, key, size);
  HEAP32[modifiers >> 2] = event.modifiers;
  return 0;
});
EM_JS(int, pagePasteSize, (), { return lengthBytesUTF8(domuscanPage.pasteWaiting); });
EM_JS(void, pageTakePaste, (char* into, int size), {
  stringToUTF8(domuscanPage.pasted(), into, size + 1);
});
EM_ASYNC_JS(void, pageAwaitEvent, (), { await domuscanPage.eventArrived(); });
EM_ASYNC_JS(void, pageDropEvents, (), { await domuscanPage.dropEvents(); });
EM_ASYNC_JS(int, pageLoadFile, (const char* name), {
  return await domuscanPage.loadFile(UTF8ToString(name));
});
EM_JS(void, pageCopyLoaded, (std::uint8_t* into), { domuscanPage.copyLoaded(HEAPU8, into); });
EM_ASYNC_JS(int, pageStoreFile, (const char* name, const std::uint8_t* bytes, int size), {
  return await domuscanPage.storeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_ASYNC_JS(int, pageTakeLock, (), { return await domuscanPage.takeLock(); });
EM_JS(void, pageEnded, (int status), { domuscanPage.ended(status); });
EM_JS(void, pageInUse, (), { domuscanPage.inUse(); });
EM_JS(void, pageStarted, (const char32_t* glyphs, const char* keyNames), {
  domuscanPage.started(glyphs, UTF8ToString(keyNames));
});
// clang-format on

class JavaScriptPort final : public domuscan::PagePort {
 public:
  void show(const domuscan::PageFrame& frame) override {
    pageShow(frame.codes.data(), frame.attributes.data(), frame.rows.data(),
             static_cast<int>(frame.rows.size()), frame.border, frame.borderChanged ? 1 : 0,
             frame.cursor.row, frame.cursor.column, frame.cursor.shown ? 1 : 0,
             frame.cursor.block ? 1 : 0, static_cast<int>(frame.bells));
  }
  domuscan::KeyEvent nextEvent() override {
    char key[64];
    int modifiers = 0;
    for (;;) {
      // Events typed ahead are taken without waiting, which costs a pause of the program.
      const int kind = pageTakeEvent(key, sizeof key, &modifiers);
      if (kind == static_cast<int>(domuscan::PageEventKind::Key))
        return {key, static_cast<unsigned>(modifiers)};
      if (kind == static_cast<int>(domuscan::PageEventKind::Paste)) {
        std::string text(static_cast<std::size_t>(pagePasteSize()), '\0');
        pageTakePaste(text.data(), static_cast<int>(text.size()));
        return {std::move(text), 0, true};
      }
      pageAwaitEvent();
    }
  }
  void dropEvents() override { pageDropEvents(); }
};

// The page's storage (page.js's folder functions) under the program's data folder.
class JavaScriptStorage final : public domuscan::PageStorage {
 public:
  domuscan::StorageAnswer read(const std::string& name, std::string& contents) override {
    const int size = pageLoadFile(name.c_str());
    if (size < 0) return static_cast<domuscan::StorageAnswer>(-size);
    contents.assign(static_cast<std::size_t>(size), '\0');
    pageCopyLoaded(reinterpret_cast<std::uint8_t*>(contents.data()));
    return domuscan::StorageAnswer::Done;
  }
  domuscan::StorageAnswer replace(const std::string& name, std::string_view contents) override {
    return static_cast<domuscan::StorageAnswer>(
        pageStoreFile(name.c_str(), reinterpret_cast<const std::uint8_t*>(contents.data()),
                      static_cast<int>(contents.size())));
  }
};

class PageFrontEnd final : public domuscan::FrontEnd {
 public:
  PageFrontEnd(domuscan::PageKeyboard& keyboard, domuscan::DataFolder& folder)
      : keyboard_(keyboard), folder_(folder) {}
  domuscan::Keyboard& keyboard() override { return keyboard_; }
  domuscan::DataFolder& dataFolder() override { return folder_; }
  // Given before each answer: whether the table holds listings not saved, for the page's
  // question before its tab closes.
  void keepUnsaved(std::string_view contents) override { unsaved_ = !contents.empty(); }
  void ended(const domuscan::TextConsole&, int status) override {
    unsaved_ = false;
    keyboard_.present();
    pageEnded(status);
  }
  bool unsaved() const { return unsaved_; }

 private:
  domuscan::PageKeyboard& keyboard_;
  domuscan::DataFolder& folder_;
  bool unsaved_ = false;
};

// The running program's front end, for the page's question before its tab closes.
const PageFrontEnd* runningFrontEnd = nullptr;

// The result kept for the page until the next button's operation.
const domuscan::PageOperation* finish(bool ok, std::string output, std::string report) {
  static std::string outputKept;
  static std::string reportKept;
  static domuscan::PageOperation operation;
  outputKept = std::move(output);
  reportKept = std::move(report);
  const auto address = [](const std::string& kept) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(kept.data()));
  };
  operation = {address(outputKept), static_cast<std::uint32_t>(outputKept.size()),
               address(reportKept), static_cast<std::uint32_t>(reportKept.size()), ok ? 1U : 0U};
  return &operation;
}

}  // namespace

namespace {

std::string_view bytesAt(const char* bytes, int size) {
  return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace

// Whether the running program holds listings not yet saved (page.js asks before the tab closes).
extern "C" EMSCRIPTEN_KEEPALIVE int domuscan_unsaved() {
  return runningFrontEnd != nullptr && runningFrontEnd->unsaved() ? 1 : 0;
}

// The most of a picked file that a button reads (page.js reads one byte more, to know a longer
// one): a data file's bound and a CSV file's, those of the verbs.
extern "C" EMSCRIPTEN_KEEPALIVE int domuscan_longest(int which) {
  const std::size_t longest = which == static_cast<int>(domuscan::LongestInput::DataFile)
                                  ? domuscan::kLongestDataFile
                                  : domuscan::kLongestCsvInput;
  return static_cast<int>(longest);
}

// Open ESTATE…: the picked file as `estate check` finds it. It replaces ESTATE only where it
// loads whole; otherwise the report is check's, its notes too.
extern "C" EMSCRIPTEN_KEEPALIVE const domuscan::PageOperation* domuscan_check_estate(
    const char* name, int nameSize, const char* bytes, int size, int flags) {
  using namespace domuscan;
  const std::string shown = reportText(bytesAt(name, nameSize));
  if ((flags & kOperationCut) != 0) {
    return finish(false, "",
                  shown + ": longer than " + std::to_string(kLongestDataFile / (1024 * 1024)) +
                      " MiB, far more than a data file of " +
                      std::to_string(PropertyTable::kCapacity) + " listings holds\n");
  }
  const CheckReport report = checkFile(shown, bytesAt(bytes, size));
  return finish(report.loads, "", report.text);
}

// Export CSV: what `estate export` writes for the stored ESTATE.
extern "C" EMSCRIPTEN_KEEPALIVE const domuscan::PageOperation* domuscan_export_csv(
    const char* estate, int size, const char*, int, int) {
  using namespace domuscan;
  try {
    PropertyTable table;
    readTableText(bytesAt(estate, size), table);
    return finish(true, csvExport(table), "ESTATE.csv: " + listingCount(table.count()));
  } catch (const FatalStop& stop) {
    return finish(false, "", "ESTATE: " + stop.message);
  }
}

// Import CSV…: `estate import` (and `--append` when asked), its one entry: ESTATE's new contents
// and the result line with any notes when every row is taken, else each refusal and nothing
// written. The CSV is the picked file's first bytes, one more than an import reads.
extern "C" EMSCRIPTEN_KEEPALIVE const domuscan::PageOperation* domuscan_import_csv(
    const char* csv, int size, const char* estate, int estateSize, const char* name, int nameSize,
    int flags) {
  using namespace domuscan;
  try {
    std::optional<std::string_view> before;
    if ((flags & kOperationEstate) != 0) before = bytesAt(estate, estateSize);
    ImportChoice choice;
    choice.append = (flags & kOperationAppend) != 0;
    const ImportResult result =
        importFrom(bytesAt(csv, size), reportText(bytesAt(name, nameSize)), before, choice);
    std::string report;
    for (const std::string& message : result.outcome.messages) report += message + "\n";
    if (result.outcome.status != 0) return finish(false, "", report);
    return finish(true, tableText(result.table), result.outcome.output + report);
  } catch (const FatalStop& stop) {
    return finish(false, "", stop.message);
  }
}

int main() {
  // One program per data file: the page's Web Lock, held until the program ends.
  if (pageTakeLock() == 0) {
    pageInUse();
    return 0;
  }
  pageStarted(domuscan::kCp437ToUnicode.data(), std::string(domuscan::programKeyNames()).c_str());
  domuscan::TextConsole console;
  JavaScriptPort port;
  domuscan::PageKeyboard keyboard(console, port);
  JavaScriptStorage storage;
  domuscan::PageFolder folder(storage);
  PageFrontEnd frontEnd(keyboard, folder);
  runningFrontEnd = &frontEnd;
  try {
    return domuscan::runProgram(console, frontEnd);
  } catch (const std::exception&) {
    keyboard.present();
    pageEnded(1);
    return 1;
  }
}
