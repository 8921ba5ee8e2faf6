/*
 * Gathers the built-in engine table and the user's engines into one list of entries looked up by
 * name, each entry pointing at exactly one of the two sources. Search and the three query-part
 * methods dispatch on which pointer is set, to the built-in functions or to the user-engine ones,
 * so callers never branch on where an engine came from. The errors from reading the user's file
 * are kept alongside and can be filtered by engine name.
 */
#include "search/engine_catalogue.h"

#include <utility>

namespace kiven3 {

// user_ is filled before the loops, so the user entries point into the member's engines and not
// into the parameter.
EngineCatalogue::EngineCatalogue(UserEngines user) : user_(std::move(user)) {
  for (const EngineEntry& entry : EngineTable()) {
    entries_.push_back({entry.name, EncodingNameOf(entry.encoder), &entry, nullptr});
  }
  for (const UserEngine& engine : user_.engines) {
    entries_.push_back({engine.name, EncodingName(engine.encoding), nullptr, &engine});
  }
}

EngineCatalogue EngineCatalogue::FromFile(const std::filesystem::path& file) {
  return EngineCatalogue(ReadUserEngines(file));
}

// The first match wins, and built-in entries come first, so a user engine named like a built-in
// one is never found.
const CatalogueEntry* EngineCatalogue::Find(std::string_view name) const {
  for (const CatalogueEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<EngineFileError> EngineCatalogue::ErrorsFor(std::string_view name) const {
  std::vector<EngineFileError> errors;
  for (const EngineFileError& error : user_.errors) {
    if (error.leaves_out_unnamed || error.engine == name) errors.push_back(error);
  }
  return errors;
}

SearchAddress EngineCatalogue::Search(const CatalogueEntry& entry, std::u16string_view first,
                                      std::u16string_view second, std::u16string_view third) const {
  if (entry.built_in != nullptr) {
    return BuildSearchAddress(entry.built_in->engine, first, second, third);
  }
  return BuildUserSearchAddress(*entry.user, first, second, third);
}

std::string EngineCatalogue::AddressBeforeQuery(const CatalogueEntry& entry) const {
  if (entry.built_in != nullptr) return kiven3::AddressBeforeQuery(*entry.built_in);
  return std::string(kiven3::AddressBeforeQuery(*entry.user));
}

std::string EngineCatalogue::AddressAfterQuery(const CatalogueEntry& entry) const {
  if (entry.built_in != nullptr) return std::string(entry.built_in->after_query);
  return std::string(kiven3::AddressAfterQuery(*entry.user));
}

std::string EngineCatalogue::EncodeQuery(const CatalogueEntry& entry,
                                         std::u16string_view query) const {
  if (entry.built_in != nullptr) return entry.built_in->encoder(query);
  return kiven3::EncodeQuery(*entry.user, query);
}

}  // namespace kiven3
