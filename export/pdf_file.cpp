#include "export/pdf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "export/export_leftovers.h"
#include "export/pdf_writer.h"

namespace cuivrelle {

namespace {

[[noreturn]] void fail(const QString& path, const QString& what, const QString& cause) {
    const QString message = QStringLiteral("le fichier « ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(" » ") + what + QStringLiteral(" : ") + cause;
    throw PdfError(message.toStdString());
}

// The usual reasons why the file cannot even be started, in French; the system's words otherwise.
QString open_failure_cause(const QFileInfo& target, const QString& system_text) {
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists()) return QStringLiteral("le dossier n'existe pas");
    if (!folder.isDir()) return QStringLiteral("son dossier n'est pas un dossier");
    if (target.isDir()) return QStringLiteral("ce nom est celui d'un dossier");
    if (target.exists() && !target.isWritable()) return QStringLiteral("le fichier est protégé en écriture");
    if (!folder.isWritable()) return QStringLiteral("le dossier est protégé en écriture");
    return system_text;
}

std::filesystem::path local_path(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// After the rename the new name lives in the folder; syncing the folder keeps it across a crash.
// The file itself is complete already, so a refusal here changes nothing for the user.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void write_basic_pdf(const QString& path, std::string_view text) {
    write_pdf_pages(path, layout_pages(text));
}

void write_pdf_pages(const QString& path, const std::vector<LaidOutPage>& pages) {
    const std::string bytes = build_pdf(pages);
    const QFileInfo target(path);

    // The temporary file lies beside the file that is finally replaced, which for a link is the
    // file it points to; an earlier version put its own beside the link.
    remove_export_leftovers(local_path(target.absolutePath()));
    if (target.isSymLink()) {
        const QFileInfo resolved(target.canonicalFilePath());
        if (!resolved.filePath().isEmpty() && resolved.absolutePath() != target.absolutePath()) {
            remove_export_leftovers(local_path(resolved.absolutePath()));
        }
    }

    QSaveFile file(path);
    // Without a temporary file there is no safe way to write: better fail than spoil the old file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(path, QStringLiteral("n'a pas pu être créé"), open_failure_cause(target, file.errorString()));
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const QString cause = file.errorString();
        file.cancelWriting();
        fail(path, QStringLiteral("n'a pas pu être écrit"), cause);
    }
    if (!file.commit()) fail(path, QStringLiteral("n'a pas pu être enregistré"), file.errorString());
    sync_folder(local_path(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath()));
}

}  // namespace cuivrelle
