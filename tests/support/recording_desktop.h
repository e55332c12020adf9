#pragma once
// The desktop of the window's tests: records every dialog, message and request instead of showing
// it, and answers from its fields, so that no test blocks on a modal box.

#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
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
    QString open_folder_name(QWidget*, const QString& title) override {
        open_requests.push_back({title, QString()});
        return open_folder_answer;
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
        // The paper the cook chose in the dialog, when a test chooses one.
        if (print_page_size) printer.setPageSize(*print_page_size);
        return true;
    }
    void print_preview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        ++preview_requests;
        if (preview_answer.isEmpty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(preview_answer);
        paint(printer);
    }

    void beep() override { ++beeps; }
    void notify(const QString& title, const QString& text) override {
        notifications.push_back({"notification", title, text});
    }
    // Hands out cookies 1, 2, 3... while inhibition_answer holds; without it, as a session with no
    // screen saver service, none.
    std::optional<quint32> inhibit_screen_saver(const QString& reason) override {
        inhibitions.push_back(reason);
        if (!inhibition_answer) return std::nullopt;
        const quint32 cookie = next_cookie++;
        held_cookies.push_back(cookie);
        return cookie;
    }
    void release_screen_saver(quint32 cookie) override {
        released_cookies.push_back(cookie);
        std::erase(held_cookies, cookie);
    }

    // Records every progress and each step it is told; cancels once `cancel_progress_at` steps
    // are done (never when negative).
    struct ProgressRecord {
        QString title;
        QString text;
        long long total = 0;
        std::vector<long long> steps;
        bool ended = false;
    };
    std::unique_ptr<Progress> start_progress(QWidget*, const QString& title, const QString& text,
                                             long long total) override {
        progresses.push_back({title, text, total, {}, false});
        return std::make_unique<RecordedProgress>(*this, progresses.size() - 1);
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
    QString open_folder_answer;
    bool confirm_answer = true;
    std::vector<SaveRequest> save_requests;
    std::vector<QString> opened_folders;
    std::vector<QUrl> opened_urls;
    QString save_answer;
    bool folder_answer = true;
    bool url_answer = true;
    int print_requests = 0;
    QString print_answer;
    std::optional<QPageSize> print_page_size;  // none: the printer's own paper
    int preview_requests = 0;
    QString preview_answer;
    int beeps = 0;
    std::vector<Message> notifications;  // kind "notification"
    std::vector<QString> inhibitions;    // the reasons given
    bool inhibition_answer = true;
    quint32 next_cookie = 1;
    std::vector<quint32> held_cookies;  // given and not yet released
    std::vector<quint32> released_cookies;
    std::vector<ProgressRecord> progresses;
    long long cancel_progress_at = -1;

private:
    class RecordedProgress : public Progress {
    public:
        RecordedProgress(RecordingDesktop& desktop, std::size_t index) : desktop_(desktop), index_(index) {}
        ~RecordedProgress() override { desktop_.progresses[index_].ended = true; }
        bool advance(long long done) override {
            desktop_.progresses[index_].steps.push_back(done);
            return desktop_.cancel_progress_at < 0 || done < desktop_.cancel_progress_at;
        }

    private:
        RecordingDesktop& desktop_;
        std::size_t index_;
    };
};

}  // namespace cuivrelle
