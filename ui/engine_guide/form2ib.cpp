/*
 * An empty widget whose only setting is its object name, Form2ib.
 */
#include "ui/engine_guide/form2ib.h"

namespace kiven3::ui {

Form2ib::Form2ib(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Form2ib")); }

}  // namespace kiven3::ui
