#include "ui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <limits>
#include <utility>

#include "platform/config_dir.h"
#include "platform/input_method.h"
#include "platform/open_address.h"
#include "ui/common/keyword_drag.h"
#include "ui/common/layout_builder.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/common/text.h"
#include "ui/common/twips.h"
#include "ui/engine_guide/engine_guide.h"
#include "ui/keyword_picker/keyword_picker.h"
#include "ui/main_window/help_page.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/main_window/search_menu.h"
#include "ui/main_window/text_box.h"

namespace kiven3::ui {
namespace {

namespace layout = main_window_layout;

QFont FontOf(layout::Font font) {
  switch (font) {
    case layout::Font::Gothic975:
      return GothicFont(9.75);
    case layout::Font::Gothic1125:
      return GothicFont(11.25);
    case layout::Font::Default:
      break;
  }
  return DefaultFont();
}

void SetCursorOf(QWidget* widget, layout::Cursor cursor) {
  switch (cursor) {
    case layout::Cursor::SmallHand:
      widget->setCursor(SmallHandCursor(widget->devicePixelRatioF()));
      break;
    case layout::Cursor::LargeHand:
      widget->setCursor(LargeHandCursor(widget->devicePixelRatioF()));
      break;
    case layout::Cursor::Ordinary:
      break;
  }
}

// Where the layout fixes a background, the text on it is fixed too, so it
// stays readable under any theme; everything else follows the theme.
void ApplyLook(QWidget* widget, layout::Look look) {
  switch (look) {
    case layout::Look::SearchAreaTitled:
      SetPaletteColour(widget, QPalette::WindowText, kFrameCaptionBlue);
      SetBackground(widget, kSearchAreaGreen);
      break;
    case layout::Look::SearchArea:
      SetPaletteColour(widget, QPalette::WindowText, kTextOnFixedColour);
      SetBackground(widget, kSearchAreaGreen);
      break;
    case layout::Look::AddressAreaTitled:
      SetPaletteColour(widget, QPalette::WindowText, kFrameCaptionBlue);
      SetBackground(widget, kAddressAreaOrange);
      break;
    case layout::Look::ButtonFace:
      SetBackground(widget, widget->palette().color(QPalette::Button));
      break;
    case layout::Look::YellowFace:
      SetPaletteColour(widget, QPalette::Button, kExitButtonYellow);
      SetPaletteColour(widget, QPalette::ButtonText, kTextOnFixedColour);
      // Windows' themed buttons paint their own face and ignore the palette;
      // the classic Windows look paints the palette's.
      if (widget->style()->name() == QLatin1String("windowsvista")) {
        QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
        if (classic != nullptr) {
          classic->setParent(widget);
          widget->setStyle(classic);
        }
      }
      break;
    case layout::Look::System:
      break;
  }
}

bool HasBlueCaption(layout::Look look) {
  return look == layout::Look::SearchAreaTitled || look == layout::Look::AddressAreaTitled;
}

bool FixesTextColour(layout::Look look) {
  return look != layout::Look::System && look != layout::Look::ButtonFace;
}

layout::Look LookOfParent(const layout::Control& control) {
  for (const layout::Control& parent : layout::kControls) {
    if (parent.place.name == control.place.parent) return parent.look;
  }
  return layout::Look::System;
}

QWidget* MakeControl(const layout::Control& control, QWidget* parent) {
  const QString caption = Text(control.caption);
  switch (control.kind) {
    case layout::Kind::Frame: {
      auto* frame = new QGroupBox(caption, parent);
      frame->setFocusPolicy(Qt::NoFocus);
      // Unnamed, a frame inside another frame is announced by the outer
      // frame's title: Qt names what a group box holds after the group box.
      frame->setAccessibleName(caption);
      return frame;
    }
    case layout::Kind::Label: {
      auto* label = new QLabel(caption, parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFocusPolicy(Qt::NoFocus);
      return label;
    }
    case layout::Kind::TermBox:
    case layout::Kind::AddressLine: {
      QLineEdit* box =
          control.kind == layout::Kind::TermBox ? new TermBox(parent) : new TextBox(parent);
      // Qt's default cap of 32767 characters would cut long pasted texts.
      box->setMaxLength(std::numeric_limits<int>::max());
      if (control.kind == layout::Kind::AddressLine) box->setAcceptDrops(false);
      return box;
    }
    case layout::Kind::Button: {
      auto* button = new QPushButton(caption, parent);
      // Enter in a text box must not press any button.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
  }
  return nullptr;
}

}  // namespace

MainWindow::MainWindow(platform::EditServices& edit, QWidget* parent)
    : QMainWindow(parent, kWindowWithoutMaximise), edit_(edit) {
  setObjectName(Text(layout::kWindow.name));
  setWindowTitle(Text(layout::kWindow.caption));
  setWindowIcon(WindowIcon());
  setFont(DefaultFont());
  SetBackground(this, palette().color(QPalette::Button));
  BuildMenus();
  // The user's engines, between Edit and Help.
  QMenu* before = menuBar()->findChild<QMenu*>(Text(layout::kSearchMenuBefore));
  search_menu_ = new SearchMenu(
      menuBar(), before->menuAction(), platform::EnginesFile(), edit_,
      [this](const UserEngine& engine) { SearchWith(engine); }, this);
  BuildControls();
  PlaceWindow();
  term_boxes_[0]->setFocus();
}

// The picker and the guide have no owner; they end with the program.
MainWindow::~MainWindow() { DeleteSideWindows(); }

void MainWindow::DeleteSideWindows() {
  delete keyword_picker_.data();
  delete engine_guide_.data();
}

void MainWindow::BuildMenus() {
  QHash<QString, QMenu*> menus;
  for (const layout::MenuEntry& entry : layout::kMenus) {
    const QString name = Text(entry.name);
    if (entry.parent.empty()) {
      QMenu* menu = menuBar()->addMenu(Text(entry.caption));
      menu->setObjectName(name);
      menus.insert(name, menu);
    } else {
      QAction* item = menus.value(Text(entry.parent))->addAction(Text(entry.caption));
      item->setObjectName(name);
      connect(item, &QAction::triggered, this, [this, action = entry.action] { Perform(action); });
    }
  }
}

void MainWindow::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);

