// Bytes as terminals send them, into the keys of the line editor.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/keys.h"

namespace domuscan {
namespace {

constexpr Key named(KeyName name) { return Key::named(name); }
constexpr Key character(char c) { return Key::character(static_cast<std::uint8_t>(c)); }

std::vector<Key> decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  std::deque<Key> keys;
  decoder.feed(bytes, keys);
  decoder.expire(keys);
  return {keys.begin(), keys.end()};
}

std::string show(const std::vector<Key>& keys) {
  std::string out;
  for (Key key : keys) {
    out += "(" + std::to_string(static_cast<int>(key.name)) + "," + std::to_string(key.code) + ")";
  }
  return out;
}

struct Case {
  const char* bytes;
  Key key;
};

TEST(KeyDecoder, EveryEditingKeyInEveryTerminalsForm) {
  const Case cases[] = {
      // Home: xterm, SS3, screen and the Linux console, rxvt
      {"\x1b[H", named(KeyName::Home)},
      {"\x1bOH", named(KeyName::Home)},
      {"\x1b[1~", named(KeyName::Home)},
      {"\x1b[7~", named(KeyName::Home)},
      // End
      {"\x1b[F", named(KeyName::End)},
      {"\x1bOF", named(KeyName::End)},
      {"\x1b[4~", named(KeyName::End)},
      {"\x1b[8~", named(KeyName::End)},
      {"\x1b[3~", named(KeyName::Delete)},
      {"\x1b[2~", named(KeyName::Insert)},
      {"\x1b[3;5~", named(KeyName::Delete)},
      // arrows in CSI and SS3 forms, rxvt's shifted ones
      {"\x1b[A", named(KeyName::Up)},
      {"\x1b[B", named(KeyName::Down)},
      {"\x1b[C", named(KeyName::Right)},
      {"\x1b[D", named(KeyName::Left)},
      {"\x1bOA", named(KeyName::Up)},
      {"\x1bOB", named(KeyName::Down)},
      {"\x1b[1;2D", named(KeyName::Left)},
      {"\x1b[d", named(KeyName::Left)},
      {"\x1b[1;5A", named(KeyName::Up)},
      // Ctrl+Left and Ctrl+Right: xterm, old xterm, rxvt, SS3 with a modifier
      {"\x1b[1;5D", named(KeyName::CtrlLeft)},
      {"\x1b[1;5C", named(KeyName::CtrlRight)},
      {"\x1b[5D", named(KeyName::CtrlLeft)},
      {"\x1b[5C", named(KeyName::CtrlRight)},
      {"\x1bOd", named(KeyName::CtrlLeft)},
      {"\x1bOc", named(KeyName::CtrlRight)},
      {"\x1bO5D", named(KeyName::CtrlLeft)},
      // PuTTY's Ctrl+Left and Ctrl+Right (its plain arrows are ESC [ D and ESC [ C)
      {"\x1bOD", named(KeyName::CtrlLeft)},
      {"\x1bOC", named(KeyName::CtrlRight)},
      {"\x1b[1;7C", named(KeyName::CtrlRight)},
      // Ctrl+Home, Ctrl+End, Ctrl+PageDown with modifiers, and rxvt's '^' forms
      {"\x1b[1;5H", named(KeyName::CtrlHome)},
      {"\x1b[1;5~", named(KeyName::CtrlHome)},
      {"\x1b[7^", named(KeyName::CtrlHome)},
      {"\x1b[7;5~", named(KeyName::CtrlHome)},
      {"\x1b[1;5F", named(KeyName::CtrlEnd)},
      {"\x1b[4;5~", named(KeyName::CtrlEnd)},
      {"\x1b[8^", named(KeyName::CtrlEnd)},
      {"\x1b[6;5~", named(KeyName::CtrlPageDown)},
      {"\x1b[6^", named(KeyName::CtrlPageDown)},
      // F1-F12: SS3, the VT220 numbers, the Linux console, with Ctrl
      {"\x1bOP", named(KeyName::Function)},
      {"\x1bOS", named(KeyName::Function)},
      {"\x1b[11~", named(KeyName::Function)},
      {"\x1b[15~", named(KeyName::Function)},
      {"\x1b[17~", named(KeyName::Function)},
      {"\x1b[21~", named(KeyName::Function)},
      {"\x1b[23~", named(KeyName::Function)},
      {"\x1b[24~", named(KeyName::Function)},
      {"\x1b[[A", named(KeyName::Function)},
      {"\x1b[[E", named(KeyName::Function)},
      {"\x1b[1;5P", named(KeyName::Function)},
      {"\x1b[24;5~", named(KeyName::Function)},
      // single bytes: Backspace both ways, Enter, Tab, the Ctrl letters
      {"\x7f", named(KeyName::Backspace)},
      {"\x08", named(KeyName::Backspace)},
      {"\r", named(KeyName::Enter)},
      {"\t", named(KeyName::Tab)},
      {"\n", named(KeyName::Enter)},  // tmux's keypad Enter
      {"\x03", named(KeyName::Break)},
      {"\x12", named(KeyName::Insert)},
      {"\x15", named(KeyName::Escape)},
      {"\x1c", named(KeyName::Right)},
      {"\x13", Key::character(19)},
      {"\x11", Key::character(17)},
      {"A", Key::character('A')},
      // st with its keypad mode off: Delete, Insert, Ctrl+End
      {"\x1b[P", named(KeyName::Delete)},
      {"\x1b[4h", named(KeyName::Insert)},
      {"\x1b[J", named(KeyName::CtrlEnd)},
      // the keypad in application mode
      {"\x1bOM", named(KeyName::Enter)},
      {"\x1bOq", Key::character('1')},
      {"\x1bOn", Key::character('.')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.bytes)), show({c.key})) << "bytes: " << (c.bytes + 1);
  }
}

