#include "ui/main_window/form1.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/input_method.h"
#include "platform/open_address.h"
#include "ui/common/keyword_drag.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"
#include "ui/engine_guide/form2ib.h"
#include "ui/keyword_picker/form3.h"
#include "ui/main_window/form1_layout.h"
#include "ui/main_window/help_page.h"

namespace kiven3::ui {
namespace {

namespace layout = form1_layout;

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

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
    if (parent.name == control.parent) return parent.look;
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

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::focusOutEvent(QFocusEvent* event) {
  // QLineEdit drops its selection when the menu bar takes the focus, but
  // keeps it for a popup; the menu bar only passes the keys to its menus.
  if (event->reason() == Qt::MenuBarFocusReason) {
    QFocusEvent as_popup(event->type(), Qt::PopupFocusReason);
    QLineEdit::focusOutEvent(&as_popup);
    return;
  }
  QLineEdit::focusOutEvent(event);
}

TermBox::TermBox(QWidget* parent) : TextBox(parent) { setAcceptDrops(true); }

void TermBox::dragEnterEvent(QDragEnterEvent* event) {
  if (ResolveKeywordSource(event->mimeData()) != nullptr) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TermBox::dragMoveEvent(QDragMoveEvent* event) {
  if (ResolveKeywordSource(event->mimeData()) != nullptr) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TermBox::dropEvent(QDropEvent* event) {
  // Checked again: a drop can arrive after a refused enter.
  QObject* source = ResolveKeywordSource(event->mimeData());
  if (source == nullptr) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit KeywordDropped(source, event->position());
}

Form1::Form1(platform::EditServices& edit, QWidget* parent)
    : QMainWindow(parent, kWindowWithoutMaximise), edit_(edit) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Text(layout::kCaption));
  setWindowIcon(WindowIcon());
  setFont(DefaultFont());
  SetBackground(this, palette().color(QPalette::Button));
  BuildMenus();
  BuildControls();
  ConnectHandlers();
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
    }
  }
}

