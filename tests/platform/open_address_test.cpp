// OpenAddress runs the fake xdg-open of tests/support, which records its
// arguments, so the real launch code is what gets tested.
#include "platform/open_address.h"
#include "platform/launch_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace kiven3::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every wait in these tests gives up after this long, so a broken launch fails a test instead of
// hanging it.
constexpr auto kDeadline = 10s;

// Polls until the condition holds or the deadline passes; returns the last answer.
bool Eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + kDeadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Reads the whole file as bytes, or gives nothing when it cannot be opened, as for a process that
// has ended.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What AllProcesses reads from a stat line; state is the one-letter code, 'Z' for a zombie.
struct ProcessInfo {
  pid_t pid;
  pid_t parent;
  char state;
  pid_t session = 0;
};

std::vector<ProcessInfo> AllProcesses() {
  std::vector<ProcessInfo> processes;
  std::error_code ignored;
  // Scans the numeric entries of /proc, one per process; an error listing /proc leaves the list
  // empty.
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = ReadFile(entry.path() / "stat");
    if (!stat) continue;  // the process ended meanwhile
    // "pid (command) state parent ...": the command may hold blanks and parentheses.
    const std::size_t close = stat->rfind(')');
    // The last ')' ends the command even if the command holds one: in "7 (a) b) S 1 7 7" the split
    // falls after "b)". At least four characters must follow it.
    if (close == std::string::npos || close + 4 >= stat->size()) continue;
    std::istringstream rest(stat->substr(close + 2));
    ProcessInfo info{static_cast<pid_t>(std::stol(name)), 0, '?'};
    pid_t group = 0;
    rest >> info.state >> info.parent >> group >> info.session;
    processes.push_back(info);
  }
  return processes;
}

std::vector<ProcessInfo> OurChildren() {
  std::vector<ProcessInfo> children;
  for (const ProcessInfo& p : AllProcesses()) {
    // Only processes whose parent is this test process count, whether running or zombie.
    if (p.parent == getpid()) children.push_back(p);
  }
  return children;
}

// The process whose environment holds exactly this entry.
std::optional<ProcessInfo> ProcessWithEnvironmentEntry(const std::string& entry) {
  // Gives the first process in /proc order that has the entry; processes whose environment cannot
  // be read are passed over.
  for (const ProcessInfo& p : AllProcesses()) {
    const auto environment = ReadFile("/proc/" + std::to_string(p.pid) + "/environ");
    if (!environment) continue;
    std::istringstream entries(*environment);
    std::string item;
    while (std::getline(entries, item, '\0')) {
      if (item == entry) return p;
    }
  }
  return std::nullopt;
}

class OpenAddressTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "open-address-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, giving each test a fresh directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_ = dir_ / "launch.log";
    const char* path = std::getenv("PATH");
    // An unset PATH is saved as /usr/bin:/bin, and TearDown then sets that value.
    saved_path_ = path != nullptr ? path : "/usr/bin:/bin";
    // The fake needs the system's tools (sleep) after itself.
    UsePath(std::string(KIVEN3_TEST_SUPPORT_DIR) + ":" + saved_path_);
    setenv("KIVEN3_LAUNCH_LOG", log_.c_str(), 1);
    unsetenv("KIVEN3_LAUNCH_GATE");
  }

  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    unsetenv("KIVEN3_LAUNCH_LOG");
    unsetenv("KIVEN3_LAUNCH_GATE");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void UsePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

  // Waits until the fake has logged `lines` argument lines and returns the log.
  std::string LogAfter(std::size_t lines) {
    std::string text;
    // The answer of Eventually is dropped: past the deadline the log so far is returned, and the
    // caller's comparison shows it.
    Eventually([&] {
      text = ReadFile(log_).value_or("");
      return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
    });
    return text;
  }

  // A launched program that has ended is collected soon, never left a zombie.
  static void ExpectNoZombieChildren() {
    // Passes once no child of this process is in state 'Z', which gives a child that has just
    // ended the whole deadline to be collected.
    EXPECT_TRUE(Eventually([] {
      const auto children = OurChildren();
      return std::none_of(children.begin(), children.end(),
                          [](const ProcessInfo& child) { return child.state == 'Z'; });
    })) << "a zombie child stayed";
  }

  fs::path dir_;
  fs::path log_;
  std::string saved_path_;
};

