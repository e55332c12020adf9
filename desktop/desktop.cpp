#include "desktop/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <vector>

namespace cuivrelle {

void SystemDesktop::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void SystemDesktop::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void SystemDesktop::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

QString SystemDesktop::save_file_name(QWidget* parent, const QString& suggested_name, const QString& filter,
                                      const QString& default_suffix) {
    // A dialog object rather than the static helper: only it takes a default suffix.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(default_suffix);
    dialog.selectFile(suggested_name);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString SystemDesktop::open_file_name(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool SystemDesktop::confirm(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

int SystemDesktop::choose(QWidget* parent, const QString& title, const QString& text,
                          const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices) buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    QAbstractButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    if (!buttons.empty()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(cancel);
    box.exec();
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        if (box.clickedButton() == buttons[k]) return static_cast<int>(k);
    }
    return -1;
}

std::optional<QString> SystemDesktop::ask_text(QWidget* parent, const QString& title, const QString& label,
                                               const QString& initial) {
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &accepted);
    if (!accepted) return std::nullopt;
    return text;
}

bool SystemDesktop::open_folder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemDesktop::open_url(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::print_setup(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SystemDesktop::print_preview(QWidget* parent, QPrinter& printer,
                                  const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

}  // namespace cuivrelle
