#pragma once
// The current recipe on paper and in a file: "Exporter la recette en PDF simple" (Ctrl+E, the
// panel's button), "Imprimer la recette…" (Ctrl+P) and "Aperçu avant impression…". The three
// lay out the same text, at the scaling the sheets show.

#include <QObject>
#include <string>

class QPrinter;
class QWidget;

namespace cuivrelle {

class Desktop;
class Selection;

class ExportCommands : public QObject {
    Q_OBJECT

public:
    // `selection` is what the window shows; it is read at every command and must outlive the
    // commands. Dialogs open over `window`.
    ExportCommands(QWidget& window, Desktop& desktop, const Selection& selection, QObject* parent = nullptr);

    void export_pdf_simple();
    void print_recipe();
    void preview_recipe();

    // The text that the export and the printing lay out for the current recipe (which must exist).
    std::string export_text_for_current() const;

private:
    bool has_recipe(const QString& title);
    void print_current(QPrinter& printer);

    QWidget& window_;
    Desktop& desktop_;
    const Selection& selection_;
};

}  // namespace cuivrelle
