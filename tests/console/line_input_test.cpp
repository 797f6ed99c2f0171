// The line editor's keys and the item rules of prompted input, on a console model.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"

namespace domuscan::testing {
namespace {

// Plays scripted key presses into a LineInput and checks the entry it returns against what is left
// on a TextConsole: cells, cursor and bells. The small helpers here build a script as a vector of
// keys, Terminal joins keyboard, console and editor, and the tests read the result back from the
// same console. The LineEditor tests call editLine directly; the PromptedInput tests go through
// inputText, inputNumber and inputInteger, which add the prompt, the item rules and the retry
// after a refusal. A script without a final Enter stops the editor with ScriptEnded, so that the
// screen can be examined in the middle of an entry.
Key k(KeyName name) { return Key::named(name); }
const Key Enter = k(KeyName::Enter);
const Key Backspace = k(KeyName::Backspace);
const Key Del = k(KeyName::Delete);
const Key Left = k(KeyName::Left);
const Key Right = k(KeyName::Right);
const Key Home = k(KeyName::Home);
const Key End = k(KeyName::End);
const Key CtrlLeft = k(KeyName::CtrlLeft);
const Key CtrlRight = k(KeyName::CtrlRight);
const Key CtrlEnd = k(KeyName::CtrlEnd);
const Key Esc = k(KeyName::Escape);
const Key Tab = k(KeyName::Tab);
const Key Ins = k(KeyName::Insert);

// Joins the parts in the order given. It takes vectors only, so a single key has to be wrapped
// with one() to stand between typed texts.
std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> all;
  for (const auto& part : parts) all = all + part;
  return all;
}
std::vector<Key> t(std::string_view text) { return typed(text); }
std::vector<Key> one(Key key) { return {key}; }

// Members are initialised in the order they are declared, and input is built from the other two,
// so console and keyboard must stay above it. Most checks take a fresh Terminal, because bells,
// cursor and unread keys carry over from one entry to the next.
struct Terminal {
  TextConsole console;
  ScriptedKeyboard keyboard;
  LineInput input{console, keyboard};
};

struct EditCase {
  const char* name;
  std::vector<Key> keys;  // Enter is added
  std::string entry;
  // A case that leaves this out demands silence: the bell count is compared in each case, not just
  // where a bell is expected.
  unsigned bells = 0;
};

// Expected entries are chosen so that the wrong mode or position would show. In "Left ends
// insert", ABC, Ins, Left, X gives ABX; were insert mode still on, it would be ABXC. Tab fills to
// the next multiple of 8: from position 2 it types 6 blanks, from 8 it types 8. The 9 bells of
// "bell keys" are six named keys and the three codes of the typed text.
TEST(LineEditor, KeyTable) {
  // In the last case the literals are split before "aZ" because a hex escape takes in all hex
  // digits that follow: written in one piece, \xFF and the letter a would be read as a single
  // escape.
  const EditCase cases[] = {
      {"typing", t("AbC 9"), "AbC 9"},
      {"overwrite after Home", keys({t("ABC"), one(Home), t("X")}), "XBC"},
      {"insert after Ins", keys({t("ABC"), one(Home), one(Ins), t("X")}), "XABC"},
      {"overwrite in the middle", keys({t("ABC"), one(Left), one(Left), t("X")}), "AXC"},
      {"Backspace", keys({t("ABC"), one(Backspace)}), "AB"},
      {"Backspace in the middle", keys({t("ABC"), one(Left), one(Backspace)}), "AC"},
      {"Backspace at position 0 deletes there", keys({t("ABC"), one(Home), one(Backspace)}), "BC"},
      {"Backspace on nothing", keys({one(Backspace), one(Backspace)}), ""},
      {"Del", keys({t("ABC"), one(Home), one(Del), one(Del)}), "C"},
      {"Del at the end", keys({t("ABC"), one(Del)}), "ABC"},
      {"Left at position 0", keys({t("AB"), one(Home), one(Left), t("X")}), "XB"},
      {"Right moves", keys({t("ABC"), one(Home), one(Right), t("X")}), "AXC"},
      {"Right at the end types a blank", keys({t("AB"), one(Right), one(Right), t("C")}), "AB  C"},
      {"End", keys({t("ABC"), one(Home), one(End), t("X")}), "ABCX"},
      {"Ctrl+Left to the word before", keys({t("ONE TWO"), one(CtrlLeft), t("X")}), "ONE XWO"},
      {"Ctrl+Left over non-word characters",
       keys({t("ONE, TWO"), one(CtrlLeft), one(CtrlLeft), t("X")}), "XNE, TWO"},
      {"Ctrl+Left from inside a word", keys({t("ONE TWO"), one(Left), one(CtrlLeft), t("X")}),
       "ONE XWO"},
      {"Ctrl+Left at position 0", keys({t("AB"), one(Home), one(CtrlLeft), t("X")}), "XB"},
      {"Ctrl+Right to the next word", keys({t("ONE, TWO"), one(Home), one(CtrlRight), t("X")}),
       "ONE, XWO"},
      {"Ctrl+Right from a blank", keys({t("A  B"), one(Home), one(Right), one(CtrlRight), t("X")}),
       "A  X"},
      {"Ctrl+Right in the last word", keys({t("ONE TWO"), one(Left), one(CtrlRight), t("X")}),
       "ONE TWOX"},
      {"Ctrl+End", keys({t("ABCDEF"), one(Home), one(Right), one(Right), one(CtrlEnd)}), "AB"},
      {"Esc", keys({t("ABC"), one(Esc), t("X")}), "X"},
      {"Tab from 2", keys({t("AB"), one(Tab), t("X")}), "AB      X"},
      {"Tab from 0 types 8", keys({one(Tab), t("X")}), "        X"},
      {"Tab from 8 types 8", keys({t("ABCDEFGH"), one(Tab), t("X")}), "ABCDEFGH        X"},
      {"Tab overwrites", keys({t("ABCDEFGHIJ"), one(Home), one(Tab)}), "        IJ"},
      {"Tab inserts", keys({t("AB"), one(Home), one(Ins), one(Tab)}), "        AB"},
      // Which keys end insert mode.
      {"Left ends insert", keys({t("ABC"), one(Ins), one(Left), t("X")}), "ABX"},
      {"Home ends insert", keys({t("ABC"), one(Ins), one(Home), t("X")}), "XBC"},
      {"Del keeps insert", keys({t("ABC"), one(Home), one(Ins), one(Del), t("X")}), "XBC"},
      {"Backspace keeps insert",
       keys({t("ABCD"), one(Left), one(Left), one(Ins), one(Backspace), t("X")}), "AXCD"},
      {"Ins twice", keys({t("ABC"), one(Home), one(Ins), one(Ins), t("X")}), "XBC"},
      {"a bell key keeps insert",
       keys({t("ABC"), one(Home), one(Ins), one(k(KeyName::Up)), t("X")}), "XABC", 1},
      // Keys that sound the bell, keys that do nothing.
      {"bell keys",
       keys({t("AB"), one(k(KeyName::Up)), one(k(KeyName::Down)), one(k(KeyName::CtrlHome)),
             one(k(KeyName::CtrlPageDown)), one(k(KeyName::AltLetter)), one(k(KeyName::Bell)),
             t("\a\f\x1A")}),
       "AB", 9},
      {"keys without effect",
       keys({t("AB"), one(k(KeyName::Function)), one(k(KeyName::Ignored)), t("\x1E")}), "AB"},
      {"control codes typed as glyphs", t("\x01\x04\x0F\x10\x11\x13\x16\x19"),
       "\x01\x04\x0F\x10\x11\x13\x16\x19"},
      {"codes up to 255 and case kept",
       t("\xB0\xFF"
         "aZ"),
       "\xB0\xFF"
       "aZ"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal;
    // The added Enter makes editLine return; without it the script would run out and ScriptEnded
    // would be thrown.
    terminal.keyboard.add(c.keys + Enter);
    EXPECT_EQ(terminal.input.editLine(), c.entry);
    EXPECT_EQ(terminal.console.bellCount(), c.bells);
    // No key may be left over, which shows that nothing before the Enter ended the entry early.
    EXPECT_TRUE(terminal.keyboard.exhausted());
    // The screen shows exactly the entry, and the cursor stands after it.
    for (int column = 1; column <= 20; ++column) {
      const auto i = static_cast<std::size_t>(column - 1);
      // Codes are compared as 0 to 255, so \xB0 counts as 176 even where char is signed. Past the
      // entry a space is wanted, so characters left behind by a deletion are caught. The longest
      // entry has 17 characters, which leaves columns 18 to 20 to check behind it.
      const std::uint8_t want = i < c.entry.size() ? static_cast<std::uint8_t>(c.entry[i]) : ' ';
      EXPECT_EQ(terminal.console.cell(1, column).code, want) << "column " << column;
    }
    EXPECT_EQ(terminal.console.cursorRow(), 1);
    // Enter moves the cursor behind the whole entry wherever it was editing: the "Del" case
    // finishes at position 0 of "C" and still ends in column 2.
    EXPECT_EQ(terminal.console.cursorColumn(), static_cast<int>(c.entry.size()) + 1);
  }
}

// An entry holds at most 255 characters. The 256th A is dropped with one bell, and Enter still
// returns the 255 before it.
TEST(LineEditor, FullEntryRingsAndKeepsWhatWasTyped) {
  Terminal terminal;
  terminal.keyboard.add(t(std::string(256, 'A')) + Enter);
  EXPECT_EQ(terminal.input.editLine(), std::string(255, 'A'));
  EXPECT_EQ(terminal.console.bellCount(), 1u);

  // Full: overwriting still works, inserting rings, Tab rings once for each of its blanks (7
  // from position 1), Right at the end rings.
  Terminal full;
  full.keyboard.add(keys({t(std::string(255, 'A')), one(Home), t("B"), one(Ins), t("C"), one(Tab),
                          one(End), one(Right), one(Enter)}));
  EXPECT_EQ(full.input.editLine(), "B" + std::string(254, 'A'));
  // One bell for the C that cannot be inserted, seven for the blanks of Tab, one for the blank
  // that Right would type at the end. The B rings nothing, since overwriting does not lengthen the
  // entry.
  EXPECT_EQ(full.console.bellCount(), 9u);

  // Tab types what still fits, then rings.
  Terminal nearly;
  // Tab from position 252 aims at 256, which is 4 blanks: three fill the entry to 255 and the
  // fourth rings.
  nearly.keyboard.add(t(std::string(252, 'A')) + Tab + Enter);
  EXPECT_EQ(nearly.input.editLine(), std::string(252, 'A') + "   ");
  EXPECT_EQ(nearly.console.bellCount(), 1u);
}

TEST(LineEditor, CursorFollowsThePositionAndShowsTheMode) {
  Terminal terminal;
  terminal.console.locate(3, 10);
  terminal.keyboard.add(keys({t("ABCDE"), one(Left), one(Left)}));
  // The script has no Enter, so the exception leaves the cursor where the editing put it. Five
  // characters from column 10 lead to column 15, and two Lefts back to 13.
  EXPECT_THROW(terminal.input.editLine(), ScriptEnded);
  EXPECT_EQ(terminal.console.cursorRow(), 3);
  EXPECT_EQ(terminal.console.cursorColumn(), 13);

  Terminal shown;
  shown.keyboard.add(keys({t("AB"), one(Ins)}));
  EXPECT_THROW(shown.input.editLine(), ScriptEnded);
  // Leaving by an exception has to restore the cursor just as Enter does, although Ins was the
  // last key read.
  EXPECT_FALSE(shown.console.cursorShown());  // hidden again once the entry is left
  EXPECT_FALSE(shown.console.insertCursor());

  // While typing: shown, with the insert shape after Ins.
  struct Watching : Keyboard {
    // Must be set before editLine runs, since readKey reads the cursor state through it.
    TextConsole* console = nullptr;
    std::vector<Key> script;
    std::size_t next = 0;
    std::vector<std::pair<bool, bool>> seen;  // (shown, insert) before each key
    // The state is noted before the key is handed over, so each pair shows the effect of the keys
    // before it. The script has to finish with Enter, because each call moves on to the next
    // element.
    Key readKey() override {
      seen.emplace_back(console->cursorShown(), console->insertCursor());
      return script[next++];
    }
    // Keeps the script whole if waiting keys are to be dropped.
    void discardTypeAhead() override {}
  } watching;
  TextConsole console;
  watching.console = &console;
  watching.script = keys({t("A"), one(Ins), t("B"), one(Left), one(Enter)});
  LineInput input(console, watching);
  EXPECT_EQ(input.editLine(), "AB");  // Ins then B at the end appends; Left ends insert
  // Five pairs for the five keys. Insert shows from the third pair on, after Ins, and is gone in
  // the fifth, after Left.
  const std::vector<std::pair<bool, bool>> expected = {
      {true, false}, {true, false}, {true, true}, {true, true}, {true, false}};
  EXPECT_EQ(watching.seen, expected);
  EXPECT_FALSE(console.cursorShown());
}

TEST(LineEditor, BreakStopsRightAfterTheEntry) {
  Terminal terminal;
  terminal.console.locate(5, 1);
  terminal.keyboard.add(keys({t("ABCDEF"), one(Home), one(Right), one(k(KeyName::Break))}));
  try {
    terminal.input.editLine();
    // FAIL returns from the test instead of throwing, so the catch below does not take it for a
    // break.
    FAIL() << "no break";
  } catch (const FatalStop& stop) {
    EXPECT_TRUE(stop.isBreak);
    EXPECT_EQ(stop.message, "");
  }
  EXPECT_EQ(terminal.console.cursorRow(), 5);
  // Break came with the cursor on the B in column 2. It is moved behind the six characters, to
  // column 7, before the stop is thrown, so that later output does not overwrite the entry.
  EXPECT_EQ(terminal.console.cursorColumn(), 7);
}

// An entry that starts near the row's end wraps; edits reach back across the wrap and blank
// what the entry no longer covers.
TEST(LineEditor, WrappedEntryIsEditedInPlace) {
  // Columns 76 to 80 hold five characters, so ABCDE stands in row 2 and FGHIJ in row 3. Inserting
  // XY pushes characters across the wrap, and the deletions pull them back.
  Terminal terminal;
  terminal.console.locate(2, 76);
  terminal.keyboard.add(keys({t("ABCDEFGHIJ"), one(Home), one(Ins), t("XY"), one(End),
                              one(Backspace), one(Home), one(Right), one(Del)}));
  EXPECT_THROW(terminal.input.editLine(), ScriptEnded);
  // XYABCDEFGHIJ, the last removed, then Y deleted: XABCDEFGHI.
  EXPECT_EQ(rows(terminal.console, 2, 3), std::string(75, ' ') + "XABCD\nEFGHI");
  EXPECT_EQ(terminal.console.cursorRow(), 2);
  // Position 1 of an entry that starts in column 76 is column 77, back in the first of its two
  // rows.
  EXPECT_EQ(terminal.console.cursorColumn(), 77);

  Terminal erased;
  erased.console.locate(2, 76);
  erased.keyboard.add(keys({t("ABCDEFGHIJ"), one(Esc), t("Z"), one(Enter)}));
  EXPECT_EQ(erased.input.editLine(), "Z");
  // Esc has to blank the part in row 3 as well, and Z goes to where the entry began.
  EXPECT_EQ(rows(erased.console, 2, 3), std::string(75, ' ') + "Z\n");
}

// A prompt that fills the row to column 80 leaves the line-full state: the entry begins on the
// next row, and erasing it puts the next character there again.
TEST(LineEditor, EntryAfterAFullRow) {
  Terminal terminal;
  terminal.console.locate(4, 1);
  for (int i = 0; i < 78; ++i) terminal.console.writeChar('-');
  // One script serves two calls of editLine: the first takes AB and its Enter, the second the
  // rest.
  terminal.keyboard.add(
      keys({answers({"AB"}), t("CD"), one(Esc), t("E"), one(Backspace), one(Enter)}));
  // These two fill columns 79 and 80 after the 78 dashes. The blank in column 80 does not appear
  // in the expected text, as rows leaves off the blanks at a row's end.
  terminal.console.writeChar('?');
  terminal.console.writeChar(' ');
  EXPECT_EQ(terminal.input.editLine(), "AB");
  EXPECT_EQ(terminal.console.cursorRow(), 5);
  EXPECT_EQ(terminal.console.cursorColumn(), 3);
  EXPECT_EQ(rows(terminal.console, 4, 5), std::string(78, '-') + "?\nAB");

  // CD is typed in row 8, erased by Esc, and E goes to the same place before Backspace removes it.
  // Had the cursor stayed in row 8 after that, the line end below would lead to row 9.
  terminal.console.locate(7, 1);
  for (int i = 0; i < 80; ++i) terminal.console.writeChar('=');
  EXPECT_EQ(terminal.input.editLine(), "");
  // The empty entry leaves the cursor where the row ended, so the line end goes to row 8.
  terminal.console.lineEnd();
  EXPECT_EQ(terminal.console.cursorRow(), 8);
  EXPECT_EQ(rows(terminal.console, 7, 8), std::string(80, '=') + "\n");
}

// An entry of exactly 80 characters from column 1 ends in the line-full state; Enter from
// inside it still ends after its last row.
TEST(LineEditor, EnterInsideAWrappedEntryEndsAfterItsLastRow) {
  Terminal terminal;
  terminal.console.locate(10, 1);
  terminal.keyboard.add(keys({t(std::string(80, 'A')), one(Home), one(Enter)}));
  EXPECT_EQ(terminal.input.editLine(), std::string(80, 'A'));
  EXPECT_EQ(terminal.console.cursorRow(), 10);
  // Column 81 stands for the line-full state: row 10 is full, but the cursor has not yet gone on
  // to row 11.
  EXPECT_EQ(terminal.console.cursorColumn(), 81);

  Terminal longer;
  longer.console.locate(10, 41);
  longer.keyboard.add(keys({t(std::string(100, 'B')), one(Home), one(Right), one(Enter)}));
  EXPECT_EQ(longer.input.editLine(), std::string(100, 'B'));
  EXPECT_EQ(longer.console.cursorRow(), 11);
  // From column 41, 40 characters fit in row 10 and the other 60 fill row 11, so the cursor stands
  // in column 61 although Enter was pressed at position 1.
  EXPECT_EQ(longer.console.cursorColumn(), 61);
}

// At the viewport bottom the wrap scrolls the entry up; later edits find its cells there.
TEST(LineEditor, EntryScrolledUpByItsOwnWrap) {
  Terminal terminal;
  // The # in row 25 is a marker: it must still be there after rows 1 to 24 have scrolled.
  terminal.console.locate(25, 1);
  terminal.console.writeChar('#');
  terminal.console.locate(24, 71);
  // Ten characters fit in columns 71 to 80. The wrap then moves them up to row 23, and the other
  // ten go to row 24. Home must therefore lead to row 23, and Ctrl+End must clear both rows before
  // Y is typed.
  terminal.keyboard.add(keys({t(std::string(20, 'A')), one(Home), t("X"), one(End), one(Backspace),
                              one(Backspace), one(Home), one(CtrlEnd), t("Y")}));
  EXPECT_THROW(terminal.input.editLine(), ScriptEnded);
  EXPECT_EQ(rows(terminal.console, 23, 25), std::string(70, ' ') + "Y\n\n#");
  EXPECT_EQ(terminal.console.cursorRow(), 23);
  EXPECT_EQ(terminal.console.cursorColumn(), 72);
}

// The rows outside the viewport never move: an entry typed on row 25 below a viewport of rows
// 1 to 24 goes on in row 24 when it wraps, and edits still find both parts.
TEST(LineEditor, EntryOnRow25BelowTheViewport) {
  Terminal terminal;
  terminal.console.locate(25, 75);
  terminal.keyboard.add(
      keys({t("ABCDEFGH"), one(Home), t("X"), one(End), one(Backspace), one(Enter)}));
  EXPECT_EQ(terminal.input.editLine(), "XBCDEFG");
  // Columns 75 to 80 hold six characters, so the rest of the entry is in row 24, above its
  // beginning. Backspace at the end removes the H there, while the X replaces the A in row 25.
  EXPECT_EQ(rows(terminal.console, 24, 25), "G\n" + std::string(74, ' ') + "XBCDEF");
  EXPECT_EQ(terminal.console.cursorRow(), 24);
  EXPECT_EQ(terminal.console.cursorColumn(), 2);
}

template <typename T>
struct ItemCase {
  const char* entry;
  // For a refused entry this is only a filler: checkItems compares with its fallback instead.
  T value;                // when taken
  const char* errorLine;  // nullptr: taken; "": refused without an error line
};

// Runs one entry; a refused entry is followed by a second one ("7") that is taken.
template <typename T, typename Read>
void checkItems(const std::vector<ItemCase<T>>& cases, Read read, T fallback) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Terminal terminal;
    // Both answers are queued at once, so the second is there if the first is refused.
    terminal.keyboard.add(answers({c.entry, "7"}));
    const T got = read(terminal.input);
    if (c.errorLine == nullptr) {
      EXPECT_EQ(got, c.value);
      // The entry's keys and its Enter, 4 for "2 5", so the 7 is still unread and the first answer
      // was taken at once.
      EXPECT_EQ(terminal.keyboard.keysRead(), std::string_view(c.entry).size() + 1);
      EXPECT_EQ(terminal.console.cursorRow(), 2);
      EXPECT_EQ(terminal.console.cursorColumn(), 1);
      continue;
    }
    // The value must come from the second answer alone; fallback is what "7" reads as in this
    // type.
    EXPECT_EQ(got, fallback);
    std::string expected = "? " + std::string(c.entry) + "\n\n";
    if (*c.errorLine != '\0') expected += std::string(c.errorLine) + "\n";
    expected += "Redo from start\n? 7\n";
    // A refusal shows the entry, an empty row, the error line if there is one, the redo line and
    // the second prompt, with the cursor's empty row last: six rows with an error line, five
    // without.
    EXPECT_EQ(rows(terminal.console, 1, *c.errorLine != '\0' ? 6 : 5), expected);
  }
}

