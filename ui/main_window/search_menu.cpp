#include "ui/main_window/search_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "ui/common/text.h"

namespace kiven3::ui {

namespace {

constexpr std::string_view kMenuCaption = "検索(&S)";
constexpr std::string_view kReloadCaption = "エンジンファイルを再読み込み(&R)";
constexpr std::string_view kErrorsHeading =
    "エンジンファイルに誤りがあります。次の箇所は使われません。";
// After the errors shown, when some are not: the count, and where all are.
constexpr std::string_view kMoreErrorsBefore = "ほか ";
constexpr std::string_view kMoreErrorsAfter =
    " 件（すべての誤りは kiven3-url engines で表示できます）";

// One error for the message, and how many lines it takes when wrapped at
// `wrap`. A run without a blank wider than `widest` (a key of a million
// characters, say) cannot be wrapped and would widen the box past the
// screen: such a line is cut short.
QString ErrorLine(const EngineFileError& error, const QFontMetrics& metrics, int wrap, int widest,
                  int& lines) {
  // Only the start of a long error is measured.
  constexpr qsizetype kMostCharacters = 300;
  std::string text = error.Text();
  if (text.size() > kMostCharacters * 4) text.resize(kMostCharacters * 4);
  QString line = Text(text);
  line.truncate(kMostCharacters);
  for (const QString& run : line.split(QLatin1Char(' '))) {
    if (metrics.horizontalAdvance(run) > widest) {
      line = metrics.elidedText(line, Qt::ElideRight, widest);
      break;
    }
  }
  lines = 1 + metrics.horizontalAdvance(line) / std::max(1, wrap);
  return line;
}

}  // namespace

SearchMenu::SearchMenu(QMenuBar* bar, QAction* before, std::filesystem::path file,
                       platform::EditServices& messages, Search search, QObject* parent)
    : QObject(parent),
      bar_(bar),
      before_(before),
      file_(std::move(file)),
      messages_(messages),
      search_(std::move(search)),
      engines_(ReadUserEngines(file_)) {
  Build();
}

void SearchMenu::Reload() {
  engines_ = ReadUserEngines(file_);
  reported_ = false;
  Build();
}

void SearchMenu::Build() {
  if (engines_.engines.empty() && engines_.errors.empty()) {
    // The reload item may be what runs this: the menu goes once it returns.
    if (menu_ != nullptr) {
      bar_->removeAction(menu_->menuAction());
      menu_->deleteLater();
    }
    return;
  }
  if (menu_ == nullptr) {
    menu_ = new QMenu(Text(kMenuCaption), bar_);
    menu_->setObjectName(QStringLiteral("SearchMenu"));
    bar_->insertMenu(before_, menu_);
    connect(menu_, &QMenu::aboutToShow, this, &SearchMenu::ReportErrorsOnce);
  }
  menu_->clear();
  for (std::size_t i = 0; i < engines_.engines.size(); ++i) {
    // "&" would mark an access key.
    QString caption = Text(engines_.engines[i].name);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    connect(menu_->addAction(caption), &QAction::triggered, this,
            [this, i] { search_(engines_.engines[i]); });
  }
  if (!engines_.engines.empty()) menu_->addSeparator();
  // Queued: reloading rebuilds the menu, the reload item included.
  connect(menu_->addAction(Text(kReloadCaption)), &QAction::triggered, this, &SearchMenu::Reload,
          Qt::QueuedConnection);
}

void SearchMenu::ReportErrorsOnce() {
  if (reported_ || engines_.errors.empty()) return;
  reported_ = true;
  QWidget* window = bar_->window();
  // The box must fit the screen with its button: the errors get about half
  // of its height, counted in lines wrapped as narrow as a message box
  // wraps them at most.
  const QRect screen =
      window->screen() != nullptr ? window->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const QFontMetrics metrics(window->font());
  const int budget = std::max(3, screen.height() / 2 / std::max(1, metrics.lineSpacing()));
  const int wrap_width = std::min(screen.width() / 2, 500);
  const int widest = std::min(screen.width() - 100, 2 * wrap_width);
  const std::size_t total = engines_.errors.size();
  QStringList lines{Text(kErrorsHeading), QString()};
  int used = 0;
  std::size_t shown = 0;
  for (; shown < total; ++shown) {
    int taken = 0;
    QString line = ErrorLine(engines_.errors[shown], metrics, wrap_width, widest, taken);
    // The last line is kept for the count of the others.
    const bool last = shown + 1 == total;
    if (shown > 0 && used + taken > budget - (last ? 0 : 1)) break;
    used += taken;
    lines << line;
  }
  if (shown < total) {
    lines << Text(kMoreErrorsBefore) + QString::number(total - shown) + Text(kMoreErrorsAfter);
  }
  messages_.ShowMessage(window, lines.join(QLatin1Char('\n')));
}

}  // namespace kiven3::ui
