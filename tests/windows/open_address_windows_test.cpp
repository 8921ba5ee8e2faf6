// OpenAddress on Windows: ShellExecuteW hands the address to the program
// registered for its scheme, here the fake browser of this folder, registered
// for "http" in the test's own Wine prefix (or Windows user).
#include "platform/launch_environment.h"
#include "platform/open_address.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "fake_browser_registration.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kiven3::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OpenAddressWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterFakeBrowser(KIVEN3_FAKE_BROWSER);
    dir_ =
        fs::temp_directory_path() / ("kiven3-open-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = dir_ / "launch.log";
    gate_ = dir_ / "gate";
    SetEnvironmentVariableW(L"KIVEN3_LAUNCH_LOG", log_.wstring().c_str());
    SetEnvironmentVariableW(L"KIVEN3_LAUNCH_GATE", gate_.wstring().c_str());
  }
  void TearDown() override {
    std::ofstream(gate_).put('\n');  // lets a fake still waiting finish
    std::this_thread::sleep_for(200ms);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The log once it holds a line, or what it holds after ten seconds.
  std::string LogLine() {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    std::string text;
    while ((text = ReadFile(log_)).find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(20ms);
    }
    return text;
  }

  fs::path dir_, log_, gate_;
};

TEST_F(OpenAddressWindowsTest, BrowserGetsTheAddressIntactAndTheCallDoesNotWait) {
  // The fake browser waits for the gate: the call must come back before it
  // writes anything.
  OpenAddress(u"http://www.google.co.jp/search?hl=ja&q=%E6%A4%9C%E7%B4%A2++&lr=");
  EXPECT_FALSE(fs::exists(log_));
  std::ofstream(gate_).put('\n');
  EXPECT_EQ(LogLine(), "http://www.google.co.jp/search?hl=ja&q=%E6%A4%9C%E7%B4%A2++&lr=\n");
}

TEST_F(OpenAddressWindowsTest, CharactersOutsideTheAnsiCodePageArrive) {
  std::ofstream(gate_).put('\n');
  OpenAddress(u"http://例え.jp/検索?q=𠮷한");
  EXPECT_EQ(LogLine(), "http://例え.jp/検索?q=𠮷한\n");
}

TEST_F(OpenAddressWindowsTest, AddressTooLongForACommandLineFailsAtOnce) {
  std::ofstream(gate_).put('\n');
  const std::u16string address = u"http://a.jp/?q=" + std::u16string(3'000'000, u'a');
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OpenAddress(address, &why));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_NE(why.find("too long"), std::string::npos) << why;
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(fs::exists(log_));
}

// What the program sets for itself stays with it: the browser gets the
// environment the program was started with. An address that begins with
// "-" is refused as on every platform.
TEST_F(OpenAddressWindowsTest, BrowserGetsTheEnvironmentWeWereStartedWith) {
  std::ofstream(gate_).put('\n');
  const fs::path environment = dir_ / "environment";
  SetEnvironmentVariableW(L"KIVEN3_LAUNCH_ENVIRONMENT", environment.wstring().c_str());
  SetEnvironmentVariableW(L"QT_IM_MODULE", nullptr);
  SetEnvironmentVariableW(L"KIVEN3_SESSION_SETTING", L"session's");
  SetForThisProgramOnly("QT_IM_MODULE", "ibus");
  SetForThisProgramOnly("KIVEN3_SESSION_SETTING", "ours");
  EXPECT_TRUE(OpenAddress(u"http://example.jp/"));
  EXPECT_EQ(LogLine(), "http://example.jp/\n");
  std::string theirs;
  std::istringstream entries(ReadFile(environment));
  for (std::string entry; std::getline(entries, entry);) {
    if (entry.starts_with("QT_IM_MODULE=") || entry.starts_with("KIVEN3_SESSION_SETTING=")) {
      theirs += entry + "\n";
    }
  }
  EXPECT_EQ(theirs, "KIVEN3_SESSION_SETTING=session's\n");
  wchar_t ours[64] = L"";
  GetEnvironmentVariableW(L"QT_IM_MODULE", ours, 64);
  EXPECT_EQ(std::wstring(ours), L"ibus");
  SetEnvironmentVariableW(L"KIVEN3_LAUNCH_ENVIRONMENT", nullptr);

  std::string why;
  EXPECT_FALSE(OpenAddress(u"--help", &why));
  EXPECT_EQ(why, "an address that begins with \"-\" would be taken for an option");
}

}  // namespace
}  // namespace kiven3::platform