struct ArgumentCase {
  const char* name;
  std::u16string address;  // "@DIR@" stands for the test's own directory
  std::string logged;      // the one argument the launcher received
};

std::ostream& operator<<(std::ostream& os, const ArgumentCase& c) { return os << c.name; }

class OpenAddressArgumentTest : public OpenAddressTest,
                                public testing::WithParamInterface<ArgumentCase> {};

std::u16string Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::u16string ReplaceDir(std::u16string text, const std::u16string& dir) {
  for (std::size_t at; (at = text.find(u"@DIR@")) != std::u16string::npos;) {
    text.replace(at, 5, dir);
  }
  return text;
}

TEST_P(OpenAddressArgumentTest, LauncherGetsTheAddressAsOneArgument) {
  const ArgumentCase& c = GetParam();
  const std::u16string address = ReplaceDir(c.address, Widen(dir_.string()));
  std::string logged = c.logged;
  for (std::size_t at; (at = logged.find("@DIR@")) != std::string::npos;) {
    logged.replace(at, 5, dir_.string());
  }

  OpenAddress(address);

  // A log of exactly one line equal to the address means the address came as one argument, neither
  // split at blanks nor dropped when empty.
  EXPECT_EQ(LogAfter(1), logged + "\n");
  // No shell ever read the address.
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
  ExpectNoZombieChildren();
}

