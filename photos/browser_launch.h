#pragma once
// Starts the user's web browser on an address directly, never through a shell: each command of
// $BROWSER (a colon-separated list, "%s" standing for the address), then x-www-browser, then
// sensible-browser, with the address as one argument.

#include <QString>
#include <QStringList>

namespace cuivrelle {

struct BrowserCommand {
    QString program;
    QStringList arguments;
    bool operator==(const BrowserCommand&) const = default;
};

// The commands tried, in order, for an address and a value of $BROWSER (possibly empty).
QList<BrowserCommand> browser_commands(const QString& address, const QString& browser_variable);

// Tries them in turn; true as soon as one starts.
bool start_browser(const QString& address);

}  // namespace cuivrelle
