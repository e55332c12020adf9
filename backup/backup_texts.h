#pragma once
// The French words of the backups: what a copy or an archive holds, the offer of the start when
// the store is damaged, the restore's plan and its outcome, and the deleted recipe's undo.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backup/archive.h"
#include "backup/backup_names.h"
#include "backup/restore.h"
#include "backup/store_copy.h"

namespace cuivrelle {

// The words for `count` rows of a cook's table: "3 recettes de la liste de courses", "1 repas du menu
// de la semaine", "2 notes du carnet"; a table this text does not know by name: "4 lignes de la
// table « x »".
std::string table_rows_words(const std::string& table, std::size_t count);

// "3 recettes à toi, 2 recettes de la liste de courses et 5 repas du menu de la semaine"; the
// tables without rows are left out.
std::string holdings_words(std::size_t own_recipes,
                           const std::vector<std::pair<std::string, std::size_t>>& rows,
                           std::size_t photos = 0);

// The box of the start when the store is damaged and a good copy exists: what is wrong, the copy's
// date and what it holds, and the name the damaged file will be kept under.
std::string damaged_store_offer(const std::filesystem::path& store, const std::string& cause,
                                const GoodCopy& copy, const std::filesystem::path& aside);
// The same box when no good copy exists: the store can only be set aside for a new one.
std::string damaged_store_without_copy(const std::filesystem::path& store, const std::string& cause,
                                       const std::filesystem::path& aside);
// One line for standard error: the damage and, when there is one, the good copy.
std::string damaged_store_line(const std::filesystem::path& store, const std::string& cause,
                               const std::optional<GoodCopy>& copy);

// What restoring would change, in a few lines, for the confirmation.
std::string restore_plan_text(const RestoreSource& source, const RestorePlan& plan);
// What the restore did.
std::string restore_outcome_text(const RestoreOutcome& outcome);

// What an archive holds, after it is written.
std::string archive_written_text(const std::filesystem::path& file, const ArchiveManifest& manifest);

// "suggested file name" of an archive of now: "cuivrelle_sauvegarde_2024-05-17.zip".
std::string archive_file_name(const BackupStamp& now);

}  // namespace cuivrelle