// Blanks around an item are dropped, but those inside quotes stay. A closing quote may be missing,
// and a quote that is not the first character is ordinary text. A comma outside quotes, or
// anything but blanks after the closing quote, refuses the entry.
TEST(PromptedInput, TextItems) {
  const std::vector<ItemCase<std::string>> cases = {
      {"", "", nullptr},
      {"   ", "", nullptr},
      {"  SMITH  ", "SMITH", nullptr},
      {"\"A, B\"", "A, B", nullptr},
      {"  \" A \"  ", " A ", nullptr},
      {"\"OPEN", "OPEN", nullptr},
      {"\"\"", "", nullptr},
      {"A\"B", "A\"B", nullptr},
      {"O'NEIL & SONS", "O'NEIL & SONS", nullptr},
      {"SMITH, JONES", "", ""},
      {"SMITH,", "", ""},
      {",", "", ""},
      {"\"AB\" X", "", ""},
      {"\"AB\",", "", ""},
  };
  // T is named because "7" alone would be deduced as const char* and clash with the std::string of
  // the cases.
  checkItems<std::string>(
      cases, [](LineInput& input) { return input.inputText(""); }, "7");
}

// Blanks inside a number are skipped, so "2 5" is 25, and a lone sign or point counts as 0. Too
// small a value becomes 0 silently, while one above the largest single is an overflow. A hex
// number is read as a signed 16-bit value, so &HFFFF is -1. With a % the number must be a 16-bit
// integer; otherwise it is a type mismatch, even for 40000%.
TEST(PromptedInput, NumberItems) {
  const std::vector<ItemCase<float>> cases = {
      {"", 0, nullptr},
      {"   ", 0, nullptr},
      {"-", 0, nullptr},
      {".", 0, nullptr},
      {"2 5", 25, nullptr},
      {"-.5", -0.5f, nullptr},
      {"+7", 7, nullptr},
      {"1 000", 1000, nullptr},
      {"  12  ", 12, nullptr},
      {"0.1", 0.1f, nullptr},
      {"200000", 200000, nullptr},
      {"1.2345678E7", 12345678, nullptr},
      {"&HFFFF", -1, nullptr},
      {"12%", 12, nullptr},
      {"1E-50", 0, nullptr},
      {"3.4028235E38", 3.4028235e38f, nullptr},
      {"12ABC", 0, ""},
      {"1.5.2", 0, ""},
      {"ABC", 0, ""},
      {"1,000", 0, ""},
      {"12 A", 0, ""},
      {"- -5", 0, ""},
      {"1E39", 0, "Overflow"},
      {"3.4028236E38", 0, "Overflow"},
      {"-1E309", 0, "Overflow"},
      {"2.5%", 0, "Type mismatch"},
      {"40000%", 0, "Type mismatch"},
      // The number's error is met before the text behind it.
      {"1E400A", 0, "Overflow"},
      {"1E39 X", 0, "Overflow"},
      {"5.5%X", 0, "Type mismatch"},
  };
  checkItems<float>(
      cases, [](LineInput& input) { return input.inputNumber(""); }, 7.0f);
}