// A test's scripted keys are what the terminal's bytes give: one byte, one key (nothing for the
// codes that do nothing), LF as Enter. ESC alone waits for what may follow, so it is not here.
TEST(KeyDecoder, ScriptedBytesAreTheKeysTheTerminalGives) {
  for (int code = 0; code < 128; ++code) {
    if (code == 0x1b) continue;
    const std::string byte(1, static_cast<char>(code));
    std::vector<Key> scripted = testing::typed(byte);
    std::erase(scripted, named(KeyName::Ignored));
    EXPECT_EQ(show(decode(byte)), show(scripted)) << "byte " << code;
  }
  EXPECT_EQ(show(testing::typed("\n")), show({named(KeyName::Enter)}));
}

// CR LF is one Enter, in one read or in two before the short wait after the CR ends; CR and
// LF alone, and a LF that comes after the wait, are each an Enter.
TEST(KeyDecoder, CrLfIsOneEnter) {
  const Key enter = named(KeyName::Enter);
  EXPECT_EQ(show(decode("5\r\n")), show({character('5'), enter}));
  EXPECT_EQ(show(decode("\r\n\r\n")), show({enter, enter}));
  EXPECT_EQ(show(decode("\n\r")), show({enter, enter}));
  EXPECT_EQ(show(decode("\n\n")), show({enter, enter}));
  EXPECT_EQ(show(decode("\r\r\n")), show({enter, enter}));
  EXPECT_EQ(show(decode("\r5\n")), show({enter, character('5'), enter}));
  EXPECT_EQ(show(decode("\r\x1b[D\n")), show({enter, named(KeyName::Left), enter}));

  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\r", keys);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.waitMilliseconds(), KeyDecoder::kLineFeedAfterCrMilliseconds);
  decoder.feed("\n", keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show({enter}));
  EXPECT_FALSE(decoder.pending());
  decoder.feed("\r", keys);
  decoder.expire(keys);
  EXPECT_FALSE(decoder.pending());
  decoder.feed("\n", keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show({enter, enter, enter}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // PageUp, PageDown alone, Shift+F1, a kitty key, a mouse-like reply, a private reply.
  for (const char* bytes :
       {"\x1b[5~", "\x1b[6~", "\x1b[1;2P", "\x1b[97;5u", "\x1b[<0;3;4M", "\x1b[?1;2c", "\x1b[201~",
        "\x1b[Z", "\x1bO5z", "\x1b[[Z", "\x1b[1 q", "\x1b[99~", "\x1b[2J", "\x1b[?4h", "\x1b[4l"}) {
    EXPECT_EQ(show(decode(std::string(bytes) + "X")), show({Key::character('X')})) << (bytes + 1);
  }
  // Garbage longer than any key is dropped up to its end, not typed.
  EXPECT_EQ(show(decode("\x1b[" + std::string(100, '1') + ";2~X")), show({Key::character('X')}));
}

TEST(KeyDecoder, ByteThatEndsASequenceEarlyIsReadAnew) {
  EXPECT_EQ(show(decode("\x1b[1\r")), show({named(KeyName::Enter)}));
  EXPECT_EQ(show(decode("\x1b[\x1b[D")), show({named(KeyName::Left)}));
}

TEST(KeyDecoder, SequencesSplitOverReads) {
  const std::string stream =
      "A\x1b[1;5DB\x1bOH\xc3\xa9\x1b[24~\x1b"
      "b";
  const std::vector<Key> whole = decode(stream);
  ASSERT_EQ(whole.size(), 8u);
  // Every way of cutting the stream in two, and byte by byte.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    KeyDecoder decoder;
    std::deque<Key> keys;
    decoder.feed(stream.substr(0, cut), keys);
    decoder.feed(stream.substr(cut), keys);
    decoder.expire(keys);
    EXPECT_EQ(show({keys.begin(), keys.end()}), show(whole)) << "cut at " << cut;
  }
  KeyDecoder decoder;
  std::deque<Key> keys;
  for (char c : stream) decoder.feed(std::string_view(&c, 1), keys);
  decoder.expire(keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show(whole));
}

TEST(KeyDecoder, EscAloneAfterThePause) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());  // waits for the rest of a sequence
  decoder.expire(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], named(KeyName::Escape));
  EXPECT_FALSE(decoder.pending());
  // Two Esc keys in one read, Esc before Enter, and ESC O or ESC [ alone as Esc and the letter.
  EXPECT_EQ(show(decode("\x1b\x1b")), show({named(KeyName::Escape), named(KeyName::Escape)}));
  EXPECT_EQ(show(decode("\x1b\r")), show({named(KeyName::Escape), named(KeyName::Enter)}));
  EXPECT_EQ(show(decode("\x1bO")), show({named(KeyName::Escape), character('O')}));
  EXPECT_EQ(show(decode("\x1b[")), show({named(KeyName::Escape), character('[')}));
  // A cut-off sequence after the pause is dropped, not typed.
  EXPECT_EQ(show(decode("\x1b[1;")), show({}));
}