void Form1::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);

  QHash<QString, QWidget*> widgets;
  widgets.insert(Text(layout::kWindow), client);
  for (const layout::Control& control : layout::kControls) {
    QWidget* widget = MakeControl(control, widgets.value(Text(control.parent)));
    widget->setObjectName(Text(control.name));
    widget->setGeometry(TwipsRect(control.left, control.top, control.width, control.height));
    if (control.font != layout::Font::Default) widget->setFont(FontOf(control.font));
    SetCursorOf(widget, control.cursor);
    ApplyLook(widget, control.look);
    widgets.insert(widget->objectName(), widget);
  }

  // A blue frame caption must not colour the captions of what the frame
  // holds: those without a text colour of their own keep the theme's.
  const QColor caption_colour = palette().color(QPalette::WindowText);
  for (const layout::Control& control : layout::kControls) {
    if (FixesTextColour(control.look) || !HasBlueCaption(LookOfParent(control))) continue;
    SetPaletteColour(widgets.value(Text(control.name)), QPalette::WindowText, caption_colour);
  }

  // Raised bottom-most first, so the top-most ends on top.
  const auto stack = [&widgets](const auto& top_most_first) {
    for (auto it = top_most_first.rbegin(); it != top_most_first.rend(); ++it) {
      widgets.value(Text(*it))->raise();
    }
  };
  stack(layout::kWindowStacking);
  stack(layout::kFrame3Stacking);

  std::vector<const layout::Control*> by_tab;
  for (const layout::Control& control : layout::kControls) by_tab.push_back(&control);
  std::sort(by_tab.begin(), by_tab.end(),
            [](const auto* a, const auto* b) { return a->tab < b->tab; });
  QWidget* previous = nullptr;
  for (const layout::Control* control : by_tab) {
    QWidget* widget = widgets.value(Text(control->name));
    if ((widget->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }

  for (const layout::NamedBy& named : layout::kAccessibleNames) {
    QWidget* captioned = widgets.value(Text(named.captioned));
    const QVariant caption =
        captioned->property(qobject_cast<QGroupBox*>(captioned) ? "title" : "text");
    widgets.value(Text(named.box))->setAccessibleName(caption.toString());
  }

  text1_ = qobject_cast<QLineEdit*>(widgets.value(QStringLiteral("Text1")));
  text2_ = qobject_cast<QLineEdit*>(widgets.value(QStringLiteral("Text2")));
  text3_ = qobject_cast<QLineEdit*>(widgets.value(QStringLiteral("Text3")));
  text4_ = qobject_cast<QLineEdit*>(widgets.value(QStringLiteral("Text4")));
  label2_ = qobject_cast<QLabel*>(widgets.value(QStringLiteral("Label2")));

  for (QLineEdit* box : {text2_, text3_, text4_}) {
    platform::SetInputModeOnFocus(box, platform::InputMode::JapaneseHiragana);
  }
  platform::SetInputModeOnFocus(text1_, platform::InputMode::Off);
}

void Form1::ConnectHandlers() {
  struct Binding {
    const char* control;
    void (Form1::*handler)();
  };
  static constexpr Binding kButtons[] = {
      {"Command3", &Form1::Command3_Click},   {"Command1", &Form1::Command1_Click},
      {"Command2", &Form1::Command2_Click},   {"Command27", &Form1::Command27_Click},
      {"Command28", &Form1::Command28_Click}, {"Command29", &Form1::Command29_Click},
      {"Command30", &Form1::Command30_Click}, {"Command31", &Form1::Command31_Click},
      {"Command32", &Form1::Command32_Click}, {"Command55", &Form1::Command55_Click},
      {"Command34", &Form1::Command34_Click}, {"Command59", &Form1::Command59_Click},
      {"Command37", &Form1::Command37_Click}, {"Command12", &Form1::Command12_Click},
      {"Command14", &Form1::Command14_Click},
  };
  static constexpr Binding kMenuItems[] = {
      {"m1a", &Form1::m1a_Click}, {"H1", &Form1::H1_Click},   {"m2a", &Form1::m2a_Click},
      {"m2b", &Form1::m2b_Click}, {"m2c", &Form1::m2c_Click},
  };
  for (const Binding& binding : kButtons) {
    connect(findChild<QPushButton*>(QString::fromLatin1(binding.control)), &QPushButton::clicked,
            this, binding.handler);
  }
  for (const Binding& binding : kMenuItems) {
    connect(findChild<QAction*>(QString::fromLatin1(binding.control)), &QAction::triggered, this,
            binding.handler);
  }

  struct DropBinding {
    QLineEdit* box;
    void (Form1::*handler)(QObject*, float, float);
  };
  for (const DropBinding& binding :
       {DropBinding{text2_, &Form1::Text2_DragDrop}, DropBinding{text3_, &Form1::Text3_DragDrop},
        DropBinding{text4_, &Form1::Text4_DragDrop}}) {
    connect(static_cast<TermBox*>(binding.box), &TermBox::KeywordDropped, this,
            [this, handler = binding.handler](QObject* source, QPointF position) {
              (this->*handler)(source, static_cast<float>(position.x()),
                               static_cast<float>(position.y()));
            });
  }
}

void Form1::PlaceWindow() {
  // The client area below the menu bar has the fixed size and place; the
  // menu bar sits above it.
  const int width = Twips(layout::kClientWidth);
  const int menu_height = menuBar()->hasHeightForWidth() ? menuBar()->heightForWidth(width)
                                                         : menuBar()->sizeHint().height();
  setGeometry(Twips(layout::kClientLeft), Twips(layout::kClientTop) - menu_height, width,
              Twips(layout::kClientHeight) + menu_height);
}

void Form1::Search(SearchEngine engine) {
  const QString first = text2_->text();
  const QString second = text3_->text();
  const QString third = text4_->text();
  const std::string address =
      BuildSearchAddress(engine, View(first), View(second), View(third), fields_);
  text1_->setText(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size())));
  LaunchAddressLine();
}

void Form1::AppendFragment(const QString& fragment) { text1_->setText(text1_->text() + fragment); }

void Form1::AppendFragmentOf(std::string_view button) {
  for (const layout::FragmentButton& entry : layout::kFragmentButtons) {
    if (entry.name == button) AppendFragment(Text(entry.fragment));
  }
}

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

void Form1::Command27_Click() { AppendFragmentOf("Command27"); }
void Form1::Command28_Click() { AppendFragmentOf("Command28"); }
void Form1::Command29_Click() { AppendFragmentOf("Command29"); }
void Form1::Command30_Click() { AppendFragmentOf("Command30"); }
void Form1::Command31_Click() { AppendFragmentOf("Command31"); }
void Form1::Command32_Click() { AppendFragmentOf("Command32"); }
void Form1::Command55_Click() { AppendFragmentOf("Command55"); }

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
