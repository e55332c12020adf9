#pragma once
// The desktop of the window's tests: records every dialog, message and request instead of showing
// it, and answers from its fields, so that no test blocks on a modal box.

#include <QPrinter>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/desktop.h"

namespace cuivrelle {

// Records every call; answers from the fields below.
class RecordingDesktop : public Desktop {
public:
    struct Message {
        QString kind;  // "information", "warning" or "error"
        QString title;
        QString text;
    };
    struct SaveRequest {
        QString suggested_name;
        QString filter;
        QString default_suffix;
    };

    void information(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"information", title, text});
    }
    void warning(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"warning", title, text});
    }
    void error(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"error", title, text});
    }
    QString save_file_name(QWidget*, const QString& suggested_name, const QString& filter,
                           const QString& default_suffix) override {
        save_requests.push_back({suggested_name, filter, default_suffix});
        return save_answer;
    }
    QString open_file_name(QWidget*, const QString& title, const QString& filter) override {
        open_requests.push_back({title, filter});
        return open_answer;
    }
    bool confirm(QWidget*, const QString& title, const QString& text) override {
        confirmations.push_back({"confirm", title, text});
        return confirm_answer;
    }
    int choose(QWidget*, const QString& title, const QString& text, const QStringList& choices) override {
        choices_asked.push_back({title, text, choices});
        return choose_answer;
    }
    std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label,
                                    const QString& initial) override {
        texts_asked.push_back({title, label, initial});
        return text_answer;
    }
    bool open_folder(const QString& path) override {
        opened_folders.push_back(path);
        return folder_answer;
    }
    bool open_url(const QUrl& url) override {
        opened_urls.push_back(url);
        return url_answer;
    }

    // The printing goes to a PDF file instead of a printer: print_answer is that file, and an
    // empty answer cancels the dialog. The preview paints into preview_answer, or nothing.
    bool print_setup(QWidget*, QPrinter& printer) override {
        ++print_requests;
        if (print_answer.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(print_answer);
        return true;
    }
    void print_preview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        ++preview_requests;
        if (preview_answer.isEmpty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(preview_answer);
        paint(printer);
    }

    struct OpenRequest {
        QString title;
        QString filter;
    };

    std::vector<Message> messages;
    std::vector<Message> confirmations;
    struct Choice {
        QString title;
        QString text;
        QStringList choices;
    };
    std::vector<Choice> choices_asked;
    int choose_answer = 0;  // the index answered, -1 to cancel
    struct TextQuestion {
        QString title;
        QString label;
        QString initial;
    };
    std::vector<TextQuestion> texts_asked;
    std::optional<QString> text_answer;  // none: cancelled
    std::vector<OpenRequest> open_requests;
    QString open_answer;
    bool confirm_answer = true;
    std::vector<SaveRequest> save_requests;
    std::vector<QString> opened_folders;
    std::vector<QUrl> opened_urls;
    QString save_answer;
    bool folder_answer = true;
    bool url_answer = true;
    int print_requests = 0;
    QString print_answer;
    int preview_requests = 0;
    QString preview_answer;
};

}  // namespace cuivrelle
