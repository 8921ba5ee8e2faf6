#include "ui/main_window/form1.h"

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
#include "ui/common/twips.h"
#include "ui/engine_guide/form2ib.h"
#include "ui/keyword_picker/form3.h"
#include "ui/main_window/form1_layout.h"
#include "ui/main_window/help_page.h"
#include "ui/main_window/search_menu.h"
#include "ui/main_window/text_box.h"

namespace kiven3::ui {
namespace {

namespace layout = form1_layout;

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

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

Form1::Form1(platform::EditServices& edit, QWidget* parent)
    : QMainWindow(parent, kWindowWithoutMaximise), edit_(edit) {
  setObjectName(Text(layout::kWindow.name));
  setWindowTitle(Text(layout::kWindow.caption));
  setWindowIcon(WindowIcon());
  setFont(DefaultFont());
  SetBackground(this, palette().color(QPalette::Button));
  BuildMenus();
  // The user's engines, before Help, the bar's last menu.
  search_menu_ = new SearchMenu(
      menuBar(), menuBar()->actions().constLast(), platform::EnginesFile(), edit_,
      [this](const UserEngine& engine) { SearchWith(engine); }, this);
  BuildControls();
  PlaceWindow();
  text2_->setFocus();
}

Form1::~Form1() {
  // The picker and the guide have no owner; they end with the program.
  delete form3_.data();
  delete form2ib_.data();
}

void Form1::BuildMenus() {
  QHash<QString, QMenu*> menus;
  for (const layout::MenuEntry& entry : layout::kMenus) {
    const QString name = Text(entry.name);
    if (entry.parent.empty()) {
      QMenu* menu = menuBar()->addMenu(Text(entry.caption));
      menu->setObjectName(name);
      menus.insert(name, menu);
    } else {
      QAction* action = menus.value(Text(entry.parent))->addAction(Text(entry.caption));
      action->setObjectName(name);
      connect(action, &QAction::triggered, this, entry.click);
    }
  }
}

void Form1::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);

  LayoutBuilder controls(client, layout::kWindow);
  BuildLayout(controls, layout::kControls, [this](const layout::Control& control, QWidget* parent) {
    QWidget* widget = MakeControl(control, parent);
    if (control.font != layout::Font::Default) widget->setFont(FontOf(control.font));
    SetCursorOf(widget, control.cursor);
    ApplyLook(widget, control.look);
    const layout::Handler& handler = control.handler;
    if (handler.click != nullptr) {
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, handler.click);
    }
    if (handler.drop != nullptr) {
      connect(static_cast<TermBox*>(widget), &TermBox::KeywordDropped, this,
              [this, drop = handler.drop](QObject* source, QPointF position) {
                (this->*drop)(source, static_cast<float>(position.x()),
                              static_cast<float>(position.y()));
              });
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

  text1_ = controls.Find<QLineEdit>(Named(layout::kControls, "Text1"));
  text2_ = controls.Find<QLineEdit>(Named(layout::kControls, "Text2"));
  text3_ = controls.Find<QLineEdit>(Named(layout::kControls, "Text3"));
  text4_ = controls.Find<QLineEdit>(Named(layout::kControls, "Text4"));
  label2_ = controls.Find<QLabel>(Named(layout::kControls, "Label2"));

  for (QLineEdit* box : {text2_, text3_, text4_}) {
    platform::SetInputModeOnFocus(box, platform::InputMode::JapaneseHiragana);
  }
  platform::SetInputModeOnFocus(text1_, platform::InputMode::Off);
}

void Form1::PlaceWindow() {
  // The client area below the menu bar has the fixed size and place; the
  // menu bar sits above it.
  const int width = Twips(layout::kWindow.client_width);
  const int menu_height = menuBar()->hasHeightForWidth() ? menuBar()->heightForWidth(width)
                                                         : menuBar()->sizeHint().height();
  setGeometry(Twips(layout::kClientLeft), Twips(layout::kClientTop) - menu_height, width,
              Twips(layout::kWindow.client_height) + menu_height);
}

namespace {

// The field each engine's encoded query is kept in.
constexpr struct {
  SearchEngine engine;
  std::string EncodedQueryFields::*field;
} kEncodedQueryFields[] = {
    {SearchEngine::Google, &EncodedQueryFields::EncodedQueryGoogle},
    {SearchEngine::YahooJapan, &EncodedQueryFields::EncodedQueryYahoo},
    {SearchEngine::Baidu, &EncodedQueryFields::EncodedQueryBaidu},
};

}  // namespace

void Form1::Search(SearchEngine engine) {
  const QString first = text2_->text();
  const QString second = text3_->text();
  const QString third = text4_->text();
  SearchAddress search = BuildSearchAddress(engine, View(first), View(second), View(third));
  for (const auto& row : kEncodedQueryFields) {
    if (row.engine == engine) fields_.*row.field = std::move(search.encoded_query);
  }
  const std::string& address = search.address;
  text1_->setText(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size())));
  LaunchAddressLine();
}

