// Every engine a search can name: the built-in ones, then the user's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"
#include "search/user_engines.h"

namespace kiven3 {

struct CatalogueEntry {
  std::string_view name;
  std::string_view encoding;              // "utf-8", "euc-jp", ...
  const EngineEntry* built_in = nullptr;  // one of the two is set
  const UserEngine* user = nullptr;
};

class EngineCatalogue {
 public:
  explicit EngineCatalogue(UserEngines user);
  // The entries point into the engines, which a move keeps in place.
  EngineCatalogue(const EngineCatalogue&) = delete;
  EngineCatalogue& operator=(const EngineCatalogue&) = delete;
  EngineCatalogue(EngineCatalogue&&) = default;
  EngineCatalogue& operator=(EngineCatalogue&&) = default;
  // The engines file's place, read now.
  static EngineCatalogue FromFile(const std::filesystem::path& file);

  // The built-in engines in their table's order, then the file's.
  const std::vector<CatalogueEntry>& Entries() const { return entries_; }
  const CatalogueEntry* Find(std::string_view name) const;
  const std::vector<EngineFileError>& Errors() const { return user_.errors; }
  // The engines file's name as its errors give it; empty without one.
  const std::string& File() const { return user_.file; }
  // The errors that may be why no engine of that name was found: those of
  // an engine of the name, and those that leave out engines whose names
  // cannot be told (the whole file, say). Others concern other engines.
  std::vector<EngineFileError> ErrorsFor(std::string_view name) const;

  SearchAddress Search(const CatalogueEntry& entry, std::u16string_view first,
                       std::u16string_view second, std::u16string_view third) const;
  // A search's address in parts, for a query too long to build whole: the
  // address before the encoded query and after it, and the query's
  // encoding. Pieces of a query that end between characters encode to the
  // whole's encoding.
  std::string AddressBeforeQuery(const CatalogueEntry& entry) const;
  std::string AddressAfterQuery(const CatalogueEntry& entry) const;
  std::string EncodeQuery(const CatalogueEntry& entry, std::u16string_view query) const;

 private:
  UserEngines user_;
  std::vector<CatalogueEntry> entries_;
};

}  // namespace kiven3
