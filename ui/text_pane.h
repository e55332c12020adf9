#pragma once
// Filling the three text panes. A pane lays out each of its paragraphs whole, and word-boundary
// wrapping costs time that grows with the square of a run without a break opportunity: a pasted
// address or a row written by another program would freeze the window. A paragraph longer than
// PANE_PARAGRAPH_LIMIT is therefore shown as several paragraphs, cut where a line may break (else
// between two characters), so that only the visible part is laid out and each part stays small.
// Every character of the text is kept; only line breaks are added, and only in such paragraphs.
// The recipe form does the same for its fields (FieldText), and gives the text back unchanged.

#include <QString>
#include <vector>

class QPlainTextEdit;

namespace cuivrelle {

// Longest paragraph that a pane shows as it is, in UTF-16 code units. Far above any line of a
// recipe, far below the lengths where the layout takes noticeable time.
inline constexpr qsizetype PANE_PARAGRAPH_LIMIT = 10000;

// The text as a pane holds it: `text` itself when no paragraph is longer than `limit`. When
// `added` is given, it receives the place in the result of each line break that was added.
QString pane_text(const QString& text, qsizetype limit = PANE_PARAGRAPH_LIMIT,
                  std::vector<qsizetype>* added = nullptr);

// Replaces the whole content of `pane` with pane_text(text). A pane that holds that text already,
// unchanged since, is only put back at its start.
void set_pane_text(QPlainTextEdit* pane, const QString& text);

// A one-line field lays out its whole text at every change: a megabyte takes a second or more.
// Longer texts are shown shortened; far longer than any title or list of keywords.
inline constexpr qsizetype LINE_FIELD_LIMIT = 2000;

// A text as an editable field of the recipe form shows it, and the way back from what the field
// holds, after the cook's edits, to the text it stands for: a field filled with a long text is laid
// out in a moment, and saving gives back the text exactly, with the cook's edits and nothing else.
//   - In a multi-line field, a paragraph longer than the pane limit is shown in pieces (pane_text);
//     the line breaks added between them are not part of the text.
//   - In a one-line field, a text longer than LINE_FIELD_LIMIT shows its first characters and "…",
//     which stands for the rest: kept as long as the "…" is, dropped when the cook deletes it.
class FieldText {
public:
    FieldText() = default;
    static FieldText paragraphs(const QString& text, qsizetype limit = PANE_PARAGRAPH_LIMIT);
    static FieldText line(const QString& text, qsizetype limit = LINE_FIELD_LIMIT);

    // What the field shows.
    const QString& shown() const { return shown_; }
    // Whether that is not the text itself.
    bool shortened() const { return !marks_.empty(); }
    // The text that `current`, what the field now holds, stands for: the text itself when the field
    // is unchanged; otherwise the part the cook changed (found as what lies between the longest
    // unchanged start and end) as the field holds it, and the rest as the text had it.
    QString text_for(const QString& current) const;

private:
    // The text's position for a position in shown_.
    qsizetype text_position(qsizetype shown_position) const;

    QString text_;
    QString shown_;
    // The characters of shown_ that are not the text's own, in order: their place, and how many of
    // the text's characters each stands for (0 for an added line break, the rest for the "…").
    std::vector<std::pair<qsizetype, qsizetype>> marks_;
};

// A list measures and elides each of its lines whole at every paint. Lines longer than this are
// shortened before they reach the list; far wider than the list, so it looks the same.
inline constexpr qsizetype LIST_LINE_LIMIT = 1000;

// `line` itself, or its first characters up to `limit` code units followed by "…".
QString list_line_text(const QString& line, qsizetype limit = LIST_LINE_LIMIT);

}  // namespace cuivrelle
