/*
 * Builds the ordered list of browser commands for an address and starts the first that will run.
 * browser_commands only computes the list, while start_browser reads the environment and launches.
 */
#include "photos/browser_launch.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace cuivrelle {

QList<BrowserCommand> browser_commands(const QString& address, const QString& browser_variable) {
    QList<BrowserCommand> commands;
    for (const QString& entry : browser_variable.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Words split as a shell would quote them, but no shell ever runs: the address stays one
        // argument whatever it holds.
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty()) continue;
        BrowserCommand command{words.takeFirst(), {}};
        bool placed = false;
        for (QString& word : words) {
            // Only the arguments are searched, the program being taken out already. For "a
            // --tab=%s:b" and an address U, this gives a with --tab=U, then b with U added at the
            // end.
            if (word.contains(QLatin1String("%s"))) {
                word.replace(QLatin1String("%s"), address);
                placed = true;
            }
            command.arguments << word;
        }
        if (!placed) command.arguments << address;
        commands << command;
    }
    commands << BrowserCommand{QStringLiteral("x-www-browser"), {address}};
    commands << BrowserCommand{QStringLiteral("sensible-browser"), {address}};
    return commands;
}

bool start_browser(const QString& address) {
    const QString variable = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BROWSER"));
    for (const BrowserCommand& command : browser_commands(address, variable)) {
        // True means that the process started, not that it showed the page.
        if (QProcess::startDetached(command.program, command.arguments)) return true;
    }
    return false;
}

}  // namespace cuivrelle
