// The printing of the current recipe: the pages of the PDF export, on paper.
#include <QPrinter>

#include "export/page_layout.h"
#include "export/print_pages.h"
#include "ui/app.h"

namespace cuivrelle {

namespace {

const QString PRINT_TITLE = QStringLiteral("Impression");

bool has_recipe(App& app) {
    if (app.current) return true;
    app.desktop().warning(&app, PRINT_TITLE, QStringLiteral("Choisis d'abord une recette."));
    return false;
}

// The same text and the same pages as the PDF export of the recipe.
void print_current(App& app, QPrinter& printer) {
    const PrintOutcome outcome = print_pages(printer, layout_pages(app.export_text_for_current()));
    // A job that the user or the printing system cancelled needs no word.
    if (outcome.result != PrintOutcome::Result::failed) return;
    app.desktop().error(&app, PRINT_TITLE,
                        QStringLiteral("Impossible d'imprimer la recette : ") + outcome.description);
}

}  // namespace

void App::print_recipe() {
    if (!has_recipe(*this)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(current->title));
    if (!desktop().print_setup(this, printer)) return;
    print_current(*this, printer);
}

void App::preview_recipe() {
    if (!has_recipe(*this)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(current->title));
    desktop().print_preview(this, printer, [this](QPrinter& target) { print_current(*this, target); });
}

}  // namespace cuivrelle
