// The page's keyboard: only what changed shown before each key, the cursor, type-ahead dropped.
#include "web/page_keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "web/browser_keys.h"

namespace domuscan::testing {
namespace {

// The page's side as a script: the events to give and the frames shown.
class ScriptedPort : public PagePort {
 public:
  explicit ScriptedPort(std::deque<KeyEvent> events) : events_(std::move(events)) {}
  void show(const PageFrame& frame) override { frames.push_back(frame); }
  KeyEvent nextEvent() override {
    KeyEvent event = events_.front();
    events_.pop_front();
    return event;
  }
  void dropEvents() override {
    ++drops;
    events_.clear();
  }
  std::vector<PageFrame> frames;
  int drops = 0;

 private:
  std::deque<KeyEvent> events_;
};

TEST(PageKeyboard, ShowsOnlyWhatChangedBeforeEachKey) {
  TextConsole console;
  console.setColor(15, 1, 7);
  console.clearScreen();
  ScriptedPort port({{"A", 0}, {"x", kAltHeld}, {"Shift", kShiftHeld}, {"B", 0}});
  PageKeyboard keyboard(console, port);

  EXPECT_EQ(keyboard.readKey(), Key::character('A'));
  ASSERT_EQ(port.frames.size(), 1U);
  EXPECT_EQ(port.frames[0].rows.size(), 25U);  // the first frame writes every row
  EXPECT_TRUE(port.frames[0].borderChanged);
  EXPECT_EQ(port.frames[0].border, 7);

  console.locate(3, 10);
  console.print("A", Separator::Semicolon);
  console.setLineInputActive(true);
  console.bell();
  // Alt+x is two keys from one event; the shown frame comes before the first only.
  EXPECT_EQ(keyboard.readKey(), Key::named(KeyName::Escape));
  ASSERT_EQ(port.frames.size(), 2U);
  const PageFrame& echo = port.frames[1];
  EXPECT_EQ(echo.rows, std::vector<int>{3});
  EXPECT_FALSE(echo.borderChanged);
  EXPECT_TRUE(echo.cursorChanged);
  EXPECT_EQ(echo.cursor, (PageCursor{3, 11, true, false}));
  EXPECT_EQ(echo.bells, 1U);
  EXPECT_EQ(echo.codes[2 * 80 + 9], 'A');
  EXPECT_EQ(echo.attributes[2 * 80 + 9], Attribute::fromColors(15, 1).value);

  // Nothing changed: nothing shown; a lone modifier gives no key.
  EXPECT_EQ(keyboard.readKey(), Key::character('x'));
  EXPECT_EQ(keyboard.readKey(), Key::character('B'));
  EXPECT_EQ(port.frames.size(), 2U);
}

TEST(PageKeyboard, LineFullCursorStaysInColumn80AndInsertIsABlock) {
  TextConsole console;
  console.locate(5, 75);
  console.print("ABCDEF", Separator::Semicolon);
  console.setLineInputActive(true);
  console.setInsertCursor(true);
  ScriptedPort port({{"Enter", 0}});
  PageKeyboard keyboard(console, port);
  keyboard.readKey();
  EXPECT_EQ(port.frames.back().cursor, (PageCursor{5, 80, true, true}));
}

// A paste is one event and text, never keys: its line ends and tabs blanks, a character without
// a code one key however many there are, and of a paste of a megabyte no more than an entry
// takes and the one that rings.
TEST(PageKeyboard, PasteIsTextByThePasteRule) {
  TextConsole console;
  ScriptedPort port({{"1\r\nESTATE\n4\tA\x1b\xe2\x82\xac\xe2\x82\xac\xc3\xa9", 0, true},
                     {std::string(1 << 20, 'X') + "\r", 0, true},
                     {"Enter", 0}});
  PageKeyboard keyboard(console, port);
  std::vector<Key> got;
  while (got.empty() || got.back() != Key::named(KeyName::Enter)) got.push_back(keyboard.readKey());
  std::vector<Key> want = {Key::named(KeyName::PasteStart)};
  for (const char c : std::string("1 ESTATE 4 A")) want.push_back(Key::pasted(c));
  want.push_back(Key::named(KeyName::PastedWithoutCode));
  want.push_back(Key::pasted(0x82));  // é
  want.push_back(Key::named(KeyName::PasteStart));
  want.insert(want.end(), PasteRule::kMostTaken, Key::pasted('X'));
  want.push_back(Key::named(KeyName::Enter));
  EXPECT_EQ(got, want);
}

TEST(PageKeyboard, DiscardingTypeAheadDropsTheKeptEvents) {
  TextConsole console;
  ScriptedPort port({{"A", 0}, {"B", 0}});
  PageKeyboard keyboard(console, port);
  keyboard.discardTypeAhead();
  EXPECT_EQ(port.drops, 1);
  EXPECT_EQ(port.frames.size(), 1U);  // the report is shown before the wait
}

}  // namespace
}  // namespace domuscan::testing
