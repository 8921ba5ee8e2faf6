#include "ui/main_window/search_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <utility>

#include "ui/common/text.h"

namespace kiven3::ui {

namespace {

constexpr std::string_view kMenuCaption = "検索(&S)";
constexpr std::string_view kReloadCaption = "エンジンファイルを再読み込み(&R)";
constexpr std::string_view kErrorsHeading =
    "エンジンファイルに誤りがあります。次の箇所は使われません。";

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
  QStringList lines{Text(kErrorsHeading), QString()};
  for (const EngineFileError& error : engines_.errors) lines << Text(error.Text());
  messages_.ShowMessage(bar_->window(), lines.join(QLatin1Char('\n')));
}

}  // namespace kiven3::ui
