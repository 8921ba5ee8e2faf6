// kiven3-url with the user's engines file in a temporary XDG_CONFIG_HOME:
// searches with user engines, the engines command and the bad files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The process environment, copied into the child so that only XDG_CONFIG_HOME differs from the
// test's own.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A status of -1 means the tool could not be started or did not exit normally; the streams are
// then empty or partial.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the whole file as bytes, so the expected output can be compared exactly, NUL and CR
// included.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs kiven3-url with XDG_CONFIG_HOME set to `config`; the streams go
// through files, which is all these short runs need.
Result RunTool(const fs::path& config, std::vector<std::string> args,
               const std::string& input = "") {
  // The three stream files sit inside the temporary config folder, so removing that folder also
  // removes them.
  const fs::path in = config / "stdin", out = config / "stdout", err = config / "stderr";
  // The temporary stream is closed at the end of this statement, so the input is fully on disk
  // before the child opens it.
  std::ofstream(in, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens run in the child before exec, replacing its descriptors 0, 1 and 2.
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] also serves as the path given to posix_spawn, which does not search PATH, so the
  // binary path must be usable as it stands.
  args.insert(args.begin(), KIVEN3_URL_BINARY);
  std::vector<char*> argv;
  // The pointers stay valid because args is not changed again before the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The test's value comes first and any inherited XDG_CONFIG_HOME is dropped below, so the child
  // sees exactly one.
  std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    if (!std::string_view(*e).starts_with("XDG_CONFIG_HOME=")) environment.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Result result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Retries only when interrupted; any other failure leaves status at 0 and ends the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

const std::string kShop = R"([[engine]]
name = "shop"
address = "http://shop.example.jp/search.php?keyword={query}"
encoding = "euc-jp"
)";
// Its blank goes between the terms and once for each missing one up to three. For example, "C++"
// alone gives C%2B%2B%20%20, and an empty line gives %20%20.
const std::string kWiki = R"([[engine]]
name = "sjis-wiki"
address = "https://wiki.example.jp/?cmd=search&word={query}"
encoding = "shift_jis"
blank = "%20"
)";
const std::string kBadScheme = R"([[engine]]
name = "ftp"
address = "ftp://files.example.jp/{query}"
encoding = "utf-8"
)";
// The "engines" listing: name, encoding and source separated by tabs. Built-ins come first, then
// user engines with the file and the line of their [[engine]] header.
const std::string kBuiltIns =
    "google\tutf-8\tbuilt-in\nyahoo\teuc-jp\tbuilt-in\n"
    "baidu\tutf-8\tbuilt-in\n";

struct Case {
  const char* name;
  std::optional<std::string> file;  // the engines file; none: no file at all
  std::vector<std::string> args;
  std::string input;
  // The exit statuses used here are 0, 1 for a bad line, 2 for bad use and 5 for a problem in the
  // engines file.
  int status;
  std::string out;
  // The value "SYNTAX" is not compared literally; the test checks only where the message starts
  // and how it ends.
  std::string err;  // FILE stands for the engines file's path
};