  LayoutBuilder controls(client, layout::kWindow);
  BuildLayout(controls, layout::kControls, [this](const layout::Control& control, QWidget* parent) {
    QWidget* widget = MakeControl(control, parent);
    if (control.font != layout::Font::Default) widget->setFont(FontOf(control.font));
    SetCursorOf(widget, control.cursor);
    ApplyLook(widget, control.look);
    if (control.kind == layout::Kind::Button) {
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
              [this, action = layout::ActionOf(control)] { Perform(action); });
    }
    if (control.kind == layout::Kind::TermBox) {
      auto* box = static_cast<TermBox*>(widget);
      connect(box, &TermBox::KeywordDropped, this,
              [this, box](QObject* source) { DropKeyword(box, source); });
    }
    return widget;
  });

  // A blue frame caption must not colour the captions of what the frame
  // holds: those without a text colour of their own keep the theme's.
  const QColor caption_colour = palette().color(QPalette::WindowText);
  for (const layout::Control& control : layout::kControls) {
    if (FixesTextColour(control.look) || !HasBlueCaption(LookOfParent(control))) continue;
    SetPaletteColour(controls.Find(control.place.name), QPalette::WindowText, caption_colour);
  }

  address_line_ = controls.Find<QLineEdit>(Named(layout::kControls, "Text1"));
  term_boxes_ = {controls.Find<QLineEdit>(Named(layout::kControls, "Text2")),
                 controls.Find<QLineEdit>(Named(layout::kControls, "Text3")),
                 controls.Find<QLineEdit>(Named(layout::kControls, "Text4"))};
  drop_relay_ = controls.Find<QLabel>(Named(layout::kControls, "Label2"));

  for (QLineEdit* box : term_boxes_) {
    platform::SetInputModeOnFocus(box, platform::InputMode::JapaneseHiragana);
  }
  platform::SetInputModeOnFocus(address_line_, platform::InputMode::Off);
}

void MainWindow::PlaceWindow() {
  // The client area below the menu bar has the fixed size and place; the
  // menu bar sits above it.
  const int width = Twips(layout::kWindow.client_width);
  const int menu_height = menuBar()->hasHeightForWidth() ? menuBar()->heightForWidth(width)
                                                         : menuBar()->sizeHint().height();
  setGeometry(Twips(layout::kClientLeft), Twips(layout::kClientTop) - menu_height, width,
              Twips(layout::kWindow.client_height) + menu_height);
}

namespace {

// The operations that take nothing but the window, by verb.
constexpr std::pair<Verb, void (MainWindow::*)()> kPlainOperations[] = {
    {Verb::OpenAddressLine, &MainWindow::OpenAddressLine},
    {Verb::ClearAddressLine, &MainWindow::ClearAddressLine},
    {Verb::OpenKeywordPicker, &MainWindow::OpenKeywordPicker},
    {Verb::OpenEngineGuide, &MainWindow::OpenEngineGuide},
    {Verb::Exit, &MainWindow::Exit},
    {Verb::ExitAll, &MainWindow::ExitAll},
    {Verb::Cut, &MainWindow::Cut},
    {Verb::Copy, &MainWindow::Copy},
    {Verb::Paste, &MainWindow::Paste},
    {Verb::OpenHelp, &MainWindow::OpenHelp},
};

// Every verb but those with an argument (and None) has its operation.
consteval bool EveryVerbHasAnOperation() {
  for (int v = 0; v <= static_cast<int>(Verb::OpenHelp); ++v) {
    const auto verb = static_cast<Verb>(v);
    if (verb == Verb::None || verb == Verb::SearchWith || verb == Verb::AppendFragment) continue;
    int found = 0;
    for (const auto& [known, operation] : kPlainOperations) found += known == verb ? 1 : 0;
    if (found != 1) throw "a verb without its one operation";
  }
  return true;
}
static_assert(EveryVerbHasAnOperation());

}  // namespace