// Halves round to the even neighbour, and the range is checked after rounding: -32768.5 becomes
// -32768 and is taken, while 32767.5 becomes 32768 and overflows. "1E400A" already fails as a
// number, so its error comes before the stray A is noticed; 40000 fails only as an integer, which
// is checked after the text behind it.
TEST(PromptedInput, IntegerItems) {
  const std::vector<ItemCase<std::int16_t>> cases = {
      {"", 0, nullptr},
      {"1E3", 1000, nullptr},
      {"32767.4", 32767, nullptr},
      {"2.5", 2, nullptr},
      {"3.5", 4, nullptr},
      {"-2.5", -2, nullptr},
      {"0.5", 0, nullptr},
      {"1.5", 2, nullptr},
      {"-32768", -32768, nullptr},
      {"-32768.5", -32768, nullptr},
      {"1988", 1988, nullptr},
      {"&H8000", -32768, nullptr},
      {"32767.5", 0, "Overflow"},
      {"40000", 0, "Overflow"},
      {"-32769", 0, "Overflow"},
      {"3000000000", 0, "Overflow"},
      {"1E40", 0, "Overflow"},
      {"19X", 0, ""},
      {"2.5%", 0, "Type mismatch"},
      {"1E400A", 0, "Overflow"},
      // Out of the integer range, but a good number with text behind it: no error line.
      {"40000A", 0, ""},
  };
  checkItems<std::int16_t>(
      cases, [](LineInput& input) { return input.inputInteger(""); }, std::int16_t{7});
}

TEST(PromptedInput, PromptIsWrittenAfterTheRowAndAgainAfterARefusal) {
  Terminal terminal;
  // The semicolon keeps the cursor in the row, so the prompt follows ASK directly. After the
  // refusal only the prompt is repeated, on a row of its own.
  terminal.console.print("ASK", Separator::Semicolon);
  terminal.keyboard.add(answers({"X", "5"}));
  EXPECT_EQ(terminal.input.inputNumber("YEAR "), 5.0f);
  EXPECT_EQ(rows(terminal.console, 1, 5), "ASKYEAR ? X\n\nRedo from start\nYEAR ? 5\n");
}

}  // namespace
}  // namespace domuscan::testing
