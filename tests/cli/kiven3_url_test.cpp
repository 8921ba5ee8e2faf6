// kiven3-url run as a process: arguments in; standard output, standard error
// and the exit status out.
#include <gtest/gtest.h>

#include "tests/support/engine_cases.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDeadline = 10s;

struct Result {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
  long max_rss_kib = 0;  // the most memory the process had at once
};

// A running kiven3-url and our ends of its standard streams.
struct Child {
  pid_t pid = 0;
  int in = -1;   // its standard input
  int out = -1;  // its standard output
  int err = -1;  // its standard error
};

// Starts kiven3-url with the arguments, after `prefix` (a program that runs
// it) when given. Fails the test when it cannot be started.
std::optional<Child> SpawnTool(std::vector<std::string> args,
                               const std::vector<std::string>& extra_environment = {},
                               const std::vector<std::string>& prefix = {}) {
  // A tool that stops reading early must fail the test, not kill it.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return std::nullopt;
  }
  args.insert(args.begin(), KIVEN3_URL_BINARY);
  args.insert(args.begin(), prefix.begin(), prefix.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment(extra_environment);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : extra_environment) replaced |= extra.starts_with(name);
    if (!replaced) environment.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Forked, not spawned: a child that shares our memory until it starts the
  // tool (as posix_spawn's does) counts our peak memory as its own, and the
  // tool's would be lost in it. A forked one counts what we hold now.
  int exec_failed[2];  // the child's errno when the tool cannot be started
  if (pipe2(exec_failed, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return std::nullopt;
  }
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execve(argv[0], argv.data(), envp.data());
    const int error = errno;
    const ssize_t written = write(exec_failed[1], &error, sizeof error);
    _exit(written == sizeof error ? 127 : 126);
  }
  close(exec_failed[1]);
  int error = 0;
  const bool started = child.pid > 0 && read(exec_failed[0], &error, sizeof error) == 0;
  close(exec_failed[0]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (!started) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": "
                  << std::strerror(child.pid > 0 ? error : errno);
    if (child.pid > 0) waitpid(child.pid, nullptr, 0);
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return std::nullopt;
  }
  child.in = in[1];
  child.out = out[0];
  child.err = err[0];
  return child;
}

// The exit status, or -1 when it did not exit normally.
int WaitFor(pid_t pid, long* max_rss_kib = nullptr) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (max_rss_kib != nullptr) *max_rss_kib = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard input in pieces, each written `times` times in a row: a huge
// input need not be held here, where the child's peak memory would count it.
struct Piece {
  std::string text;
  std::size_t times = 1;
};

// Runs kiven3-url with the arguments, feeding `input` to its standard input.
// Fails the test (and kills the process) when it takes past the deadline.
Result RunTool(std::vector<std::string> args, const std::vector<Piece>& input,
               const std::vector<std::string>& extra_environment = {},
               const std::vector<std::string>& prefix = {}) {
  Result result;
  const auto child = SpawnTool(std::move(args), extra_environment, prefix);
  if (!child) return result;
  const pid_t pid = child->pid;
  int in[2] = {-1, child->in};
  int out[2] = {child->out, -1};
  int err[2] = {child->err, -1};

  // Never block on a full pipe: the tool may be waiting for us to read.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // Where the writing is: the piece, its repetitions written, the offset.
  std::size_t piece = 0, repeated = 0, offset = 0;
  const auto skip_empty = [&] {
    while (piece < input.size() && (input[piece].text.empty() || input[piece].times == 0)) ++piece;
  };
  skip_empty();
  if (piece == input.size()) {
    close(in[1]);
    in[1] = -1;
  }
  const auto give_up = std::chrono::steady_clock::now() + kDeadline;
  while (out[0] >= 0 || err[0] >= 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "kiven3-url did not finish in time";
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 3, 100) < 0 && errno != EINTR) break;
    if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const std::string& text = input[piece].text;
      const ssize_t n = write(in[1], text.data() + offset, text.size() - offset);
      if (n > 0) offset += static_cast<std::size_t>(n);
      if (offset == text.size()) {
        offset = 0;
        if (++repeated == input[piece].times) {
          repeated = 0;
          ++piece;
          skip_empty();
        }
      }
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || piece == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
    for (int k = 1; k < 3; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 1 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        (k == 1 ? out[0] : err[0]) = -1;
      }
    }
  }
  for (int fd : {in[1], out[0], err[0]}) {
    if (fd >= 0) close(fd);
  }
  result.status = WaitFor(pid, &result.max_rss_kib);
  return result;
}

