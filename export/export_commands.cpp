#include "export/export_commands.h"

#include <QPrinter>

#include "desktop/desktop.h"
#include "export/export_text.h"
#include "export/page_layout.h"
#include "export/pdf_file.h"
#include "export/pdf_writer.h"
#include "export/print_pages.h"
#include "recipes/store_error_text.h"
#include "sheets/selection.h"

namespace cuivrelle {

namespace {

const QString PRINT_TITLE = QStringLiteral("Impression");

}  // namespace

ExportCommands::ExportCommands(QWidget& window, Desktop& desktop, const Selection& selection, QObject* parent)
    : QObject(parent), window_(window), desktop_(desktop), selection_(selection) {}

// With the scaling the sheets were rendered with, so the file holds what they show.
std::string ExportCommands::export_text_for_current() const {
    return build_export_text(*selection_.current(), selection_.scaling());
}

void ExportCommands::export_pdf_simple() {
    const std::optional<Recipe>& current = selection_.current();
    if (!current) {
        desktop_.warning(&window_, QStringLiteral("Export"), QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const QString suggested = QString::fromStdString(suggested_pdf_name(current->title));
    const QString path =
        desktop_.save_file_name(&window_, suggested, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    try {
        write_basic_pdf(path, export_text_for_current());
    } catch (const PdfError& e) {
        // The file helper's French words: which file, which step, why.
        desktop_.error(&window_, QStringLiteral("Export PDF"),
                       QStringLiteral("Impossible de générer le PDF : ") + QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        desktop_.error(
            &window_, QStringLiteral("Export PDF"),
            QStringLiteral("Impossible de générer le PDF : ") + QString::fromStdString(failure_text(e)));
        return;
    }
    desktop_.information(&window_, QStringLiteral("Export PDF"), QStringLiteral("PDF généré :\n") + path);
}

bool ExportCommands::has_recipe(const QString& title) {
    if (selection_.current()) return true;
    desktop_.warning(&window_, title, QStringLiteral("Choisis d'abord une recette."));
    return false;
}

// The same text as the PDF export of the recipe, laid out for the printer's paper (on A4, the
// export's very pages).
void ExportCommands::print_current(QPrinter& printer) {
    const PrintOutcome outcome =
        print_pages(printer, layout_pages(export_text_for_current(), printer_page_format(printer)));
    // A job that the user or the printing system cancelled needs no word.
    if (outcome.result != PrintOutcome::Result::failed) return;
    desktop_.error(&window_, PRINT_TITLE,
                   QStringLiteral("Impossible d'imprimer la recette : ") + outcome.description);
}

void ExportCommands::print_recipe() {
    if (!has_recipe(PRINT_TITLE)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(selection_.current()->title));
    if (!desktop_.print_setup(&window_, printer)) return;
    print_current(printer);
}

void ExportCommands::preview_recipe() {
    if (!has_recipe(PRINT_TITLE)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(selection_.current()->title));
    desktop_.print_preview(&window_, printer, [this](QPrinter& target) { print_current(target); });
}

}  // namespace cuivrelle
