/*
 * Serves the command line's needs around an EngineCatalogue: picking an entry by name along with
 * the file errors that may explain a miss, building the engines listing, and naming every engine
 * in a message.
 */
#include "cli/engines_command.h"

namespace kiven3::cli {

EngineChoice ChooseEngine(const EngineCatalogue& catalogue, std::string_view name) {
  EngineChoice choice;
  choice.entry = catalogue.Find(name);
  if (choice.entry == nullptr) {
    // Errors are gathered only on a miss, so a found engine always comes with an empty error list.
    for (const EngineFileError& error : catalogue.ErrorsFor(name)) {
      choice.file_errors.push_back(error.Text());
    }
  }
  return choice;
}

std::string EnginesListing(const EngineCatalogue& catalogue, std::string_view file) {
  std::string listing;
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    listing.append(entry.name).append("\t").append(entry.encoding).append("\t");
    if (entry.user != nullptr) {
      listing.append(file).append(":").append(std::to_string(entry.user->line));
    } else {
      listing.append("built-in");
    }
    listing.append("\n");
  }
  return listing;
}

std::string EngineNames(const EngineCatalogue& catalogue) {
  const std::vector<CatalogueEntry>& entries = catalogue.Entries();
  std::string names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) names += i + 1 == entries.size() ? " or " : ", ";
    names += entries[i].name;
  }
  return names;
}

}  // namespace kiven3::cli
