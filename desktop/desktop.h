#pragma once
// The dialogs and the desktop behind one small interface, so that tests record them instead of
// blocking on a modal box. The window owns one and lends it to its parts; the program uses
// SystemDesktop.

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace cuivrelle {

// How far a long task of the event thread has gone (an import of many recipes), shown while it
// runs; the window keeps answering meanwhile. Ends its display when it goes.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` steps of the total are behind; lets the window handle its events. False once the cook
    // cancelled: the task then stops and undoes what it did.
    virtual bool advance(long long done) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // The chosen path, or an empty text when the user cancels.
    virtual QString save_file_name(QWidget* parent, const QString& suggested_name, const QString& filter,
                                   const QString& default_suffix) = 0;
    // The chosen existing file, or an empty text when the user cancels.
    virtual QString open_file_name(QWidget* parent, const QString& title, const QString& filter) = 0;
    // The chosen existing folder, or an empty text when the user cancels.
    virtual QString open_folder_name(QWidget* parent, const QString& title) = 0;
    // A yes/no question; true only for yes.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question answered by one of `choices` (verbs, the first the default) or cancelled: the
    // index of the chosen one, or -1 for "Annuler" and a closed box.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& choices) = 0;
    // A question about a step that loses something (a delete): a warning box answered by `verb`
    // or "Annuler", which is the default. True only for `verb`.
    virtual bool confirm_destructive(QWidget* parent, const QString& title, const QString& text,
                                     const QString& verb) {
        return choose(parent, title, text, {verb}) == 0;
    }
    // A line of text asked for, starting from `initial`: what the cook typed, or none when cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial) = 0;
    // Shows a folder in the file manager; false when the desktop refuses.
    virtual bool open_folder(const QString& path) = 0;
    // Opens an address (or a local path) in the web browser; false when the desktop refuses.
    virtual bool open_url(const QUrl& url) = 0;
    // The print dialog, which sets up the printer; false when the user cancels.
    virtual bool print_setup(QWidget* parent, QPrinter& printer) = 0;
    // The print preview of what `paint` draws on the printer, which may print from there.
    virtual void print_preview(QWidget* parent, QPrinter& printer,
                               const std::function<void(QPrinter&)>& paint) = 0;
    // A short sound that calls the cook (the display's bell); silent where there is none.
    virtual void beep() = 0;
    // A desktop notification (the freedesktop notification service on D-Bus); nothing happens, and
    // nothing fails, when the session has no such service.
    virtual void notify(const QString& title, const QString& text) = 0;
    // Keeps the screen from blanking or locking (the freedesktop screen saver inhibition on D-Bus)
    // until released: the cookie to release it with, or none when the session has no such service.
    virtual std::optional<quint32> inhibit_screen_saver(const QString& reason) = 0;
    virtual void release_screen_saver(quint32 cookie) = 0;
    // A task of `total` steps starts (0: a number not known, shown as busy): its progress over
    // `parent`, with an "Annuler" button, shown only when the task lasts.
    virtual std::unique_ptr<Progress> start_progress(QWidget* parent, const QString& title,
                                                     const QString& text, long long total) = 0;
};

class SystemDesktop : public Desktop {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    QString save_file_name(QWidget* parent, const QString& suggested_name, const QString& filter,
                           const QString& default_suffix) override;
    QString open_file_name(QWidget* parent, const QString& title, const QString& filter) override;
    QString open_folder_name(QWidget* parent, const QString& title) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text) override;
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& choices) override;
    bool confirm_destructive(QWidget* parent, const QString& title, const QString& text,
                             const QString& verb) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial) override;
    bool open_folder(const QString& path) override;
    bool open_url(const QUrl& url) override;
    bool print_setup(QWidget* parent, QPrinter& printer) override;
    void print_preview(QWidget* parent, QPrinter& printer,
                       const std::function<void(QPrinter&)>& paint) override;
    void beep() override;
    void notify(const QString& title, const QString& text) override;
    std::optional<quint32> inhibit_screen_saver(const QString& reason) override;
    void release_screen_saver(quint32 cookie) override;
    std::unique_ptr<Progress> start_progress(QWidget* parent, const QString& title, const QString& text,
                                             long long total) override;
};

}  // namespace cuivrelle
