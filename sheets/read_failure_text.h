#pragma once
// The message that the three panes show when the recipe file cannot be read during a search.

#include <exception>
#include <filesystem>
#include <string>

namespace cuivrelle {

// The cause of a failed read in French, from the program's one table (failure_text): SQLite's
// result code where there is one, never the library's own English words.
std::string read_failure_cause(const std::exception& failure);

// What happened, the file's path, the cause, and that the search is tried again at the next key.
std::string store_read_failure_text(const std::filesystem::path& db_path, const std::exception& failure);

}  // namespace cuivrelle
