// OpenAddress on Windows: ShellExecuteW hands the address to the program
// registered for its scheme, here the fake browser of this folder, registered
// for "http" in the test's own Wine prefix (or Windows user).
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

}  // namespace
}  // namespace kiven3::platform
