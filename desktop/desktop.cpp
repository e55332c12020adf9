#include "desktop/desktop.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <vector>

namespace cuivrelle {

namespace {

// A message whose text can be selected and copied: an address or a folder it names is the cook's
// to paste elsewhere.
void show_message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

}  // namespace

void SystemDesktop::information(QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, QMessageBox::Information, title, text);
}

void SystemDesktop::warning(QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, QMessageBox::Warning, title, text);
}

void SystemDesktop::error(QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, QMessageBox::Critical, title, text);
}

namespace {

// The folder each kind of file dialog last ended in, for this run only (the program keeps no
// settings): a command's next dialog opens there, and the first one in the home folder.
QHash<QString, QString>& last_folders() {
    static QHash<QString, QString> folders;
    return folders;
}

QString starting_folder(const QString& command) {
    const QString last = last_folders().value(command);
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

// The chosen file of an accepted dialog, its folder kept for the command's next dialog.
QString chosen_file(QFileDialog& dialog, const QString& command) {
    // Large enough for the name, size, kind and date columns of the detailed view.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(960, 620);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    last_folders().insert(command, QFileInfo(files.first()).absolutePath());
    return files.first();
}

}  // namespace

QString SystemDesktop::save_file_name(QWidget* parent, const QString& suggested_name, const QString& filter,
                                      const QString& default_suffix) {
    // A dialog object rather than the static helper: only it takes a default suffix.
    const QString command = QStringLiteral("save:") + filter + QLatin1Char(':') + default_suffix;
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(default_suffix);
    if (QFileInfo(suggested_name).isAbsolute()) {
        dialog.selectFile(suggested_name);
    } else {
        dialog.setDirectory(starting_folder(command));
        dialog.selectFile(suggested_name);
    }
    return chosen_file(dialog, command);
}

QString SystemDesktop::open_file_name(QWidget* parent, const QString& title, const QString& filter) {
    const QString command = QStringLiteral("open:") + title;
    QFileDialog dialog(parent, title, starting_folder(command), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen_file(dialog, command);
}

QString SystemDesktop::open_folder_name(QWidget* parent, const QString& title) {
    const QString command = QStringLiteral("folder:") + title;
    QFileDialog dialog(parent, title, starting_folder(command));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString folder = chosen_file(dialog, command);
    // The folder itself is what was chosen: the next dialog of this command opens on it.
    if (!folder.isEmpty()) last_folders().insert(command, folder);
    return folder;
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

bool SystemDesktop::confirm_destructive(QWidget* parent, const QString& title, const QString& text,
                                        const QString& verb) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* act = box.addButton(verb, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == act;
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
    // Large, and the page as wide as the view: its 12-point lines read without zooming in.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        dialog.resize(std::max(room.width() * 4 / 5, 800), std::max(room.height() * 9 / 10, 600));
    }
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    dialog.exec();
}

namespace {

const QString NOTIFICATIONS = QStringLiteral("org.freedesktop.Notifications");
const QString SCREEN_SAVER = QStringLiteral("org.freedesktop.ScreenSaver");

// The program's name as the desktop knows it (its desktop entry), else its plain name.
QString application_id() {
    const QString entry = QGuiApplication::desktopFileName();
    return entry.isEmpty() ? QCoreApplication::applicationName() : entry;
}

}  // namespace

void SystemDesktop::beep() {
    QApplication::beep();
}

void SystemDesktop::notify(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(NOTIFICATIONS, QStringLiteral("/org/freedesktop/Notifications"),
                                       NOTIFICATIONS, QStringLiteral("Notify"));
    // Critical urgency: the desktop keeps it on screen until the cook has seen it.
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
    hints.insert(QStringLiteral("desktop-entry"), application_id());
    call << QCoreApplication::applicationName() << quint32(0) << application_id() << title << text
         << QStringList() << hints << qint32(-1);
    // Sent without waiting for the answer: a missing or slow service never holds the window.
    bus.send(call);
}

std::optional<quint32> SystemDesktop::inhibit_screen_saver(const QString& reason) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    // The bus says at once whether the service is there; only then is the cookie waited for.
    QDBusConnectionInterface* names = bus.interface();
    if (names == nullptr || !names->isServiceRegistered(SCREEN_SAVER).value()) return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(SCREEN_SAVER, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       SCREEN_SAVER, QStringLiteral("Inhibit"));
    call << application_id() << reason;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    if (!ok) return std::nullopt;
    return cookie;
}

void SystemDesktop::release_screen_saver(quint32 cookie) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(SCREEN_SAVER, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       SCREEN_SAVER, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.send(call);
}

namespace {

// A window-modal progress dialog: the window repaints and moves, but takes no command until the
// task ends or is cancelled.
class DialogProgress : public Progress {
public:
    DialogProgress(QWidget* parent, const QString& title, const QString& text, long long total)
        : dialog_(text, QStringLiteral("Annuler"), 0, static_cast<int>(std::min<long long>(total, INT_MAX)),
                  parent),
          scale_(total > INT_MAX ? static_cast<double>(INT_MAX) / static_cast<double>(total) : 1.0) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(400);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }

    bool advance(long long done) override {
        // setValue shows the dialog once the task lasts.
        dialog_.setValue(static_cast<int>(static_cast<double>(done) * scale_));
        // Until then the window only repaints: a key or a click must not start another command in
        // the middle of this one (they wait). Once shown, the dialog takes the cook's input (its
        // "Annuler") while the window, blocked by it, takes none.
        QCoreApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
    double scale_;
};

}  // namespace

std::unique_ptr<Progress> SystemDesktop::start_progress(QWidget* parent, const QString& title,
                                                        const QString& text, long long total) {
    return std::make_unique<DialogProgress>(parent, title, text, total);
}

}  // namespace cuivrelle
