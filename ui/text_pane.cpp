#include "ui/text_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace cuivrelle {

namespace {

// What set_pane_text last wrote into a pane: the text it was given, and the document and its
// revision right after, so that any later change of the pane by other means is noticed.
constexpr const char* kShownSource = "cuivrelle_shown_source";
constexpr const char* kShownDocument = "cuivrelle_shown_document";
constexpr const char* kShownRevision = "cuivrelle_shown_revision";

bool is_paragraph_end(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
}

// The last boundary of `finder` in (low, high], or -1. Looks at each place in turn: moving to the
// previous boundary instead would scan back across a whole unbroken run for every part.
qsizetype last_boundary(QTextBoundaryFinder& finder, qsizetype low, qsizetype high) {
    for (qsizetype at = high; at > low; --at) {
        finder.setPosition(at);
        if (finder.isAtBoundary()) return at;
    }
    return -1;
}

// The first paragraphs of a new text, the ones a pane shows first, keep their shaped glyphs once they
// are laid out: without that, the pane lays a paragraph out (shaping its text to find where its lines
// break) and shapes it a second time to draw it. Bounded, so that a huge text keeps little more.
constexpr int kShapedBlocks = 200;
constexpr qsizetype kShapedCharacters = 20000;

void keep_shaped_glyphs(QTextDocument* document) {
    qsizetype characters = 0;
    int blocks = 0;
    for (QTextBlock block = document->begin();
         block.isValid() && blocks < kShapedBlocks && characters < kShapedCharacters;
         block = block.next(), ++blocks) {
        block.layout()->setCacheEnabled(true);
        characters += block.length();
    }
}

}  // namespace

QString pane_text(const QString& text, qsizetype limit, std::vector<qsizetype>* added) {
    if (limit < 2) limit = 2;
    // Most texts: every paragraph short, nothing to do.
    bool long_paragraph = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size() && !long_paragraph; ++i) {
        if (i == text.size() || is_paragraph_end(text[i])) {
            long_paragraph = i - start > limit;
            start = i + 1;
        }
    }
    if (!long_paragraph) return text;

    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    std::optional<QTextBoundaryFinder> characters;  // made only for a run without a line break
    QString out;
    out.reserve(text.size() + text.size() / limit + 1);
    qsizetype paragraph = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !is_paragraph_end(text[i])) continue;
        qsizetype from = paragraph;
        while (i - from > limit) {
            // Prefer a place where the line may break anyway, in the second half of the part.
            qsizetype cut = last_boundary(lines, from + limit / 2, from + limit);
            if (cut < 0) {
                if (!characters) characters.emplace(QTextBoundaryFinder::Grapheme, text);
                cut = last_boundary(*characters, from, from + limit);
            }
            if (cut < 0) {
                // One character of more than `limit` code units (a letter with endless marks):
                // cut it, though never inside a surrogate pair.
                cut = from + limit;
                if (text[cut - 1].isHighSurrogate()) --cut;
            }
            out += QStringView(text).mid(from, cut - from);
            if (added != nullptr) added->push_back(out.size());
            out += QLatin1Char('\n');
            from = cut;
        }
        out += QStringView(text).mid(from, (i < text.size() ? i + 1 : i) - from);
        paragraph = i + 1;
    }
    return out;
}

FieldText FieldText::paragraphs(const QString& text, qsizetype limit) {
    FieldText field;
    field.text_ = text;
    std::vector<qsizetype> added;
    field.shown_ = pane_text(text, limit, &added);
    field.marks_.reserve(added.size());
    for (const qsizetype at : added) field.marks_.emplace_back(at, 0);
    return field;
}

FieldText FieldText::line(const QString& text, qsizetype limit) {
    FieldText field;
    field.text_ = text;
    field.shown_ = list_line_text(text, limit);
    if (field.shown_.size() != text.size() || field.shown_ != text) {
        const qsizetype kept = field.shown_.size() - 1;  // before the "…"
        field.marks_.emplace_back(kept, text.size() - kept);
    }
    return field;
}