// Esc typed quickly before a character arrives with it in one read (tmux and screen hold a lone
// ESC for their escape time): the entry is erased and the character typed, never both lost.
TEST(KeyDecoder, EscThenACharacterInOneReadIsBothKeys) {
  for (const char* bytes : {"\x1b"
                            "a",
                            "\x1bZ", "\x1b!",
                            "\x1b"
                            "5",
                            "\x1b~"}) {
    EXPECT_EQ(show(decode(bytes)), show({named(KeyName::Escape), character(bytes[1])}))
        << (bytes + 1);
  }
  EXPECT_EQ(show(decode("\x1b"
                        "abc")),
            show({named(KeyName::Escape), character('a'), character('b'), character('c')}));
  // Esc before a word that starts with O: ESC O is a key's start only before what a terminal
  // sends after it. So is Esc before Backspace, which Alt+Backspace sends too.
  EXPECT_EQ(show(decode("\x1bOEM")),
            show({named(KeyName::Escape), character('O'), character('E'), character('M')}));
  EXPECT_EQ(show(decode("\x1bO'B")),
            show({named(KeyName::Escape), character('O'), character('\''), character('B')}));
  EXPECT_EQ(show(decode("\x1b\x7f")), show({named(KeyName::Escape), named(KeyName::Backspace)}));
}

// How long the decoder waits for the rest: a lone ESC long enough that a key cut after its ESC
// by a slow link is still one key, a begun sequence longer still.
TEST(KeyDecoder, WaitsLongerThanALinkSplitsAKey) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b", keys);
  EXPECT_GE(decoder.waitMilliseconds(), 100);
  EXPECT_LE(decoder.waitMilliseconds(), 200);
  decoder.feed("[1;", keys);
  EXPECT_GE(decoder.waitMilliseconds(), decoder.kEscapeWaitMilliseconds);
  decoder.feed("5D", keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show({named(KeyName::CtrlLeft)}));
}

TEST(KeyDecoder, Utf8CharactersEnterAsTheirCodePage437Code) {
  EXPECT_EQ(show(decode("\xc3\xa9")), show({Key::character(130)}));  // é
  EXPECT_EQ(show(decode("\xc3\x87\xc3\xbc")), show({Key::character(128), Key::character(129)}));
  EXPECT_EQ(show(decode("\xe2\x96\x91")), show({Key::character(176)}));  // ░
  EXPECT_EQ(show(decode("\xc2\xa0")), show({Key::character(255)}));      // no-break space
  // Pictures of the control codes and of 127, and characters with no code: the bell.
  for (const char* bytes : {"\xe2\x86\x92", "\xe2\x99\xaa", "\xe2\x97\x84", "\xe2\x8c\x82",
                            "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe4\xb8\xad"}) {
    EXPECT_EQ(show(decode(bytes)), show({named(KeyName::Bell)})) << bytes;
  }
  // Broken UTF-8 sounds the bell once per bad piece and loses no later key.
  EXPECT_EQ(show(decode("\x80"
                        "A")),
            show({named(KeyName::Bell), Key::character('A')}));
  EXPECT_EQ(show(decode("\xc3"
                        "A")),
            show({named(KeyName::Bell), Key::character('A')}));
  EXPECT_EQ(show(decode("\xe0\x80\x80")),  // an overlong form: three bad bytes
            show({named(KeyName::Bell), named(KeyName::Bell), named(KeyName::Bell)}));
  EXPECT_EQ(show(decode("\xc3")), show({named(KeyName::Bell)}));  // cut off, after the pause
  // Without a UTF-8 locale a byte above 127 has no known meaning.
  EXPECT_EQ(show(decode("\xc3\xa9", false)), show({named(KeyName::Bell), named(KeyName::Bell)}));
}

