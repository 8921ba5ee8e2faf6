// The clipboard and the message box that the Edit menu works through; behind
// an interface so that every step's failure can be tested.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kiven3::platform {

class EditServices {
 public:
  virtual ~EditServices() = default;
  // Each returns false (or no value) when the platform reports a failure.
  virtual bool ClearClipboard() = 0;
  virtual bool SetClipboardText(const QString& text) = 0;
  // The clipboard's text; an empty text when it holds no text.
  virtual std::optional<QString> ClipboardText() = 0;
  // An OK-only message box with no icon, titled with the application's name.
  virtual void ShowMessage(QWidget* parent, const QString& prompt) = 0;
};

// The system clipboard and a real message box.
EditServices& SystemEditServices();

}  // namespace kiven3::platform
