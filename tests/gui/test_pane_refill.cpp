// A pane given the text it shows already: it ends as a fresh fill would leave it, whatever the cook
// did to it in between (scrolled, moved the cursor, selected, typed).
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/text_pane.h"

namespace {

using cuivrelle::set_pane_text;

QString long_text(const char* word) {
    QString text;
    for (int k = 0; k < 400; ++k) text += QStringLiteral("%1 ligne %2\n").arg(QString::fromUtf8(word)).arg(k);
    return text;
}

// What a fresh fill of `text` leaves: the text, the cursor at the start with nothing selected, the
// view at the top, nothing to undo or redo and nothing modified.
void expect_fresh(QPlainTextEdit& pane, const QString& text) {
    EXPECT_EQ(pane.toPlainText(), text);
    EXPECT_EQ(pane.textCursor().position(), 0);
    EXPECT_FALSE(pane.textCursor().hasSelection());
    EXPECT_EQ(pane.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(pane.document()->isUndoAvailable());
    EXPECT_FALSE(pane.document()->isRedoAvailable());
    EXPECT_FALSE(pane.document()->isModified());
}

TEST(PaneRefill, TheSameTextAgainPutsThePaneBackAsAFreshFillWould) {
    QPlainTextEdit pane;
    pane.resize(300, 200);
    pane.show();
    const QString text = long_text("poulet");

    struct Case {
        const char* what;
        void (*use)(QPlainTextEdit&);
    };
    const Case cases[] = {
        {"nothing done", [](QPlainTextEdit&) {}},
        {"scrolled down",
         [](QPlainTextEdit& p) { p.verticalScrollBar()->setValue(p.verticalScrollBar()->maximum()); }},
        {"cursor moved and text selected",
         [](QPlainTextEdit& p) {
             QTextCursor cursor = p.textCursor();
             cursor.setPosition(50);
             cursor.setPosition(120, QTextCursor::KeepAnchor);
             p.setTextCursor(cursor);
         }},
        {"typed into", [](QPlainTextEdit& p) { QTest::keyClicks(&p, "xyz"); }},
        {"typed and undone",
         [](QPlainTextEdit& p) {
             QTest::keyClicks(&p, "x");
             p.undo();
         }},
        {"replaced by the program", [](QPlainTextEdit& p) { p.setPlainText(QStringLiteral("autre")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_pane_text(&pane, text);
        QApplication::processEvents();
        c.use(pane);
        QApplication::processEvents();
        set_pane_text(&pane, text);
        QApplication::processEvents();
        expect_fresh(pane, text);
    }

    // Another text replaces it.
    const QString other = long_text("pain");
    set_pane_text(&pane, other);
    expect_fresh(pane, other);
}

}  // namespace
