// The main window with the picker and the guide opened by its own buttons,
// the picker and the guide placed to its right, none over another (there is
// no window manager to place them).
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ui/engine_guide/engine_guide.h"
#include "ui/keyword_picker/keyword_picker.h"
#include "ui/main_window/main_window.h"

namespace kiven3::testing {

struct ThreeWindows {
  std::unique_ptr<ui::MainWindow> main = std::make_unique<ui::MainWindow>();
  ui::KeywordPicker* picker = nullptr;
  ui::EngineGuide* guide = nullptr;

  // Whether all three came up on the screen.
  bool Open() {
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) return false;
    main->findChild<QPushButton*>(QStringLiteral("Command14"))->click();
    main->findChild<QPushButton*>(QStringLiteral("Command12"))->click();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<ui::KeywordPicker*>(window)) picker = found;
      if (auto* found = qobject_cast<ui::EngineGuide*>(window)) guide = found;
    }
    if (picker == nullptr || guide == nullptr) return false;
    const QRect frame = main->frameGeometry();
    picker->move(frame.right() + 20, 0);
    guide->move(frame.right() + 20, picker->frameGeometry().bottom() + 20);
    return QTest::qWaitForWindowExposed(picker) && QTest::qWaitForWindowExposed(guide);
  }
};

}  // namespace kiven3::testing
