// The time of one engine search from the window when a term box holds a
// million characters: encoding, the address written into Text1 and the
// launch attempt.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "platform/edit_services.h"
#include "ui/main_window/main_window.h"

namespace {

void BM_SearchMillionCharacterTerm(benchmark::State& state) {
  const auto engine = static_cast<kiven3::SearchEngine>(state.range(0));
  kiven3::ui::MainWindow form;
  form.findChild<QLineEdit*>(QStringLiteral("Text2"))
      ->setText(QString(1'000'000, QChar(0x691C)));  // 検
  auto* address_line = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
  for (auto _ : state) {
    form.SearchWith(engine);
    benchmark::DoNotOptimize(address_line->text().size());
  }
  state.SetLabel(engine == kiven3::SearchEngine::Google       ? "Google"
                 : engine == kiven3::SearchEngine::YahooJapan ? "Yahoo! Japan"
                                                              : "Baidu");
}
BENCHMARK(BM_SearchMillionCharacterTerm)
    ->Arg(static_cast<int>(kiven3::SearchEngine::Google))
    ->Arg(static_cast<int>(kiven3::SearchEngine::YahooJapan))
    ->Arg(static_cast<int>(kiven3::SearchEngine::Baidu))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No display needed; and no real browser: the launcher is left off PATH.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("PATH", "/nonexistent");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