Result RunTool(std::vector<std::string> args, const std::string& input = "",
               const std::vector<std::string>& extra_environment = {},
               const std::vector<std::string>& prefix = {}) {
  return RunTool(std::move(args), std::vector<Piece>{{input}}, extra_environment, prefix);
}

// One clear line, naming the program.
void ExpectOneErrorLine(const Result& r, const std::string& mention) {
  EXPECT_EQ(r.err.rfind("kiven3-url: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_NE(r.err.find(mention), std::string::npos) << r.err;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class Succeeds : public testing::TestWithParam<Case> {};

TEST_P(Succeeds, PrintsExactly) {
  const Case& c = GetParam();
  const Result r = RunTool(c.args, c.input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Succeeds,
    testing::Values(
        Case{"EncodeUtf8", {"encode", "utf8", "検索 C++"}, "", "%E6%A4%9C%E7%B4%A2+C%2B%2B\n"},
        Case{"EncodeSupplementaryCharacter", {"encode", "utf8", "𠮷"}, "", "%F0%A0%AE%B7\n"},
        Case{"EncodeEucJp",
             {"encode", "eucjp", "東京 ﾎﾃﾙ"},
             "",
             "%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9\n"},
        Case{"EncodeSjis", {"encode", "sjis", "検索"}, "", "%8C%9F%8D%F5\n"},
        Case{"EncodeUnicode", {"encode", "unicode", "a b検"}, "", "a%u0020b%u691C\n"},
        Case{"EncodeEmptyText", {"encode", "utf8", ""}, "", "\n"},
        Case{"EncodeLeadingDashText", {"encode", "utf8", "-x"}, "", "-x\n"},
        Case{"EncodeLines",
             {"encode", "utf8"},
             "a b\n検索\r\n\nx\ry\nlast",
             "a+b\n%E6%A4%9C%E7%B4%A2\n\nx%0Dy\nlast\n"},
        Case{"EncodeNoInputNoOutput", {"encode", "sjis"}, "", ""},
        Case{"EncodeNulInLine", {"encode", "utf8"}, std::string("a\0b\n", 4), "a%00b\n"},
        Case{"DecodeRaw", {"decode", "a+b%41%e3%81%82"}, "", "a bA\xE3\x81\x82"},
        Case{"DecodeHex", {"decode", "--hex", "%E6%A4%9C%4Z"}, "", "E6 A4 9C 04 5A\n"},
        Case{"DecodeLeadingDashAfterDoubleDash", {"decode", "--", "-41"}, "", "-41"},
        Case{"DecodeLines", {"decode"}, "%41+b\r\nｱ\n\n", "A b\n\xB1\n\n"},
        Case{"DecodeHexLines", {"decode", "--hex"}, "%0A\nあ\n%%41\n", "0A\n\n25 41\n"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

using kiven3::test::EngineCase;

// Every engine case, its trailing empty terms left off, and again with "--"
// before the engine: whatever follows the engine is a term, "--help" included.
class SearchCommand : public testing::TestWithParam<EngineCase> {};

TEST_P(SearchCommand, PrintsTheAddress) {
  const EngineCase& c = GetParam();
  std::vector<std::string> terms(c.terms.begin(), c.terms.end());
  while (!terms.empty() && terms.back().empty()) terms.pop_back();
  for (const bool options_ended : {false, true}) {
    std::vector<std::string> args{"search"};
    if (options_ended) args.push_back("--");
    args.push_back(c.engine);
    args.insert(args.end(), terms.begin(), terms.end());
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.address + "\n");
    EXPECT_EQ(r.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchCommand, testing::ValuesIn(kiven3::test::EngineCases()),
                         [](const testing::TestParamInfo<EngineCase>& info) {
                           return info.param.name;
                         });

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string mention;  // a word the error line must hold
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

class Fails : public testing::TestWithParam<ErrorCase> {};

TEST_P(Fails, WithOneErrorLineAndNoOutput) {
  const ErrorCase& c = GetParam();
  const Result r = RunTool(c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, "");
  ExpectOneErrorLine(r, c.mention);
}

INSTANTIATE_TEST_SUITE_P(
    BadUse, Fails,
    testing::Values(
        ErrorCase{"NoCommand", {}, 2, "missing command"},
        ErrorCase{"UnknownCommand", {"find", "google"}, 2, "unknown command"},
        ErrorCase{"UnknownLeadingOption", {"--verbose"}, 2, "unknown option"},
        ErrorCase{"MissingEngine", {"search"}, 2, "missing ENGINE"},
        ErrorCase{"UnknownEngine", {"open", "bing", "x"}, 2, "unknown engine \"bing\""},
        ErrorCase{"EngineNameIsExact", {"search", "Google"}, 2, "unknown engine"},
        ErrorCase{"FourthTerm", {"search", "google", "a", "b", "c", "d"}, 2, "too many terms"},
        ErrorCase{"UnknownOption", {"search", "-x", "google"}, 2, "unknown option \"-x\""},
        ErrorCase{"HexOnlyForDecode", {"encode", "--hex", "utf8", "a"}, 2, "unknown option"},
        ErrorCase{"MissingScheme", {"encode"}, 2, "missing SCHEME"},
        ErrorCase{"UnknownScheme", {"encode", "latin1", "a"}, 2, "unknown scheme"},
        ErrorCase{"SecondText", {"encode", "utf8", "a", "b"}, 2, "too many arguments"},
        ErrorCase{"SecondDecodeText", {"decode", "a", "b"}, 2, "too many arguments"},
        ErrorCase{"DecodeUnknownOption", {"decode", "-41"}, 2, "unknown option"},
        ErrorCase{"OverlongTerm", {"search", "google", "ok", "\xC0\xAF"}, 1, "term 2"},
        ErrorCase{"OverlongThreeBytes", {"encode", "utf8", "\xE0\x80\xAF"}, 1, "overlong"},
        ErrorCase{"OverlongFourBytes", {"encode", "utf8", "\xF0\x8F\xBF\xBF"}, 1, "overlong"},
        ErrorCase{"EncodedSurrogate", {"encode", "utf8", "\xED\xA0\x80"}, 1, "surrogate"},
        ErrorCase{"AboveUnicode", {"encode", "utf8", "\xF4\x90\x80\x80"}, 1, "U+10FFFF"},
        ErrorCase{"AboveUnicodeLeadByte", {"decode", "\xF5\x80\x80\x80"}, 1, "U+10FFFF"},
        ErrorCase{"CutOffAtEnd", {"encode", "utf8", "ab\xE6\xA4"}, 1, "at byte 3"},
        ErrorCase{"CutOffBeforeAscii", {"encode", "eucjp", "\xE6\xA4x"}, 1, "incomplete"},
        ErrorCase{"StrayContinuation", {"encode", "utf8", "a\x80"}, 1, "0x80"},
        ErrorCase{"NeverUtf8Byte", {"decode", "--hex", "\xFF"}, 1, "0xFF"},
        // Names are echoed with control characters escaped: no terminal
        // sequence, no second line.
        ErrorCase{"EngineNameWithEscape", {"search", "goo\x1B[31mgle"}, 2, "\"goo\\x1B[31mgle\""},
        ErrorCase{"SchemeNameWithLineEnd", {"encode", "a\nb\r"}, 2, "\"a\\x0Ab\\x0D\""},
        ErrorCase{"CommandWithC1Control",
                  {"\xC2\x9B"
                   "2J"},
                  2,
                  "\"\\xC2\\x9B2J\""},
        ErrorCase{"OptionNotUtf8", {"decode", "-\xFF\"\\"}, 2, "\"-\\xFF\\\"\\\\\""}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(LineMode, BadLinesLeaveEmptyLinesAndFailAtTheEnd) {
  const Result r = RunTool({"encode", "utf8"}, "a b\n\xC0\xAF\nc\n\xED\xA0\x80\r\nd");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a+b\n\nc\n\nd\n");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_NE(r.err.find("line 2: invalid UTF-8"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: invalid UTF-8"), std::string::npos) << r.err;
}

TEST(LineMode, LongInputKeepsEveryLine) {
  // Lines that straddle the reading chunks are joined whole.
  std::string input, expected;
  for (int i = 0; i < 20000; ++i) {
    input += "検索 " + std::to_string(i) + "\n";
    expected += "%E6%A4%9C%E7%B4%A2+" + std::to_string(i) + "\n";
  }
  const Result r = RunTool({"encode", "utf8"}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == expected) << "output differs";
}

// Reads from fd until `expected` has come, the stream ends or the deadline
// passes; returns what was read.
std::string ReadUntil(int fd, const std::string& expected) {
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + kDeadline;
  while (text.find(expected) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(LineMode, AnswersEachLineAsItArrives) {
  const auto child = SpawnTool({"encode", "utf8"});
  ASSERT_TRUE(child.has_value());
  // Each answer must come while the input is still open, as in a coprocess.
  ASSERT_EQ(write(child->in, "a b\n", 4), 4);
  EXPECT_EQ(ReadUntil(child->out, "\n"), "a+b\n");
  ASSERT_EQ(write(child->in, "検\r\n", 5), 5);
  EXPECT_EQ(ReadUntil(child->out, "\n"), "%E6%A4%9C\n");
  close(child->in);
  EXPECT_EQ(ReadUntil(child->out, "never"), "");
  kill(child->pid, SIGKILL);  // only if it is still there: the reads above failed
  close(child->out);
  close(child->err);
  WaitFor(child->pid);
}

TEST(LineMode, StopsAtOnceWhenTheReaderHasGone) {
  // SIGPIPE is ignored here, and so in the tool: only the failed write tells
  // it that nobody reads its output any more.
  const auto child = SpawnTool({"encode", "utf8"});
  ASSERT_TRUE(child.has_value());
  close(child->out);
  fcntl(child->in, F_SETFL, O_NONBLOCK);
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "abc\n";
  // Keep feeding it, as `yes` would, until it has gone.
  const auto give_up = std::chrono::steady_clock::now() + kDeadline;
  bool ended = false;
  int status = 0;
  while (!ended && std::chrono::steady_clock::now() < give_up) {
    if (write(child->in, lines.data(), lines.size()) < 0 && errno == EAGAIN) {
      std::this_thread::sleep_for(1ms);
    }
    ended = waitpid(child->pid, &status, WNOHANG) == child->pid;
  }
  close(child->in);
  if (!ended) {
    kill(child->pid, SIGKILL);
    WaitFor(child->pid);
  }
  const std::string err = ReadUntil(child->err, "never");
  close(child->err);
  ASSERT_TRUE(ended) << "kiven3-url went on after its reader had gone";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  Result r;
  r.err = err;
  ExpectOneErrorLine(r, "cannot write standard output");
}

// Lines longer than the pieces the tool works in (64 KiB) give what they
// would give whole: no character or escape is split, and hexadecimal bytes
// stay separated by single blanks across pieces.
TEST(LineMode, LongLinesGiveTheSameAsShortOnes) {
  struct LongCase {
    std::vector<std::string> args;
    std::string pattern;  // repeated to make the line; a length no piece size divides
    std::string pattern_out;
    std::string separator;  // between the outputs of two patterns
    std::string ok_out;     // what the next line, "ok", gives
  };
  const LongCase cases[] = {
      {{"encode", "utf8"}, "\xF0\xA0\xAE\xB7\xE6\xA4\x9C", "%F0%A0%AE%B7%E6%A4%9C", "", "ok"},
      {{"encode", "eucjp"}, "\xEF\xBD\xB1\xE6\xA4\x9C x", "%8E%B1%B8%A1+x", "", "ok"},
      {{"decode"}, "%41ab", "Aab", "", "ok"},
      {{"decode", "--hex"}, "%e3\xE6\xA4\x9C+", "E3 20", " ", "6F 6B"},
  };
  for (const LongCase& c : cases) {
    std::string line, expected;
    for (int i = 0; i < 40000; ++i) {
      line += c.pattern;
      expected += (i > 0 ? c.separator : "") + c.pattern_out;
    }
    const Result r = RunTool(c.args, line + "\nok\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == expected + "\n" + c.ok_out + "\n") << c.args.back() << ": output differs";
  }
}

TEST(LineMode, LongLineWithABadByteLateGivesNoPartialOutput) {
  const Result r = RunTool({"encode", "sjis"}, std::string(300000, 'a') + "\xFF\nok\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nok\n");
  ExpectOneErrorLine(r, "line 1: invalid UTF-8 at byte 300001");
}

// The longest line kiven3-url holds, as its help gives it, and the memory
// it promises whatever the input: twice that.
constexpr std::size_t kMaxLine = std::size_t{64} << 20;
constexpr long kMemoryBoundKiB = 2 * static_cast<long>(kMaxLine >> 10);

// Every kind of line-mode work, and what it gives for the line "ok".
struct LineCommand {
  std::vector<std::string> args;
  std::string ok_out;
};

const LineCommand kLineCommands[] = {
    {{"encode", "utf8"}, "ok"},
    {{"decode"}, "ok"},
    {{"decode", "--hex"}, "6F 6B"},
    {{"search", "--lines", "google"},
     "http://www.google.co.jp/search?hl=ja&safe=off&q=ok++&btnG=Google+%E6%A4%9C%E7%B4%A2&lr="},
};

// A line of `size` bytes of x, in pieces.
std::vector<Piece> LongLine(std::size_t size) {
  return {{std::string(1 << 16, 'x'), size >> 16}, {std::string(size & 0xFFFF, 'x')}};
}

std::vector<Piece> Join(std::initializer_list<std::vector<Piece>> parts) {
  std::vector<Piece> joined;
  for (const std::vector<Piece>& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(LineMode, LineOverTheLimitIsSkippedAndTheNextLinesGoOn) {
  // One byte over, however its line ends: the CR is part of the line end.
  const std::vector<Piece> input = Join({{{"ok\n"}}, LongLine(kMaxLine + 1), {{"\r\nok\nok"}}});
  for (const LineCommand& c : kLineCommands) {
    const Result r = RunTool(c.args, input);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_EQ(r.out, c.ok_out + "\n\n" + c.ok_out + "\n" + c.ok_out + "\n") << c.args.back();
    EXPECT_EQ(r.err, "kiven3-url: line 2: longer than 64 MiB; skipped\n") << c.args.back();
  }
}

TEST(LineMode, LineAtTheLimitIsRead) {
  // Its CR belongs to the line end. A bad first byte shows the line got as
  // far as being read, without the work of encoding 64 MiB.
  const Result r =
      RunTool({"encode", "utf8"}, Join({{{"\xFF"}}, LongLine(kMaxLine - 1), {{"\r\nok\n"}}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nok\n");
  ExpectOneErrorLine(r, "line 1: invalid UTF-8 at byte 1");
}

// A line at the limit is held once and done in pieces; of a longer one only
// the limit is ever held. Its UTF-16 form alone would take twice the limit.
TEST(LineMode, MemoryStaysUnderTwiceTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory and adds its own";
#else
  const std::vector<Piece> input = Join(
      {{{"ok\n"}}, LongLine(kMaxLine), {{"\n"}}, LongLine(kMaxLine + (1 << 20)), {{"\nok\n"}}});
  for (const LineCommand& c : kLineCommands) {
    const Result r = RunTool(c.args, input);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << c.args.back();
    EXPECT_TRUE(r.out.ends_with("\n\n" + c.ok_out + "\n")) << c.args.back();
    EXPECT_LT(r.max_rss_kib, kMemoryBoundKiB) << c.args.back();
  }
#endif
}

TEST(LineMode, LineThatCannotBeHeldIsReportedAndSkipped) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit does not work with AddressSanitizer";
#else
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  // 48 MiB of address space: the 48 MiB line, within the limit, cannot be
  // held; the lines before and after it are still done.
  const Result r =
      RunTool({"encode", "utf8"}, Join({{{"a b\n"}}, LongLine(48 << 20), {{"\nc d\n"}}}), {},
              {"/usr/bin/prlimit", "--as=50331648", "--"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a+b\n\nc+d\n");
  ExpectOneErrorLine(r, "line 2: too long to hold in memory; skipped");
#endif
}

// A search line longer than a piece gives the address the same terms give
// as arguments: the blanks between the terms and for the missing one, and
// the engine's address around the query, come once each.
TEST(LineMode, LongSearchLineGivesTheAddressOfItsTerms) {
  std::string first, second;
  for (int i = 0; i < 9000; ++i) {
    first += "検 ｱ\xF0\xA0\xAE\xB7+";  // 13 bytes
    second += "x%41 ";
  }
  for (const char* engine : {"google", "yahoo"}) {
    const Result whole = RunTool({"search", engine, first, second});
    const Result lines = RunTool({"search", "--lines", engine}, first + "\t" + second + "\n");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_TRUE(lines.out == whole.out) << engine << ": output differs";
  }
}

TEST(Help, ExplainsCommandsAndExitStatus) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"search", "--help"}, {"decode", "--hex", "-h"}}) {
    const Result r = RunTool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* word : {"search ENGINE", "open ENGINE", "encode SCHEME", "decode [--hex]",
                             "Exit status", "google", "eucjp", "CR", "64 MiB"}) {
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
  }
}

class OpenCommand : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kiven3-url-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    const char* path = std::getenv("PATH");
    environment_ = {"PATH=" + std::string(KIVEN3_TEST_SUPPORT_DIR) + ":" +
                        (path != nullptr ? path : "/usr/bin:/bin"),
                    "KIVEN3_LAUNCH_LOG=" + (dir_ / "log").string()};
  }
  void TearDown() override {
    // Never leave a fake waiting: open the gate and let a held fake get past
    // it before its folder goes.
    std::ofstream{dir_ / "gate"};
    if (held_) {
      const auto give_up = std::chrono::steady_clock::now() + kDeadline;
      while (!fs::exists(dir_ / "gate.passed") && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(10ms);
      }
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Log() {
    std::ifstream in(dir_ / "log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool LogEventually(const std::string& expected) {
    const auto give_up = std::chrono::steady_clock::now() + kDeadline;
    while (Log() != expected) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  fs::path dir_;
  std::vector<std::string> environment_;
  bool held_ = false;  // a fake launcher was started held at the gate
};

TEST_F(OpenCommand, PrintsAndOpensTheAddress) {
  const EngineCase& c = kiven3::test::EngineCaseNamed("YahooHalfWidthKana");
  const Result r = RunTool({"open", c.engine, c.terms[0]}, "", environment_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.address + "\n");
  EXPECT_TRUE(LogEventually(c.address + "\n")) << Log();
}

TEST_F(OpenCommand, EndsWhileTheLauncherStillRuns) {
  // The held launcher must not keep our output pipe open either.
  environment_.push_back("KIVEN3_LAUNCH_GATE=" + (dir_ / "gate").string());
  held_ = true;
  const EngineCase& c = kiven3::test::EngineCaseNamed("GoogleOneLetter");
  const Result r = RunTool({"open", c.engine, c.terms[0]}, "", environment_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.address + "\n");
  EXPECT_TRUE(LogEventually(c.address + "\n")) << Log();
  EXPECT_FALSE(fs::exists(dir_ / "gate"));
}

TEST_F(OpenCommand, LauncherThatCannotStartIsAnError) {
  // None on PATH, and one whose interpreter does not exist.
  fs::create_directories(dir_ / "broken");
  std::ofstream(dir_ / "broken" / "xdg-open") << "#!/nonexistent/interpreter\n";
  fs::permissions(dir_ / "broken" / "xdg-open", fs::perms::owner_all);
  for (const fs::path& path : {dir_, dir_ / "broken"}) {
    environment_[0] = "PATH=" + path.string();
    const Result r = RunTool({"open", "baidu"}, "", environment_);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, kiven3::test::EngineCaseNamed("BaiduAllEmpty").address +
                         "\n");  // the address is still printed first
    ExpectOneErrorLine(r, "xdg-open");
  }
}

}  // namespace
