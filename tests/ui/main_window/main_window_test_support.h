// Helpers shared by the main window's tests.
#pragma once

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "platform/edit_services.h"
#include "ui/main_window/main_window.h"

#ifdef KIVEN3_FAKE_BROWSER
#include "tests/windows/fake_browser_registration.h"
#endif

namespace kiven3::ui::testing {

// Clipboard and message box that fail the chosen steps and record what the
// commands did.
class FakeEditServices final : public platform::EditServices {
 public:
  bool fail_clear = false;
  bool fail_set = false;
  bool fail_read = false;
  std::optional<QString> clipboard = QString();  // nullopt: cleared
  QStringList messages;

  bool ClearClipboard() override {
    if (fail_clear) return false;
    clipboard.reset();
    return true;
  }
  bool SetClipboardText(const QString& text) override {
    if (fail_set) return false;
    clipboard = text;
    return true;
  }
  std::optional<QString> ClipboardText() override {
    if (fail_read) return std::nullopt;
    return clipboard.value_or(QString());
  }
  void ShowMessage(QWidget*, const QString& prompt) override { messages << prompt; }
};

// The file the fake launcher on PATH (tests/support/xdg-open), or on Windows
// the fake browser, appends each launched address to.
class LaunchLog {
 public:
  LaunchLog() : path_(dir_.filePath(QStringLiteral("launches.log"))) {
    qputenv("KIVEN3_LAUNCH_LOG", path_.toLocal8Bit());
#ifdef KIVEN3_FAKE_BROWSER
    // On Windows the shell opens http addresses with the fake browser, which
    // writes the same log.
    RegisterFakeBrowser(KIVEN3_FAKE_BROWSER);
#endif
  }
  QStringList Lines() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast();  // after the final newline
    return lines;
  }
  void Clear() const { QFile::remove(path_); }

 private:
  QTemporaryDir dir_;
  QString path_;
};

template <typename T = QWidget>
T* Find(const QWidget& form, const char* name) {
  return form.findChild<T*>(QString::fromUtf8(name));
}

inline void Click(const QWidget& form, const char* button) {
  QPushButton* target = Find<QPushButton>(form, button);
  QVERIFY2(target != nullptr, button);
  QTest::mouseClick(target, Qt::LeftButton);
}

inline bool ShowActive(QWidget& form) {
  form.show();
  form.activateWindow();
  return QTest::qWaitForWindowActive(&form);
}

}  // namespace kiven3::ui::testing
