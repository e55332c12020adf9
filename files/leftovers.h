#pragma once
// The temporary files that a stopped run (killed, crashed, a power cut) leaves behind, and their
// removal: by every later write into the same folder, and by the start for every folder the
// program wrote into. The program only ever removes files it made: names it gives its temporary
// files, plain files of the current user with no other link, untouched for a few minutes.
//
// A write may land in any folder the cook chose. So that the start finds those too, each
// AtomicFile notes its folder in a journal in the data folder (once per folder); the start reads
// it, cleans each folder and keeps only the folders where a younger temporary file remains.

#include <chrono>
#include <filesystem>
#include <string_view>

#include "files/atomic_file.h"

namespace cuivrelle {

// The journal's name in the data folder: the folders noted, each an absolute path ended by NUL.
inline constexpr const char* TEMPORARIES_JOURNAL_NAME = "dossiers_temporaires";

// Removes from `folder` the program's temporary files (is_temporary_name) untouched for at least
// `age`: plain files of the current user, with one link, and the program's temporary folders
// (is_temporary_folder_name) of the current user with what they hold. Other folders, links, other
// users' files and other names are left alone, and so is a folder that cannot be read. True when temporary
// files younger than `age` remain there (writes that may still be running).
bool remove_leftover_temporaries(const std::filesystem::path& folder,
                                 std::chrono::seconds age = TEMPORARY_AGE);

// The names that earlier versions gave a photo being installed: "." + slug + ".png" (".gif",
// ".jpg", ".jpeg") + "." + 6 letters or digits.
bool is_earlier_photo_temporary_name(std::string_view name);

// Removes the earlier versions' photo temporaries of the photo folder, on the same conditions as
// remove_leftover_temporaries and only when they are empty or begin as a PNG, GIF or JPEG does.
void remove_earlier_photo_temporaries(const std::filesystem::path& folder,
                                      std::chrono::seconds age = TEMPORARY_AGE);

// From now on every AtomicFile notes the folder of its temporary file in `journal`; an empty path
// stops it (the default: tests and tools note nothing unless they ask).
void note_temporaries_in(const std::filesystem::path& journal);

// Notes `folder` in the journal, when there is one and it does not hold the folder yet. A journal
// that cannot be written is passed over: it only helps a later start.
void note_temporary_folder(const std::filesystem::path& folder);

// The start's clean-up, once the data folder exists: removes the leftovers of stopped runs from
// the data folder, the folder of the automatic copies, the photo folder (the earlier versions'
// names too) and every folder of the journal, keeps in the journal only the folders that still
// hold younger temporary files, and makes every later write note its folder there.
void clean_up_at_start(const std::filesystem::path& data_folder, const std::filesystem::path& photo_folder,
                       const std::filesystem::path& backups_folder = {});

}  // namespace cuivrelle
