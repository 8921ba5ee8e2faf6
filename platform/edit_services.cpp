/*
 * Implements EditServices over Qt's clipboard and a modal QMessageBox, and SystemEditServices
 * hands out one shared instance. Each clipboard method first asks Qt for the clipboard and reports
 * failure (false or no value) when Qt gives none, so callers can tell a missing clipboard from an
 * empty one.
 */
#include "platform/edit_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

namespace kiven3::platform {
namespace {

class SystemServices final : public EditServices {
 public:
  bool ClearClipboard() override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->clear();
    return true;
  }

  bool SetClipboardText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(text);
    // Qt only logs a clipboard held by another program; reading back is how
    // the failure shows.
    return clipboard->text() == text;
  }

  std::optional<QString> ClipboardText() override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return std::nullopt;
    return clipboard->text();
  }

  void ShowMessage(QWidget* parent, const QString& prompt) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), prompt, QMessageBox::Ok,
                    parent);
    // Runs a modal loop until the user closes the box; the button pressed is not read.
    box.exec();
  }
};

}  // namespace

EditServices& SystemEditServices() {
  // One instance serves every caller for the program's lifetime.
  static SystemServices services;
  return services;
}

}  // namespace kiven3::platform
