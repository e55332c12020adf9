#pragma once
// Filling the three text panes. A pane lays out each of its paragraphs whole, and word-boundary
// wrapping costs time that grows with the square of a run without a break opportunity: a pasted
// address or a row written by another program would freeze the window. A paragraph longer than
// PANE_PARAGRAPH_LIMIT is therefore shown as several paragraphs, cut where a line may break (else
// between two characters), so that only the visible part is laid out and each part stays small.
// Every character of the text is kept; only line breaks are added, and only in such paragraphs.

#include <QString>

class QPlainTextEdit;

namespace cuivrelle {

// Longest paragraph that a pane shows as it is, in UTF-16 code units. Far above any line of a
// recipe, far below the lengths where the layout takes noticeable time.
inline constexpr qsizetype PANE_PARAGRAPH_LIMIT = 10000;

// The text as a pane holds it: `text` itself when no paragraph is longer than `limit`.
QString pane_text(const QString& text, qsizetype limit = PANE_PARAGRAPH_LIMIT);

// Replaces the whole content of `pane` with pane_text(text). A pane that holds that text already,
// unchanged since, is only put back at its start.
void set_pane_text(QPlainTextEdit* pane, const QString& text);

// A list measures and elides each of its lines whole at every paint. Lines longer than this are
// shortened before they reach the list; far wider than the list, so it looks the same.
inline constexpr qsizetype LIST_LINE_LIMIT = 1000;

// `line` itself, or its first characters up to `limit` code units followed by "…".
QString list_line_text(const QString& line, qsizetype limit = LIST_LINE_LIMIT);

}  // namespace cuivrelle