std::vector<Case> Cases() {
  return {
      {"NoFileListsTheBuiltInEngines", std::nullopt, {"engines"}, "", 0, kBuiltIns, ""},
      {"EmptyFileListsTheBuiltInEngines", "", {"engines"}, "", 0, kBuiltIns, ""},
      {"ListsUserEnginesWithFileAndLine",
       kShop + "\n" + kWiki,
       {"engines"},
       "",
       0,
       kBuiltIns + "shop\teuc-jp\tFILE:1\nsjis-wiki\tshift_jis\tFILE:6\n",
       ""},
      {"SearchesWithAnEucJpEngine",
       kShop,
       {"search", "shop", "東京", "ﾎﾃﾙ", "C++"},
       "",
       0,
       "http://shop.example.jp/search.php?keyword=%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B\n",
       ""},
      {"SearchesWithAShiftJisEngineAndItsBlank",
       kShop + kWiki,
       {"search", "sjis-wiki", "検索", "ｱ"},
       "",
       0,
       "https://wiki.example.jp/?cmd=search&word=%8C%9F%8D%F5%20%B1%20\n",
       ""},
      {"LineModeTakesTabSeparatedTerms",
       kWiki,
       {"search", "--lines", "sjis-wiki"},
       "検索\tｱ\nC++\n\n",
       0,
       "https://wiki.example.jp/?cmd=search&word=%8C%9F%8D%F5%20%B1%20\n"
       "https://wiki.example.jp/?cmd=search&word=C%2B%2B%20%20\n"
       "https://wiki.example.jp/?cmd=search&word=%20%20\n",
       ""},
      {"LineModeWorksForBuiltInEngines",
       "",
       {"search", "--lines", "yahoo"},
       "東京\tﾎﾃﾙ\tC++\n",
       0,
       "http://search.yahoo.co.jp/bin/search?p=%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B\n",
       ""},
      {"LineModeRefusesAFourthTerm",
       kWiki,
       {"search", "--lines", "sjis-wiki"},
       "a\tb\tc\td\nx\n",
       1,
       "\nhttps://wiki.example.jp/?cmd=search&word=x%20%20\n",
       "kiven3-url: line 1: more than three terms\n"},
      {"BadEngineAskedForIsReported",
       kShop + kBadScheme,
       {"search", "ftp", "x"},
       "",
       5,
       "",
       "kiven3-url: FILE:7: address must begin with \"http://\" or \"https://\"\n"
       "kiven3-url: no usable engine \"ftp\"\n"},
      {"OpenWithABadEngineOpensNothing",
       kBadScheme,
       {"open", "ftp", "x"},
       "",
       5,
       "",
       "kiven3-url: FILE:3: address must begin with \"http://\" or \"https://\"\n"
       "kiven3-url: no usable engine \"ftp\"\n"},
      {"GoodEngineBesideABadOneIsQuiet",
       kShop + kBadScheme,
       {"search", "shop", "ｱ"},
       "",
       0,
       "http://shop.example.jp/search.php?keyword=%8E%B1++\n",
       ""},
      {"EnginesReportsEveryError",
       kBadScheme + kShop +
           "[[engine]]\nname = \"shop\"\naddress = \"http://x/?q={query}\"\n"
           "encoding = \"utf-8\"\n",
       {"engines"},
       "",
       5,
       kBuiltIns + "shop\teuc-jp\tFILE:5\n",
       "kiven3-url: FILE:3: address must begin with \"http://\" or \"https://\"\n"
       "kiven3-url: FILE:10: the name \"shop\" is taken already (line 5)\n"},
      {"UserEngineCannotTakeABuiltInName",
       "[[engine]]\nname = \"yahoo\"\naddress = \"http://x.example.jp/?q={query}\"\n"
       "encoding = \"utf-8\"\n",
       {"search", "yahoo", "ｱ"},
       "",
       0,
       "http://search.yahoo.co.jp/bin/search?p=%8E%B1++\n",
       ""},
      {"SyntaxErrorLeavesOutTheFile",
       kShop + "[[engine\n",
       {"search", "shop"},
       "",
       5,
       "",
       "SYNTAX"},
      {"SyntaxErrorLeavesBuiltInEnginesWorking",
       kShop + "[[engine\n",
       {"search", "baidu", "x"},
       "",
       0,
       "http://www.baidu.com/s?tn=baidujp&ie=utf-8&cl=3&ct=262144&wd=x++\n",
       ""},
      {"UnknownNameListsEveryEngine",
       kShop,
       {"search", "shops"},
       "",
       2,
       "",
       "kiven3-url: unknown engine \"shops\": use google, yahoo, baidu or shop "
       "(see kiven3-url --help)\n"},
      // Errors about other engines, or about no engine, do not make an
      // unknown name the file's fault.
      {"UnknownNameBesideErrorsAboutOthersIsAUsageError",
       "colour = \"blue\"\n" + kShop + kBadScheme +
           "[[engine]]\naddress = \"http://x.example.jp/?q={query}\"\nencoding = \"utf-8\"\n",
       {"search", "shops"},
       "",
       2,
       "",
       "kiven3-url: unknown engine \"shops\": use google, yahoo, baidu or shop "
       "(see kiven3-url --help)\n"},
      {"EnginesNotWrittenAsTablesMayHoldTheName",
       "[engine]\nname = \"shop\"\naddress = \"http://x.example.jp/?q={query}\"\n"
       "encoding = \"utf-8\"\n",
       {"open", "shop"},
       "",
       5,
       "",
       "kiven3-url: FILE:1: \"engine\" must be written as [[engine]] tables\n"
       "kiven3-url: no usable engine \"shop\"\n"},
  };
}

