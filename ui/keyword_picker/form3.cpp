#include "ui/keyword_picker/form3.h"

namespace kiven3::ui {

Form3::Form3(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Form3")); }

}  // namespace kiven3::ui