// Alt with a key that is not a letter is one key: never Esc (which erases the entry) and then
// the key.
TEST(KeyDecoder, AltWithOtherKeysIsOneKeyNotEscAndTheKey) {
  // rxvt's Alt with a cursor key: ESC and the key's sequence, the key as with xterm's modifier.
  const Case cases[] = {
      {"\x1b\x1b[D", named(KeyName::Left)},      {"\x1b\x1b[A", named(KeyName::Up)},
      {"\x1b\x1b[C", named(KeyName::Right)},     {"\x1b\x1b[3~", named(KeyName::Delete)},
      {"\x1b\x1b[7^", named(KeyName::CtrlHome)}, {"\x1b[1;3D", named(KeyName::Left)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.bytes)), show({c.key})) << "bytes: " << (c.bytes + 1);
  }
  // Alt with a non-ASCII character means nothing; what follows is typed.
  for (const char* bytes : {"\x1b\xc3\xa9", "\x1b\xe2\x96\x91", "\x1b\x1b[99~"}) {
    EXPECT_EQ(show(decode(std::string(bytes) + "X")), show({Key::character('X')})) << (bytes + 1);
  }
  // Cut over two reads, the same keys.
  KeyDecoder decoder;
  std::deque<Key> keys;
  for (std::string_view piece : {"\x1b", "\x1b[", "D", "\x1b\xc3", "\xa9"})
    decoder.feed(piece, keys);
  decoder.expire(keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show({named(KeyName::Left)}));
  // Esc pressed twice, nothing after it: two Esc keys once the pause has passed.
  EXPECT_EQ(show(decode("\x1b\x1b")), show({named(KeyName::Escape), named(KeyName::Escape)}));
}

TEST(KeyDecoder, ResetDropsWhatIsPending) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b[2", keys);
  decoder.reset();
  decoder.feed("~", keys);
  EXPECT_EQ(show({keys.begin(), keys.end()}), show({Key::character('~')}));
}

std::vector<Key> pastedKeys(std::string_view text) {
  std::vector<Key> keys = {named(KeyName::PasteStart)};
  for (unsigned char c : text) keys.push_back(Key::pasted(c));
  return keys;
}

// Between ESC [ 200 ~ and ESC [ 201 ~ is text: characters, line ends and tabs as blanks (CR LF
// one), nothing else; after the end, keys again.
TEST(KeyDecoder, PasteIsTextNeverKeys) {
  std::vector<Key> want = pastedKeys("A B C D E FG");
  want.push_back(named(KeyName::Enter));
  EXPECT_EQ(show(decode("\x1b[200~A\r\nB\rC\nD\tE\x03\x1b\x7f F\x1b[1;5DG\x1b[201~\r")),
            show(want));
  // An empty paste is its start alone; a character without a code page 437 code is one key of
  // its own, however many there are.
  EXPECT_EQ(show(decode("\x1b[200~\x1b[201~")), show({named(KeyName::PasteStart)}));
  want = pastedKeys("\x82");
  want.push_back(named(KeyName::PastedWithoutCode));
  EXPECT_EQ(show(decode("\x1b[200~\xc3\xa9\xe2\x82\xac\xe4\xb8\xad\x80\x1b[201~")), show(want));
}

// However long a paste, no more of it is handed on than an entry can take and one more (for
// the bell): memory stays bounded, and the keys after it arrive.
TEST(KeyDecoder, HugePasteIsBounded) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b[200~", keys);
  const std::string block(1 << 16, 'A');
  for (int i = 0; i < 160; ++i) decoder.feed(block, keys);  // 10 MB
  decoder.feed("\x1b[201~x", keys);
  ASSERT_EQ(keys.size(), 1 + 256 + 1u);
  EXPECT_EQ(keys.back(), character('x'));
  EXPECT_FALSE(decoder.pending());
}

// A paste whose end does not come is pending, with a longer wait than a key's; after it the
// paste has ended and bytes are keys again.
TEST(KeyDecoder, PasteWithoutItsEndEndsAtThePause) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed("\x1b[200~AB\x1b[20", keys);
  EXPECT_TRUE(decoder.pending());
  EXPECT_GT(decoder.waitMilliseconds(), KeyDecoder::kSequenceWaitMilliseconds);
  decoder.expire(keys);
  EXPECT_FALSE(decoder.pending());
  decoder.feed("\r", keys);
  std::vector<Key> want = pastedKeys("AB");
  want.push_back(named(KeyName::Enter));
  EXPECT_EQ(show({keys.begin(), keys.end()}), show(want));
}

}  // namespace
}  // namespace domuscan
