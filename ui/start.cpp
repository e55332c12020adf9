#include "ui/start.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <csignal>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "backup/backup_texts.h"
#include "backup/store_copy.h"
#include "desktop/desktop.h"
#include "files/leftovers.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"
#include "ui/app.h"

namespace cuivrelle {

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool display_available() {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

namespace {

namespace fs = std::filesystem;

// Why the store cannot be used as it is, or nothing. An empty database is damage only when a good
// copy holds something: the store of a first start is empty too.
std::optional<std::string> store_damage(const StoreCheck& check, const fs::path& backups) {
    if (check.state == StoreState::Damaged) return check.cause;
    if (check.state == StoreState::Empty) {
        const std::optional<GoodCopy> copy = newest_good_copy(backups);
        if (copy && (copy->summary.own_recipes > 0 ||
                     std::any_of(copy->summary.table_rows.begin(), copy->summary.table_rows.end(),
                                 [](const auto& rows) { return rows.second > 0; }))) {
            return std::string("le fichier ne contient plus aucune recette");
        }
    }
    return std::nullopt;
}

enum class Rescue { Done, Declined, Failed };

// The offer of the start for a damaged store: the newest good copy in its place, or, without one,
// a new store; the damaged file is kept aside either way. Without a display nothing is asked.
Rescue rescue_damaged_store(Desktop& desktop, bool show_box, const fs::path& store, const fs::path& backups,
                            const std::string& cause, std::string& message) {
    const std::optional<GoodCopy> copy = newest_good_copy(backups);
    message = damaged_store_line(store, cause, copy);
    if (!show_box) return Rescue::Failed;
    const BackupStamp now = current_stamp();
    const fs::path aside = damaged_store_aside_name(store, now);
    const QString title = QStringLiteral("Cuivrelle");
    try {
        if (copy) {
            if (desktop.choose(nullptr, title,
                               QString::fromStdString(damaged_store_offer(store, cause, *copy, aside)),
                               {QStringLiteral("Restaurer la sauvegarde")}) != 0) {
                return Rescue::Declined;
            }
            replace_damaged_store(store, copy->copy.file, now);
        } else {
            if (desktop.choose(nullptr, title,
                               QString::fromStdString(damaged_store_without_copy(store, cause, aside)),
                               {QStringLiteral("Repartir d'une base neuve")}) != 0) {
                return Rescue::Declined;
            }
            set_damaged_store_aside(store, now);
        }
    } catch (const std::exception& e) {
        message += " ; " + std::string(e.what());
        return Rescue::Failed;
    }
    return Rescue::Done;
}

}  // namespace

std::unique_ptr<App> open_main_window(Desktop& desktop, bool show_box, std::FILE* err) {
    const fs::path store = appdata_dir_path() / STORE_FILE_NAME;
    const fs::path backups = store.parent_path() / BACKUPS_FOLDER_NAME;
    std::string message;
    bool box = show_box;  // a refused offer needs no second box
    for (int attempt = 0; attempt < 2 && message.empty(); ++attempt) {
        // 1. A damaged store is found before anything writes to it.
        const StoreCheck check = check_store_file(store, CheckDepth::Quick);
        std::optional<std::string> damage = store_damage(check, backups);
        // 2. The day's copy, before the first write of the session: the store's own opening
        // (migration, synchronisation) writes as soon as it has something to change. A store that
        // another program holds is not waited on twice: the copy is skipped, and said.
        BackupResult backup;
        if (!damage) {
            backup = check.state == StoreState::Busy ? skipped_session_backup(backups, current_stamp())
                                                     : take_session_backup(store, backups, current_stamp());
            if (backup.status == BackupResult::Status::StoreDamaged) damage = backup.message;
        }
        try {
            if (!damage) {
                std::unique_ptr<App> app = std::make_unique<App>();
                // What a stopped run left (temporary files of exports, photos, archives) goes, and the
                // folders of this run's writes are noted for the next start.
                clean_up_at_start(store.parent_path(), app->program_folders().user_photos_dir, backups);
                if (backup.status == BackupResult::Status::Failed ||
                    backup.status == BackupResult::Status::Busy) {
                    // Said once, and the program goes on.
                    std::fprintf(err, "Cuivrelle : %s\n", backup.message.c_str());
                    std::fflush(err);
                    app->show_notice(QString::fromStdString(backup.message));
                }
                return app;
            }
        } catch (const StoreError& e) {
            message = e.what();
            // 3. A store that its opening cannot read: the full check tells whether it is damaged
            // (not for a lock: the store is then held, not damaged, and the start ends at once).
            if (attempt == 0 && e.kind() != StoreCause::Locked) {
                const StoreCheck check = check_store_file(store, CheckDepth::Full);
                if (check.state == StoreState::Damaged) {
                    damage = check.cause;
                    message.clear();
                }
            }
        } catch (const std::exception& e) {
            message = "Cuivrelle n'a pas pu démarrer : " + failure_text(e);
        }
        if (damage && message.empty()) {
            const Rescue rescue = rescue_damaged_store(desktop, show_box, store, backups, *damage, message);
            if (rescue == Rescue::Done) {
                message.clear();
                continue;
            }
            if (rescue == Rescue::Declined) box = false;
        }
    }
    if (message.empty()) message = "Cuivrelle n'a pas pu démarrer : la base de recettes reste endommagée";
    std::fprintf(err, "Cuivrelle : %s\n", message.c_str());
    std::fflush(err);
    if (box) desktop.error(nullptr, QStringLiteral("Cuivrelle"), QString::fromStdString(message));
    return nullptr;
}

int run_program() {
    SystemDesktop desktop;
    const std::unique_ptr<App> app = open_main_window(desktop, display_available(), stderr);
    if (!app) return 1;
    app->show();
    return QApplication::exec();
}

}  // namespace cuivrelle