qsizetype FieldText::text_position(qsizetype shown_position) const {
    qsizetype position = shown_position;
    for (const auto& [at, stands_for] : marks_) {
        if (at >= shown_position) break;
        position += stands_for - 1;
    }
    return position;
}

QString FieldText::text_for(const QString& current) const {
    if (current == shown_) return text_;
    if (marks_.empty()) return current;
    const qsizetype limit = std::min(current.size(), shown_.size());
    qsizetype start = 0;
    while (start < limit && current[start] == shown_[start]) ++start;
    // Never between the two halves of a surrogate pair.
    if (start > 0 && start < shown_.size() && shown_[start - 1].isHighSurrogate()) --start;
    qsizetype end = 0;
    while (end < limit - start && current[current.size() - 1 - end] == shown_[shown_.size() - 1 - end]) ++end;
    if (end > 0 && end < shown_.size() && shown_[shown_.size() - end].isLowSurrogate()) --end;

    const qsizetype head = text_position(start);
    const qsizetype tail = text_position(shown_.size() - end);
    QString text;
    text.reserve(head + (current.size() - start - end) + (text_.size() - tail));
    text += QStringView(text_).left(head);
    text += QStringView(current).mid(start, current.size() - start - end);
    text += QStringView(text_).mid(tail);
    return text;
}

QString list_line_text(const QString& line, qsizetype limit) {
    if (line.size() <= limit) return line;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, QStringView(line).left(limit + 1));
    qsizetype cut = last_boundary(characters, 0, limit);
    if (cut < 0) {
        cut = limit;
        if (line[cut - 1].isHighSurrogate()) --cut;
    }
    return line.left(cut) + QChar(0x2026);
}

void set_pane_text(QPlainTextEdit* pane, const QString& text) {
    // A keystroke that keeps the same recipe first gives the same texts again: the pane is then put
    // back as setting its text would leave it (the cursor at the start, nothing selected, scrolled to
    // the top), without laying the text out anew (seconds for a row of many megabytes), and tells its
    // watchers that its text was set, as a fill does. Only when nothing changed the pane since it was
    // set; the comparison is with the text given, so a long text is not cut again to be compared.
    QTextDocument* document = pane->document();
    const QVariant before = pane->property(kShownSource);
    if (before.isValid() &&
        pane->property(kShownDocument).value<quintptr>() == reinterpret_cast<quintptr>(document) &&
        pane->property(kShownRevision).toInt() == document->revision() && !document->isUndoAvailable() &&
        !document->isRedoAvailable() && !document->isModified() && before.toString() == text) {
        pane->setTextCursor(QTextCursor(document));
        pane->horizontalScrollBar()->setValue(0);
        pane->verticalScrollBar()->setValue(0);
        emit pane->textChanged();
        return;
    }
    // The pane is emptied first, as setting its text begins by doing: the view goes back to the top,
    // its scroll bar measured on no text, which costs nothing. Without a signal of the pane: the fill
    // below is the one change its watchers see.
    {
        const QSignalBlocker quiet(pane);
        pane->clear();
    }
    // While the new text goes in, the signals of the pane's layout are held. Each would make a shown
    // pane lay out its last page again, to size its scroll bar: once when the whole new text is
    // selected to take the pane's character format, once more when the edit ends, and the first of
    // those layouts is thrown away by the second. They are given once, when the text is complete: the
    // scroll bar measured, and the pane repainted whole, as the end of the edit asks.
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    {
        const QSignalBlocker hold(layout);
        pane->setPlainText(pane_text(text));
        keep_shaped_glyphs(pane->document());
    }
    emit layout->documentSizeChanged(layout->documentSize());
    emit layout->update(QRectF(0., -pane->document()->documentMargin(), 1000000000., 1000000000.));
    pane->setProperty(kShownSource, text);
    pane->setProperty(kShownDocument, QVariant::fromValue(reinterpret_cast<quintptr>(pane->document())));
    pane->setProperty(kShownRevision, pane->document()->revision());
}

}  // namespace cuivrelle
