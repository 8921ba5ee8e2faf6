// kiven3-url's side of the user's engines: choosing an engine by name among
// the built-in and the user's, and the list the engines command prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/engine_catalogue.h"

namespace kiven3::cli {

// The engine a search names, or the engines file's errors that may be why
// there is none (empty when the name is simply unknown).
struct EngineChoice {
  const CatalogueEntry* entry = nullptr;
  std::vector<std::string> file_errors;  // "FILE:LINE: MESSAGE"
};

EngineChoice ChooseEngine(const EngineCatalogue& catalogue, std::string_view name);

// One line per engine, its fields separated by tabs (a name may hold
// blanks): the name, the encoding, and "built-in" or FILE:LINE.
std::string EnginesListing(const EngineCatalogue& catalogue, std::string_view file);

// The text for "use ..." in an unknown engine's message: every name.
std::string EngineNames(const EngineCatalogue& catalogue);

}  // namespace kiven3::cli
