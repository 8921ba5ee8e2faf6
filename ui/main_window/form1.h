// The main window: term boxes, engine buttons, address line and menus.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

#include "platform/edit_services.h"
#include "search/search_engine.h"
#include "search/user_engines.h"

class QLabel;
class QLineEdit;

namespace kiven3::ui {

class Form2ib;
class Form3;
class SearchMenu;

// The last encoded query of each engine, kept by the window.
struct EncodedQueryFields {
  std::string EncodedQueryGoogle;
  std::string EncodedQueryYahoo;
  std::string EncodedQueryBaidu;
};

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(platform::EditServices& edit = platform::SystemEditServices(),
                 QWidget* parent = nullptr);
  ~Form1() override;

  // Builds the engine's address from the term boxes into Text1 and opens it.
  void Search(SearchEngine engine);
  // The same with an engine of the user's engines file.
  void SearchWith(const UserEngine& engine);
  // Appends the fragment to the end of Text1, whatever the caret.
  void AppendFragment(const QString& fragment);
  // Opens whatever Text1 holds, unchanged.
  void LaunchAddressLine();
  // Relays the source's caption through Label2 into the box's whole text.
  void DropKeyword(QLineEdit* box, QObject* source);

  const EncodedQueryFields& EncodedQueries() const { return fields_; }

 public slots:
  void Command3_Click();
  void Command1_Click();
  void Command2_Click();
  void Command27_Click();
  void Command28_Click();
  void Command29_Click();
  void Command30_Click();
  void Command31_Click();
  void Command32_Click();
  void Command55_Click();
  void Command34_Click();
  void Command59_Click();
  void Command37_Click();
  void Command12_Click();
  void Command14_Click();
  void m1a_Click();
  void H1_Click();
  void m2a_Click();
  void m2b_Click();
  void m2c_Click();
  void Text2_DragDrop(QObject* source, float x, float y);
  void Text3_DragDrop(QObject* source, float x, float y);
  void Text4_DragDrop(QObject* source, float x, float y);

 private:
  void BuildControls();
  void BuildMenus();
  void PlaceWindow();
  // Closes the picker and the guide along with this window and ends the
  // event loop.
  void EndProgram();
  // The control of this window that has the focus, for the Edit menu.
  QWidget* ActiveControl() const;
  void CopyOrCut(bool cut);

  platform::EditServices& edit_;
  EncodedQueryFields fields_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLabel* label2_ = nullptr;
  QPointer<Form3> form3_;
  QPointer<Form2ib> form2ib_;
  SearchMenu* search_menu_ = nullptr;  // the user's engines
};

}  // namespace kiven3::ui
