// What a control or menu item of the main window does when used, as data:
// the layout rows name it, and MainWindow::Perform turns it into one call.
#pragma once

#include <string_view>

#include "search/search_engine.h"

namespace kiven3::ui {

enum class Verb {
  None,               // a control that does nothing when used
  SearchWith,         // search with `engine`
  AppendFragment,     // append `fragment` to the address line
  OpenAddressLine,    // open the address line's text
  ClearAddressLine,   // empty the address line
  OpenKeywordPicker,  // show the keyword picker
  OpenEngineGuide,    // show the engine guide
  Exit,               // empty the address line, close the window, end the program
  ExitAll,            // close every window and end the program at once
  Cut,
  Copy,
  Paste,
  OpenHelp,  // open the help page; the last verb
};

struct Action {
  Verb verb = Verb::None;
  SearchEngine engine = SearchEngine::Google;  // SearchWith only
  std::string_view fragment{};                 // AppendFragment only; UTF-8
};

}  // namespace kiven3::ui
