// The "検索(&S)" menu: the user's own engines from the engines file, between
// the Edit and the Help menu. Without engines (no file, or an empty one) the
// menu bar stays as it is.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>

#include "platform/edit_services.h"
#include "search/user_engines.h"

class QAction;
class QMenuBar;

namespace kiven3::ui {

class SearchMenu : public QObject {
  Q_OBJECT

 public:
  using Search = std::function<void(const UserEngine&)>;

  // Reads the engines file and, when it has engines or errors, puts the menu
  // into the bar before `before`. Choosing an engine calls `search`.
  SearchMenu(QMenuBar* bar, QAction* before, std::filesystem::path file,
             platform::EditServices& messages, Search search, QObject* parent = nullptr);

  // Reads the file again: the menu follows it, and its errors are reported
  // anew the next time the menu opens.
  void Reload();
  // The menu, or null while the file gives it nothing to hold.
  QMenu* Menu() const { return menu_; }

 private:
  void Build();
  void ReportErrorsOnce();

  QMenuBar* bar_;
  QPointer<QAction> before_;
  std::filesystem::path file_;
  platform::EditServices& messages_;
  Search search_;
  UserEngines engines_;
  QPointer<QMenu> menu_;
  bool reported_ = false;
};

}  // namespace kiven3::ui
