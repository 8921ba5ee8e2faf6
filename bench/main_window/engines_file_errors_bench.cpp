// What an engines file of errors costs the window: 1 MiB of bad engines
// (19,000 of them), read when the window is made, then reported when the 検索
// menu opens, in a message box laid out as the user would get it. The
// target is 100 ms for both together; the same window without a file is
// measured beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <optional>

#include "platform/edit_services.h"
#include "ui/main_window/main_window.h"

namespace {

// The message goes into a box that is laid out, not shown: a shown box
// would wait for its OK.
class LaidOutMessages : public kiven3::platform::EditServices {
 public:
  bool ClearClipboard() override { return true; }
  bool SetClipboardText(const QString&) override { return true; }
  std::optional<QString> ClipboardText() override { return QString(); }
  void ShowMessage(QWidget* parent, const QString& prompt) override {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kiven3"), prompt, QMessageBox::Ok, parent);
    benchmark::DoNotOptimize(box.sizeHint());
    lines = prompt.count(QLatin1Char('\n')) + 1;
  }
  qsizetype lines = 0;
};

void BM_WindowWithAFileOfErrors(benchmark::State& state) {
  QTemporaryDir config;
  QDir(config.path()).mkpath(QStringLiteral("kiven3"));
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QByteArray text;
  int engines = 0;
  while (text.size() < (1 << 20) - 100) {
    text += "[[engine]]\nname = \"e" + QByteArray::number(engines++) +
            "\"\naddress = \"ftp://x/{query}\"\n";
  }
  QFile file(config.filePath(QStringLiteral("kiven3/engines.toml")));
  file.open(QIODevice::WriteOnly);
  file.write(text);
  file.close();
  LaidOutMessages messages;
  for (auto _ : state) {
    kiven3::ui::MainWindow form(messages);
    auto* menu = form.findChild<QMenu*>(QStringLiteral("SearchMenu"));
    emit menu->aboutToShow();
  }
  state.counters["errors"] = engines;
  state.counters["message lines"] = static_cast<double>(messages.lines);
  state.SetLabel("target: 100 ms");
}
BENCHMARK(BM_WindowWithAFileOfErrors)->Unit(benchmark::kMillisecond);

// The same window without an engines file, for comparison.
void BM_WindowWithoutAFile(benchmark::State& state) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  LaidOutMessages messages;
  for (auto _ : state) {
    kiven3::ui::MainWindow form(messages);
    benchmark::DoNotOptimize(&form);
  }
}
BENCHMARK(BM_WindowWithoutAFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