// Among the cases: the empty address is still passed as one empty argument, 𠮷 comes from a
// surrogate pair as four UTF-8 bytes, and each lone surrogate becomes EF BF BD, the UTF-8 of
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenAddressArgumentTest,
    testing::Values(
        ArgumentCase{"SearchAddress",
                     u"http://www.google.co.jp/search?hl=ja&safe=off&q=%E6%A4%9C%E7%B4%A2++"
                     u"&btnG=Google+%E6%A4%9C%E7%B4%A2&lr=",
                     "http://www.google.co.jp/search?hl=ja&safe=off&q=%E6%A4%9C%E7%B4%A2++"
                     "&btnG=Google+%E6%A4%9C%E7%B4%A2&lr="},
        ArgumentCase{"EmptyAddress", u"", ""},
        ArgumentCase{"ShellSyntaxStaysText",
                     u"x -x http://a b/'q' \"r\";touch @DIR@/ran $(touch @DIR@/ran) `touch "
                     u"@DIR@/ran` | > @DIR@/ran &",
                     "x -x http://a b/'q' \"r\";touch @DIR@/ran $(touch @DIR@/ran) `touch "
                     "@DIR@/ran` | > @DIR@/ran &"},
        ArgumentCase{"DashAfterTheStart", u" --help", " --help"},
        ArgumentCase{"JapaneseAndSupplementaryCharacters", u"http://例え.jp/検索?q=𠮷",
                     "http://例え.jp/検索?q=𠮷"},
        ArgumentCase{"LoneSurrogatesBecomeReplacementCharacters", u"a\xD800z\xDC00",
                     "a\xEF\xBF\xBDz\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST_F(OpenAddressTest, ReturnsWhileTheLaunchedProgramRuns) {
  // The fake waits at the gate until this file exists, so it is still running when OpenAddress
  // returns.
  const fs::path gate = dir_ / "gate";
  setenv("KIVEN3_LAUNCH_GATE", gate.c_str(), 1);

  // The call runs on another thread so that a hang is caught by wait_for below.
  auto call = std::async(std::launch::async, [] { OpenAddress(u"http://example.jp/"); });
  // The gate must open before FAIL returns, since the future from std::async waits for the call in
  // its destructor.
  if (call.wait_for(kDeadline) != std::future_status::ready) {
    std::ofstream{gate};  // release the fake so the call can end
    FAIL() << "OpenAddress waited for the launched program";
  }
  // The fake has started and is held at the gate: it outlives the call, in a
  // session of its own.
  EXPECT_EQ(LogAfter(1), "http://example.jp/\n");
  // The fake is found by this exact gate entry in its environment, not by its parent.
  const auto fake = ProcessWithEnvironmentEntry("KIVEN3_LAUNCH_GATE=" + gate.string());
  ASSERT_TRUE(fake.has_value());
  EXPECT_NE(fake->state, 'Z');
  // A session id equal to its own pid makes it a session leader.
  EXPECT_EQ(fake->session, fake->pid);

  std::ofstream{gate};
  // Passes once the fake's pid is gone or is left only as a zombie.
  EXPECT_TRUE(Eventually([&] {
    for (const ProcessInfo& p : AllProcesses()) {
      if (p.pid == fake->pid && p.state != 'Z') return false;
    }
    return true;
  })) << "the fake did not end after the gate opened";
  ExpectNoZombieChildren();
}

// The launcher would take them for its own options (xdg-open's --help and
// --manual print text and open nothing).
TEST_F(OpenAddressTest, AddressesThatBeginWithADashAreNotHandedOn) {
  // Each address begins with '-', a lone dash included, and is refused with the reason in why.
  for (const std::u16string address : {u"--help", u"-h", u"--manual", u"-", u"-http://x.jp/"}) {
    std::string why;
    EXPECT_FALSE(OpenAddress(address, &why));
    EXPECT_EQ(why, "an address that begins with \"-\" would be taken for an option");
  }
  // A dash later in the address is no option, so this one is launched.
  EXPECT_TRUE(OpenAddress(u"http://example.jp/-h"));
  // A single logged line shows that none of the refused addresses started the fake.
  EXPECT_EQ(LogAfter(1), "http://example.jp/-h\n");
}

// What the program sets for itself (the window picks Qt's input method
// plugin so) stays with it: the browser gets the session's environment.
TEST_F(OpenAddressTest, LaunchedProgramGetsTheEnvironmentWeWereStartedWith) {
  // QT_IM_MODULE starts unset and KIVEN3_SESSION_SETTING holds the session's value before both are
  // changed for this program only.
  unsetenv("QT_IM_MODULE");
  setenv("KIVEN3_SESSION_SETTING", "session's", 1);
  SetForThisProgramOnly("QT_IM_MODULE", "ibus");
  SetForThisProgramOnly("KIVEN3_SESSION_SETTING", "ours");
  // A second change still leaves "session's", not "ours", as the value the launched program gets.
  SetForThisProgramOnly("KIVEN3_SESSION_SETTING", "ours again");
  EXPECT_STREQ(std::getenv("QT_IM_MODULE"), "ibus");
  const fs::path gate = dir_ / "gate";
  // Plain setenv, unlike SetForThisProgramOnly, reaches the launched program, which is how the
  // fake is found below.
  setenv("KIVEN3_LAUNCH_GATE", gate.c_str(), 1);

  ASSERT_TRUE(OpenAddress(u"http://example.jp/"));
  EXPECT_EQ(LogAfter(1), "http://example.jp/\n");
  const auto fake = ProcessWithEnvironmentEntry("KIVEN3_LAUNCH_GATE=" + gate.string());
  // The gate opens before the ASSERT, so a failed search does not leave the fake waiting.
  std::ofstream{gate};
  ASSERT_TRUE(fake.has_value());
  std::vector<std::string> theirs;
  std::istringstream entries(
      ReadFile("/proc/" + std::to_string(fake->pid) + "/environ").value_or(""));
  for (std::string entry; std::getline(entries, entry, '\0');) {
    if (entry.starts_with("QT_IM_MODULE=") || entry.starts_with("KIVEN3_SESSION_SETTING=") ||
        entry.starts_with("PATH=")) {
      theirs.push_back(entry);
    }
  }
  // Sorted so the order in environ does not matter; the expected list is already in sorted order.
  std::sort(theirs.begin(), theirs.end());
  // QT_IM_MODULE is absent, as the session had none, and PATH, changed by plain setenv in SetUp,
  // passes as it stands.
  EXPECT_EQ(theirs, (std::vector<std::string>{"KIVEN3_SESSION_SETTING=session's",
                                              "PATH=" + std::string(std::getenv("PATH"))}));
  EXPECT_STREQ(std::getenv("KIVEN3_SESSION_SETTING"), "ours again");
  ExpectNoZombieChildren();
}

// Whatever the program has done with SIGCHLD, the call neither hangs nor
// loses the launch nor leaves a zombie.
enum class ChildSignal { Default, Ignored, HandledWithoutRestart };

class OpenAddressSignalTest : public OpenAddressTest,
                              public testing::WithParamInterface<ChildSignal> {
 protected:
  void SetUp() override {
    OpenAddressTest::SetUp();
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    switch (GetParam()) {
      case ChildSignal::Default:
        action.sa_handler = SIG_DFL;
        break;
      case ChildSignal::Ignored:
        // With SIGCHLD ignored, the kernel reaps children itself, so no exit status is left for a
        // wait to collect.
        action.sa_handler = SIG_IGN;
        break;
      case ChildSignal::HandledWithoutRestart:
        action.sa_handler = [](int) {};
        action.sa_flags = 0;  // an interrupted wait fails with EINTR
        break;
    }
    ASSERT_EQ(sigaction(SIGCHLD, &action, &saved_), 0);
  }
  void TearDown() override {
    sigaction(SIGCHLD, &saved_, nullptr);
    OpenAddressTest::TearDown();
  }
  struct sigaction saved_ = {};
};

TEST_P(OpenAddressSignalTest, LaunchesAndReturns) {
  for (int i = 0; i < 5; ++i) OpenAddress(u"http://example.jp/" + Widen(std::to_string(i)));
  // The fakes may log in any order, so each address is searched for.
  const std::string log = LogAfter(5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(log.find("http://example.jp/" + std::to_string(i) + "\n"), std::string::npos) << log;
  }
  // No gate is set, so every fake ends, and none may stay as a running or zombie child.
  EXPECT_TRUE(Eventually([] { return OurChildren().empty(); })) << "launched programs stayed";
}

INSTANTIATE_TEST_SUITE_P(Dispositions, OpenAddressSignalTest,
                         testing::Values(ChildSignal::Default, ChildSignal::Ignored,
                                         ChildSignal::HandledWithoutRestart),
                         [](const testing::TestParamInfo<ChildSignal>& info) {
                           switch (info.param) {
                             case ChildSignal::Default:
                               return "Default";
                             case ChildSignal::Ignored:
                               return "Ignored";
                             case ChildSignal::HandledWithoutRestart:
                               return "HandledWithoutRestart";
                           }
                           return "Unknown";
                         });

// The launched program gets nothing of ours: only standard input, output and
// error, all on /dev/null (not a file a caller holds locked), every signal at
// its default and none blocked, and a session of its own.
TEST_F(OpenAddressTest, LaunchedProgramStartsClean) {
  // The probe's directory comes first on PATH, so clean_launch_probe is what runs as xdg-open.
  UsePath(std::string(KIVEN3_LAUNCH_PROBE_DIR) + ":" + saved_path_);
  const fs::path report = dir_ / "probe";
  setenv("KIVEN3_LAUNCH_PROBE", report.c_str(), 1);

  // What a calling script may have: ignored signals, a blocked one, an open
  // and locked file without close-on-exec.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved[3] = {};
  const int ignored[3] = {SIGINT, SIGQUIT, SIGHUP};
  for (int k = 0; k < 3; ++k) sigaction(ignored[k], &ignore, &saved[k]);
  sigset_t block;
  sigset_t saved_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  // Blocks SIGUSR1 on this thread, the one that calls OpenAddress, whose mask a child started from
  // it would inherit.
  pthread_sigmask(SIG_BLOCK, &block, &saved_mask);
  // Opened without O_CLOEXEC, so if the launched program inherited it, it would show as a fourth
  // fd line in the report.
  const int locked = open((dir_ / "lock").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(locked, 0);
  ASSERT_EQ(flock(locked, LOCK_EX), 0);

  const bool started = OpenAddress(u"http://example.jp/");

  // Everything is put back before the checks, so a failing ASSERT below leaves the process as it
  // was.
  close(locked);
  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
  for (int k = 0; k < 3; ++k) sigaction(ignored[k], &saved[k], nullptr);
  unsetenv("KIVEN3_LAUNCH_PROBE");

  EXPECT_TRUE(started);
  // The probe renames its .part file into place, so a report that exists is whole.
  ASSERT_TRUE(Eventually([&] { return fs::exists(report); })) << "the probe did not report";
  // The report must list only fds 0 to 2 on /dev/null, with no not-default or blocked line: the
  // ignored signals, SIGUSR1 and the locked file stayed behind.
  EXPECT_EQ(ReadFile(report).value_or(""),
            "argument http://example.jp/\n"
            "session-leader yes\n"
            "fd 0 /dev/null\n"
            "fd 1 /dev/null\n"
            "fd 2 /dev/null\n");
  ExpectNoZombieChildren();
}

TEST_F(OpenAddressTest, SaysWhyTheLauncherCannotStart) {
  fs::create_directories(dir_ / "broken");
  // The interpreter does not exist, so the script is found and may be run, but exec fails with
  // ENOENT.
  std::ofstream(dir_ / "broken" / "xdg-open") << "#!/nonexistent/interpreter\n";
  fs::permissions(dir_ / "broken" / "xdg-open", fs::perms::owner_all);
  struct Case {
    fs::path path;
    std::string why;
  };
  // dir_ holds no xdg-open, which gives the not-found text; the broken script gives "cannot
  // start", its path and strerror's text for ENOENT.
  for (const Case& c : {Case{dir_, "xdg-open was not found on PATH"},
                        Case{dir_ / "broken", "cannot start " + (dir_ / "broken").string() +
                                                  "/xdg-open: No such file or directory"}}) {
    UsePath(c.path.string());
    std::string why;
    EXPECT_FALSE(OpenAddress(u"http://example.jp/", &why));
    EXPECT_EQ(why, c.why);
  }
}

TEST_F(OpenAddressTest, MissingLauncherIsSilent) {
  // Nothing runnable named xdg-open: an empty directory, a file that may not
  // be run and a directory of that name.
  fs::create_directories(dir_ / "empty");
  fs::create_directories(dir_ / "plain");
  // Were this script run, it would create the log, which must still not exist at the end.
  std::ofstream(dir_ / "plain" / "xdg-open") << "#!/bin/sh\necho ran >>\"$KIVEN3_LAUNCH_LOG\"\n";
  fs::permissions(dir_ / "plain" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dir_ / "folder" / "xdg-open");
  UsePath((dir_ / "empty").string() + ":" + (dir_ / "plain").string() + ":" +
          (dir_ / "folder").string());

  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  OpenAddress(u"http://example.jp/");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(OurChildren().empty());
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(OpenAddressTest, SkipsPathEntriesThatCannotRunTheLauncher) {
  fs::create_directories(dir_ / "plain");
  std::ofstream(dir_ / "plain" / "xdg-open") << "#!/bin/sh\necho wrong >>\"$KIVEN3_LAUNCH_LOG\"\n";
  // The unrunnable file and the directory come before the fake, so the search must go on down PATH
  // to reach it.
  fs::permissions(dir_ / "plain" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dir_ / "folder" / "xdg-open");
  UsePath((dir_ / "plain").string() + ":" + (dir_ / "folder").string() + ":" +
          KIVEN3_TEST_SUPPORT_DIR + ":" + saved_path_);

  OpenAddress(u"http://example.jp/");
  // The fake's line, and no "wrong", shows that the plain script was skipped.
  EXPECT_EQ(LogAfter(1), "http://example.jp/\n");
}

}  // namespace
}  // namespace kiven3::platform
