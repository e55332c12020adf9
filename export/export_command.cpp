// The export command: the current recipe as a simple PDF.
#include "export/export_text.h"
#include "export/pdf_file.h"
#include "export/pdf_writer.h"
#include "ui/app.h"

namespace cuivrelle {

// With the scaling the sheets were rendered with, so the file holds what they show.
std::string App::export_text_for_current() const { return build_export_text(*current, shown_scaling); }

void App::export_pdf_simple() {
    if (!current) {
        desktop().warning(this, QStringLiteral("Export"), QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const QString suggested = QString::fromStdString(suggested_pdf_name(current->title));
    const QString path = desktop().save_file_name(this, suggested, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    try {
        write_basic_pdf(path, export_text_for_current());
    } catch (const std::exception& e) {
        desktop().error(this, QStringLiteral("Export PDF"),
                        QStringLiteral("Impossible de générer le PDF : ") + QString::fromUtf8(e.what()));
        return;
    }
    desktop().information(this, QStringLiteral("Export PDF"), QStringLiteral("PDF généré :\n") + path);
}

}  // namespace cuivrelle