// Each test gets a fresh config folder that already holds "kiven3", so a case only has to write
// engines.toml.
class UserEnginesTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the Xs in place, so the array holds the created folder's name afterwards.
    char pattern[] = "/tmp/kiven3-engines-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    config_ = pattern;
    fs::create_directories(config_ / "kiven3");
  }
  void TearDown() override { fs::remove_all(config_); }
  fs::path config_;
};

TEST_P(UserEnginesTest, GivesExactOutputErrorsAndStatus) {
  const Case& c = GetParam();
  const fs::path file = config_ / "kiven3" / "engines.toml";
  // With no file given, nothing is written. An empty string still creates an empty file, which
  // must behave like no file at all.
  if (c.file) std::ofstream(file, std::ios::binary) << *c.file;
  // Kept so the test can check afterwards that the tool only reads the engines file.
  const std::string before = c.file ? ReadAll(file) : "";
  const Result result = RunTool(config_, c.args, c.input);
  EXPECT_EQ(result.status, c.status);
  std::string out = c.out, err = c.err;
  for (std::string* text : {&out, &err}) {
    // Replaces every FILE placeholder, searching from the start each time, with the real path.
    for (std::size_t at; (at = text->find("FILE")) != std::string::npos;) {
      text->replace(at, 4, file.string());
    }
  }
  EXPECT_EQ(result.out, out);
  if (err == "SYNTAX") {
    // toml++'s words vary between versions; the place and the ending do not.
    EXPECT_TRUE(result.err.starts_with("kiven3-url: " + file.string() + ":5: ")) << result.err;
    EXPECT_TRUE(
        result.err.ends_with("; no engine of the file is used\n"
                             "kiven3-url: no usable engine \"shop\"\n"))
        << result.err;
  } else {
    EXPECT_EQ(result.err, err);
  }
  // The check runs only when a file was written; there is nothing to compare otherwise.
  if (c.file) {
    EXPECT_EQ(ReadAll(file), before) << "the engines file was changed";
  }
}

// Case names become test names, so each one must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, UserEnginesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(UserEngines, FolderInPlaceOfTheFileIsReported) {
  char pattern[] = "/tmp/kiven3-engines-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path config = pattern;
  // This makes engines.toml itself a folder. The built-ins are still listed, but the status is 5.
  fs::create_directories(config / "kiven3" / "engines.toml");
  const Result result = RunTool(config, {"engines"});
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.out, kBuiltIns);
  EXPECT_EQ(result.err,
            "kiven3-url: " + (config / "kiven3" / "engines.toml").string() + ": is not a file\n");
  fs::remove_all(config);
}

// The folder's name comes from the environment: shown escaped, in the list
// and in the errors alike.
TEST(UserEngines, FileNameIsShownEscaped) {
  char pattern[] = "/tmp/kiven3-engines-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  // The folder name holds an ESC sequence and the C1 control bytes C2 9B, which must never reach
  // the terminal as they are.
  const fs::path config = root / "c\x1B[31mfg\xC2\x9B";
  fs::create_directories(config / "kiven3");
  std::ofstream(config / "kiven3" / "engines.toml") << kShop << "[[engine]]\nname = 1\n";
  const Result result = RunTool(config, {"engines"});
  // The path as the tool prints it, with each control byte written as \x and two hex digits. The
  // same form appears in the listing and in the error.
  const std::string shown = root.string() + "/c\\x1B[31mfg\\xC2\\x9B/kiven3/engines.toml";
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.out, kBuiltIns + "shop\teuc-jp\t" + shown + ":1\n");
  EXPECT_EQ(result.err, "kiven3-url: " + shown + ":6: \"name\" must be a string\n");
  fs::remove_all(root);
}

}  // namespace
