#pragma once
// The backups write through the program's one writer (files/atomic_file.h): the automatic copies,
// the archive, the restored store and the restore's photo folder are temporary files and folders
// beside their final place, with the program's temporary names, synced and renamed into place, so
// that a crash, a full disk or a killed program never leaves half a file under a name the program
// reads, and the start removes what a stopped run left.

#include "files/atomic_file.h"

namespace cuivrelle {

// A failed step of a backup, an archive or a restore; what() is the French message for the user.
// The writer's own failures are of the same type.
using BackupError = FileWriteError;

}  // namespace cuivrelle
