// kiven3-url's commands run in this process, for arguments longer than a
// command line can carry (Linux passes at most 128 KiB in one): they are
// held to the limit of a line of standard input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/line_stream.h"

namespace {

using kiven3::cli::kMaxLineSize;

class NoInput : public kiven3::cli::ByteSource {
 public:
  std::ptrdiff_t ReadSome(char*, std::size_t) override { return 0; }
  std::string Error() const override { return ""; }
};

class Collected : public kiven3::cli::ByteSink {
 public:
  bool WriteAll(std::string_view data) override {
    text.append(data);
    return true;
  }
  std::string Error() const override { return ""; }
  std::string text;
};

TEST(LongArguments, AreHeldToTheLineLimit) {
  const std::string over(kMaxLineSize + 1, 'a');
  const std::string half(kMaxLineSize / 2, 'a');
  const std::string half_over = half + "a";
  // At the limit an argument gets as far as being read: a bad first byte
  // shows that without the work of a long text.
  const std::string at_limit_bad = "\xFF" + std::string(kMaxLineSize - 1, 'a');
  struct Case {
    std::vector<std::string_view> args;
    std::string err;
  };
  const Case cases[] = {
      {{"encode", "utf8", over}, "kiven3-url: TEXT is longer than 64 MiB\n"},
      {{"decode", "--hex", over}, "kiven3-url: TEXT is longer than 64 MiB\n"},
      {{"search", "google", half, half_over},
       "kiven3-url: the terms together are longer than 64 MiB\n"},
      {{"encode", "sjis", at_limit_bad}, "kiven3-url: TEXT is not valid UTF-8 at byte 1"},
      {{"decode", at_limit_bad}, "kiven3-url: TEXT is not valid UTF-8 at byte 1"},
      {{"search", "yahoo", at_limit_bad}, "kiven3-url: term 1 is not valid UTF-8 at byte 1"},
  };
  for (const Case& c : cases) {
    NoInput in;
    Collected out, err;
    kiven3::cli::Streams io{in, out, err};
    EXPECT_EQ(kiven3::cli::Run(io, c.args), 1) << c.err;
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(err.text.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
