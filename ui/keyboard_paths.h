#pragma once
// The keyboard paths through the window: Down or Enter in the search field goes on to the results,
// Tab and Shift+Tab leave the text panes, Ctrl+Q quits, Ctrl+F goes back to the search field with
// its text selected, Ctrl+E exports the current recipe as PDF.

#include <QObject>

namespace cuivrelle {

class App;

class KeyboardPaths : public QObject {
    Q_OBJECT

public:
    // Installs itself on the window's widgets; the window owns it.
    explicit KeyboardPaths(App& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    QObject* search_field_;
};

}  // namespace cuivrelle
