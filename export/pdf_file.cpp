#include "export/pdf_file.h"

#include <QFile>
#include <QFileInfo>

#include "export/export_leftovers.h"
#include "export/pdf_writer.h"
#include "files/atomic_file.h"

namespace cuivrelle {

namespace {

std::filesystem::path local_path(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void write_basic_pdf(const QString& path, std::string_view text) {
    write_pdf_pages(path, layout_pages(text));
}

void write_pdf_pages(const QString& path, const std::vector<LaidOutPage>& pages) {
    const std::string bytes = build_pdf(pages);
    const QFileInfo target(path);

    // Earlier versions put their temporary files beside the link and beside the file it points to;
    // the file helper cleans its own.
    remove_export_leftovers(local_path(target.absolutePath()));
    if (target.isSymLink()) {
        const QFileInfo resolved(target.canonicalFilePath());
        if (!resolved.filePath().isEmpty() && resolved.absolutePath() != target.absolutePath()) {
            remove_export_leftovers(local_path(resolved.absolutePath()));
        }
    }
    try {
        write_file_atomically(local_path(path), bytes);
    } catch (const FileWriteError& e) {
        throw PdfError(e.what());
    }
}

}  // namespace cuivrelle