void MainWindow::Perform(const Action& action) {
  if (action.verb == Verb::SearchWith) return SearchWith(action.engine);
  if (action.verb == Verb::AppendFragment) return AppendFragment(Text(action.fragment));
  for (const auto& [verb, operation] : kPlainOperations) {
    if (verb == action.verb) return (this->*operation)();
  }
}

namespace {

// Where each engine's encoded query is kept.
constexpr struct {
  SearchEngine engine;
  std::string LastEncodedQueries::*field;
} kEncodedQueryFields[] = {
    {SearchEngine::Google, &LastEncodedQueries::google},
    {SearchEngine::YahooJapan, &LastEncodedQueries::yahoo_japan},
    {SearchEngine::Baidu, &LastEncodedQueries::baidu},
};

}  // namespace

void MainWindow::SearchWith(SearchEngine engine) {
  const QString first = term_boxes_[0]->text();
  const QString second = term_boxes_[1]->text();
  const QString third = term_boxes_[2]->text();
  SearchAddress search = BuildSearchAddress(engine, View(first), View(second), View(third));
  for (const auto& row : kEncodedQueryFields) {
    if (row.engine == engine) encoded_queries_.*row.field = std::move(search.encoded_query);
  }
  const std::string& address = search.address;
  address_line_->setText(
      QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size())));
  OpenAddressLine();
}

void MainWindow::SearchWith(const UserEngine& engine) {
  const QString first = term_boxes_[0]->text();
  const QString second = term_boxes_[1]->text();
  const QString third = term_boxes_[2]->text();
  const std::string address =
      BuildUserSearchAddress(engine, View(first), View(second), View(third)).address;
  // A user engine's address may hold UTF-8 beside the encoded query.
  address_line_->setText(Text(address));
  OpenAddressLine();
}

void MainWindow::AppendFragment(const QString& fragment) {
  address_line_->setText(address_line_->text() + fragment);
}

void MainWindow::OpenAddressLine() {
  const QString address = address_line_->text();
  platform::OpenAddress(View(address));
}

void MainWindow::ClearAddressLine() { address_line_->setText(QString()); }

void MainWindow::DropKeyword(QLineEdit* box, QObject* source) {
  drop_relay_->setText(SourceCaption(source));
  box->setText(drop_relay_->text());
}

void MainWindow::Exit() {
  ClearAddressLine();
  close();
  ExitAll();
}

void MainWindow::ExitAll() {
  DeleteSideWindows();
  QCoreApplication::quit();
}

void MainWindow::OpenHelp() {
  // F1 goes to the active window as a keystroke of its own, not waited for.
  // Nothing in the program handles it, and that is wanted: what the key does
  // once delivered is left to the platform and whatever listens for it.
  if (QWidget* window = QApplication::activeWindow()) {
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
  }
  address_line_->setText(HelpPageAddress());
  OpenAddressLine();
}

namespace {

// Shows the window, creating it on first use; a window that was closed
// (and so is being destroyed) is replaced by a new one.
template <typename Window>
void ShowSingle(QPointer<Window>& window) {
  if (window == nullptr || !window->isVisible()) {
    window = new Window();
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void MainWindow::OpenEngineGuide() { ShowSingle(engine_guide_); }
void MainWindow::OpenKeywordPicker() { ShowSingle(keyword_picker_); }

QWidget* MainWindow::ActiveControl() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && focused->window() == this) return focused;
  return focusWidget();
}

// The Edit commands work on the active control's selected text; only line
// edits have one, so any other control fails that step. Each failing step
// shows the command's message and the command goes on.
void MainWindow::CopyOrCut(bool cut) {
  const QString message = Text(layout::kCutCopyFailed);
  if (!edit_.ClearClipboard()) edit_.ShowMessage(this, message);
  const auto* source = qobject_cast<QLineEdit*>(ActiveControl());
  if (source == nullptr || !edit_.SetClipboardText(source->selectedText())) {
    edit_.ShowMessage(this, message);
  }
  if (!cut) return;
  // Asked for again, not reused: a message box shown by the step before can
  // move the focus, and each step acts on the control active at its time.
  auto* target = qobject_cast<QLineEdit*>(ActiveControl());
  if (target == nullptr) {
    edit_.ShowMessage(this, message);
  } else {
    target->insert(QString());
  }
}

void MainWindow::Cut() { CopyOrCut(true); }
void MainWindow::Copy() { CopyOrCut(false); }

void MainWindow::Paste() {
  // The clipboard is read before the active control is asked for.
  const std::optional<QString> text = edit_.ClipboardText();
  auto* target = text ? qobject_cast<QLineEdit*>(ActiveControl()) : nullptr;
  if (target == nullptr) {
    edit_.ShowMessage(this, Text(layout::kPasteFailed));
    return;
  }
  target->insert(*text);
}

}  // namespace kiven3::ui