void Form1::SearchWith(const UserEngine& engine) {
  const QString first = text2_->text();
  const QString second = text3_->text();
  const QString third = text4_->text();
  const std::string address =
      BuildUserSearchAddress(engine, View(first), View(second), View(third)).address;
  text1_->setText(Text(address));
  LaunchAddressLine();
}

void Form1::AppendFragment(const QString& fragment) { text1_->setText(text1_->text() + fragment); }

void Form1::LaunchAddressLine() {
  const QString address = text1_->text();
  platform::OpenAddress(View(address));
}

void Form1::DropKeyword(QLineEdit* box, QObject* source) {
  label2_->setText(SourceCaption(source));
  box->setText(label2_->text());
}

void Form1::Command3_Click() { Search(SearchEngine::Google); }
void Form1::Command1_Click() { Search(SearchEngine::YahooJapan); }
void Form1::Command2_Click() { Search(SearchEngine::Baidu); }

void Form1::Command27_Click() { AppendFragment(Text(layout::CaptionOf("Command27"))); }
void Form1::Command28_Click() { AppendFragment(Text(layout::CaptionOf("Command28"))); }
void Form1::Command29_Click() { AppendFragment(Text(layout::CaptionOf("Command29"))); }
void Form1::Command30_Click() { AppendFragment(Text(layout::CaptionOf("Command30"))); }
void Form1::Command31_Click() { AppendFragment(Text(layout::CaptionOf("Command31"))); }
void Form1::Command32_Click() { AppendFragment(Text(layout::CaptionOf("Command32"))); }
void Form1::Command55_Click() { AppendFragment(Text(layout::CaptionOf("Command55"))); }

void Form1::Command34_Click() { LaunchAddressLine(); }

void Form1::Command59_Click() { text1_->setText(QString()); }

void Form1::Command37_Click() {
  text1_->setText(QString());
  close();
  EndProgram();
}

void Form1::m1a_Click() { EndProgram(); }

void Form1::EndProgram() {
  delete form3_.data();
  delete form2ib_.data();
  QCoreApplication::quit();
}

void Form1::H1_Click() {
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
  text1_->setText(HelpPageAddress());
  LaunchAddressLine();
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

void Form1::Command12_Click() { ShowSingle(form2ib_); }
void Form1::Command14_Click() { ShowSingle(form3_); }

QWidget* Form1::ActiveControl() const {
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && focused->window() == this) return focused;
  return focusWidget();
}

// The Edit commands work on the active control's selected text; only line
// edits have one, so any other control fails that step. Each failing step
// shows the command's message and the command goes on.
void Form1::CopyOrCut(bool cut) {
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

void Form1::m2a_Click() { CopyOrCut(true); }
void Form1::m2b_Click() { CopyOrCut(false); }

void Form1::m2c_Click() {
  // The clipboard is read before the active control is asked for.
  const std::optional<QString> text = edit_.ClipboardText();
  auto* target = text ? qobject_cast<QLineEdit*>(ActiveControl()) : nullptr;
  if (target == nullptr) {
    edit_.ShowMessage(this, Text(layout::kPasteFailed));
    return;
  }
  target->insert(*text);
}

void Form1::Text2_DragDrop(QObject* source, float, float) { DropKeyword(text2_, source); }
void Form1::Text3_DragDrop(QObject* source, float, float) { DropKeyword(text3_, source); }
void Form1::Text4_DragDrop(QObject* source, float, float) { DropKeyword(text4_, source); }

}  // namespace kiven3::ui
