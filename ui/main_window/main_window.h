// The main window: term boxes, engine buttons, address line and menus.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <string>

#include "platform/edit_services.h"
#include "search/search_engine.h"
#include "search/user_engines.h"
#include "ui/main_window/action.h"

class QLabel;
class QLineEdit;

namespace kiven3::ui {

class EngineGuide;
class KeywordPicker;
class SearchMenu;

// The last encoded query of each engine, kept by the window.
struct LastEncodedQueries {
  std::string google;
  std::string yahoo_japan;
  std::string baidu;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(platform::EditServices& edit = platform::SystemEditServices(),
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Does what a control or menu item names, by one call of the operations
  // below.
  void Perform(const Action& action);

  // Builds the engine's address from the term boxes into the address line
  // and opens it.
  void SearchWith(SearchEngine engine);
  // The same with an engine of the user's engines file.
  void SearchWith(const UserEngine& engine);
  // Appends the fragment to the end of the address line, whatever the caret.
  void AppendFragment(const QString& fragment);
  // Opens whatever the address line holds, unchanged.
  void OpenAddressLine();
  void ClearAddressLine();
  void OpenKeywordPicker();
  void OpenEngineGuide();
  // The Exit button: empties the address line, closes this window, then
  // everything.
  void Exit();
  // Closes the picker and the guide along with this window and ends the
  // event loop.
  void ExitAll();
  void Cut();
  void Copy();
  void Paste();
  void OpenHelp();
  // Relays the source's caption through the drop relay label into the box's
  // whole text.
  void DropKeyword(QLineEdit* box, QObject* source);

  const LastEncodedQueries& EncodedQueries() const { return encoded_queries_; }

 private:
  void BuildControls();
  void BuildMenus();
  void PlaceWindow();
  void DeleteSideWindows();
  // The control of this window that has the focus, for the Edit menu.
  QWidget* ActiveControl() const;
  void CopyOrCut(bool cut);

  platform::EditServices& edit_;
  LastEncodedQueries encoded_queries_;
  QLineEdit* address_line_ = nullptr;
  std::array<QLineEdit*, 3> term_boxes_{};
  QLabel* drop_relay_ = nullptr;  // takes a dropped keyword on its way into a term box
  QPointer<KeywordPicker> keyword_picker_;
  QPointer<EngineGuide> engine_guide_;
  SearchMenu* search_menu_ = nullptr;  // the user's engines
};

}  // namespace kiven3::ui
