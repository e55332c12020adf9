#pragma once
// The keyboard paths through the window: Down or Enter in the search field goes on to the results,
// Tab and Shift+Tab leave the text panes, Ctrl+F goes back to the search field with its text
// selected; the window's keys of its menu entries (Ctrl+Q, Ctrl+E) win over the text fields' own.

#include <QList>
#include <QObject>

class QPlainTextEdit;
class QWidget;

namespace cuivrelle {

class SearchPanel;

class KeyboardPaths : public QObject {
    Q_OBJECT

public:
    // Installs itself on the panel's fields and on the panes, after the panel's own watching of its
    // fields; the window owns it and its keys act on the whole window.
    KeyboardPaths(QWidget& window, SearchPanel& panel, const QList<QPlainTextEdit*>& panes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchPanel& panel_;
    QObject* search_field_;
};

}  // namespace cuivrelle
