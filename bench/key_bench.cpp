// The work of one typed key, from its bytes to its frame: the key decoder, the line editor and
// the dialogue, the renderer and the write, as the real keyboard does them.
//   key_bench echo N     types N characters at the main menu's prompt
//   key_bench insert N   types 200 characters there, goes back 100, turns insert on and
//                        inserts N characters in the middle
// Run it under callgrind with --toggle-collect=typeAndShow for two values of N: the difference
// of the instruction counts over the difference of N is the cost of one key.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "dialogs/main_menu.h"
#include "store/posix_folder.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"

namespace {

using namespace domuscan;

struct BytesRanOut {};

// Shows the frame (rendered and written to /dev/null), then decodes the next typed bytes.
class BenchKeyboard : public Keyboard {
 public:
  BenchKeyboard(TextConsole& console, std::string typed)
      : console_(console), typed_(std::move(typed)), output_(open("/dev/null", O_WRONLY)) {}
  ~BenchKeyboard() override { close(output_); }
  BenchKeyboard(const BenchKeyboard&) = delete;
  BenchKeyboard& operator=(const BenchKeyboard&) = delete;

  Key readKey() override {
    renderer_.render(console_, frame_);
    if (!frame_.empty() && write(output_, frame_.data(), frame_.size()) < 0) std::abort();
    lastFrame_ = frame_.size();
    frame_.clear();
    while (keys_.empty()) {
      if (next_ >= typed_.size()) throw BytesRanOut{};
      // One read per key, as a typist's keys arrive: a whole escape sequence at once.
      std::size_t length = 1;
      if (typed_[next_] == '\x1b') {
        length = typed_.find_first_of("~ABCDHF", next_ + 2) - next_ + 1;
      }
      decoder_.feed(std::string_view(typed_).substr(next_, length), keys_);
      next_ += length;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void discardTypeAhead() override {}
  std::size_t lastFrame() const { return lastFrame_; }

 private:
  TextConsole& console_;
  std::string typed_;
  int output_;
  Renderer renderer_{TerminalTraits{true, false}};
  KeyDecoder decoder_{true};
  std::deque<Key> keys_;
  std::string frame_;
  std::size_t next_ = 0;
  std::size_t lastFrame_ = 0;
};

}  // namespace

// The measured part: the whole run from the program's entry until the typed bytes run out.
extern "C" __attribute__((noinline)) std::size_t typeAndShow(const char* typed, std::size_t size) {
  TextConsole console;
  BenchKeyboard keyboard(console, std::string(typed, size));
  try {
    runProgram(console, keyboard, currentFolder());
  } catch (const BytesRanOut&) {
  }
  return keyboard.lastFrame();
}

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "echo") != 0 && std::strcmp(argv[1], "insert") != 0)) {
    std::fputs("usage: key_bench echo|insert N\n", stderr);
    return 2;
  }
  const int count = std::atoi(argv[2]);
  std::string typed = "\r\r";  // past the title and credit screens to the menu
  if (std::strcmp(argv[1], "insert") == 0) {
    for (int i = 0; i < 200; ++i) typed += static_cast<char>('A' + i % 26);
    for (int i = 0; i < 100; ++i) typed += "\x1b[D";
    typed += "\x1b[2~";
  }
  for (int i = 0; i < count; ++i) typed += static_cast<char>('0' + i % 10);
  const std::size_t last = typeAndShow(typed.data(), typed.size());
  std::printf("last frame %zu bytes\n", last);
  return 0;
}
