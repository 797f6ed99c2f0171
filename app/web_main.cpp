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
#include "transfer/verbs.h"
#include "web/browser_keys.h"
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
EM_JS(int, pageTakeEvent, (char* key, int size), {
  const event = domuscanPage.takeEvent();
  if (!event) return -1;
  stringToUTF8(event.key, key, size);
  return event.modifiers;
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
    for (;;) {
      // Events typed ahead are taken without waiting, which costs a pause of the program.
      const int modifiers = pageTakeEvent(key, sizeof key);
      if (modifiers >= 0) return {key, static_cast<unsigned>(modifiers)};
      pageAwaitEvent();
    }
  }
  void dropEvents() override { pageDropEvents(); }
};

// ESTATE in the page's storage (IndexedDB): read whole, and replaced whole in one transaction.
class BrowserFolder final : public domuscan::DataFolder {
 public:
  std::string read(const std::string& name) override {
    const int size = pageLoadFile(name.c_str());
    if (size == -1) domuscan::fatalError("File not found");
    if (size < 0) domuscan::fatalError("Device I/O error");
    std::string contents(static_cast<std::size_t>(size), '\0');
    pageCopyLoaded(reinterpret_cast<std::uint8_t*>(contents.data()));
    return contents;
  }
  void replace(const std::string& name, std::string_view contents) override {
    const int result =
        pageStoreFile(name.c_str(), reinterpret_cast<const std::uint8_t*>(contents.data()),
                      static_cast<int>(contents.size()));
    if (result == 1) domuscan::fatalError("Disk full");
    if (result != 0) domuscan::fatalError("Device I/O error");
  }
};

class PageFrontEnd final : public domuscan::FrontEnd {
 public:
  PageFrontEnd(domuscan::PageKeyboard& keyboard, domuscan::DataFolder& folder)
      : keyboard_(keyboard), folder_(folder) {}
  domuscan::Keyboard& keyboard() override { return keyboard_; }
  domuscan::DataFolder& dataFolder() override { return folder_; }
  void ended(const domuscan::TextConsole&, int status) override {
    keyboard_.present();
    pageEnded(status);
  }

 private:
  domuscan::PageKeyboard& keyboard_;
  domuscan::DataFolder& folder_;
};

// What a button's operation made: the bytes for the page (a CSV, or ESTATE's new contents) and
// the report to show, as the page reads them from memory.
struct PageOperation {
  const char* output = nullptr;
  std::uint32_t outputSize = 0;
  const char* report = nullptr;
  std::uint32_t reportSize = 0;
  std::uint32_t ok = 0;
};

// The result kept for the page until the next button's operation.
const PageOperation* finish(bool ok, std::string output, std::string report) {
  static std::string outputKept;
  static std::string reportKept;
  static PageOperation operation;
  outputKept = std::move(output);
  reportKept = std::move(report);
  operation = {outputKept.data(), static_cast<std::uint32_t>(outputKept.size()), reportKept.data(),
               static_cast<std::uint32_t>(reportKept.size()), ok ? 1U : 0U};
  return &operation;
}

}  // namespace

// Export CSV: what `estate export` writes for the stored ESTATE.
extern "C" EMSCRIPTEN_KEEPALIVE const PageOperation* domuscan_export_csv(const char* estate,
                                                                         int size, const char*, int,
                                                                         int) {
  using namespace domuscan;
  try {
    PropertyTable table;
    readTableText(std::string_view(estate, static_cast<std::size_t>(size)), table);
    return finish(true, csvExport(table), "ESTATE.csv: " + listingCount(table.count()));
  } catch (const FatalStop& stop) {
    return finish(false, "", "ESTATE: " + stop.message);
  }
}

// Import CSV…: the rules of `estate import` (and of `--append` when asked), the same code:
// ESTATE's new contents and the result line with any notes when every row is taken, else each
// refusal and nothing written.
extern "C" EMSCRIPTEN_KEEPALIVE const PageOperation* domuscan_import_csv(const char* csv, int size,
                                                                         const char* estate,
                                                                         int estateSize,
                                                                         int flags) {
  using namespace domuscan;
  try {
    EstateBefore before;
    if ((flags & 1) != 0) before.bytes.emplace(estate, static_cast<std::size_t>(estateSize));
    ImportChoice choice;
    choice.append = (flags & 2) != 0;
    const ImportResult result = importFrom(std::string_view(csv, static_cast<std::size_t>(size)),
                                           "the CSV file", std::move(before), choice);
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
  BrowserFolder folder;
  PageFrontEnd frontEnd(keyboard, folder);
  try {
    return domuscan::runProgram(console, frontEnd);
  } catch (const std::exception&) {
    keyboard.present();
    pageEnded(1);
    return 1;
  }
}
