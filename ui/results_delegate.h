#pragma once
// The painter of the results list's lines. The list's style lays each line's text out three times at
// every paint (to place it, to see whether it must be shortened, to draw it); a keystroke repaints
// every visible line. This painter lays a line's text out once and keeps it, with its shaped glyphs,
// for the next paints of the same text: the lines come back from one keystroke to the next.
//
// It paints exactly as the style does. The background, the selection and the focus frame are the
// style's own, drawn without the text; the text is then drawn where and as the style draws it (the
// text rectangle less the style's margin, centred as the line asks, in the palette's text colour).
// A line the style would treat otherwise is left to the style whole: a selected or focused line
// (its colours come from the style sheet's rules), one with an icon, a check box or several lines,
// and one too wide for the list, which the style shortens with "…". This relies on the list's style
// sheet giving lines that are not selected no colour of their own, as the results list's does.

#include <QHash>
#include <QStyledItemDelegate>
#include <memory>

class QTextLayout;

namespace cuivrelle {

class ResultLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ResultLineDelegate(QObject* parent = nullptr);
    ~ResultLineDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Lines laid out and kept: at most this many; past that, all are let go and kept anew.
    static constexpr qsizetype KEPT_LINES = 256;
    qsizetype kept_lines() const { return lines_.size(); }

private:
    // A line's text laid out for one font and width.
    struct Line {
        std::unique_ptr<QTextLayout> layout;
        QString font_key;
        int width = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::Alignment alignment;
        bool fits = false;  // on one line, no wider than the width
        QSize size;         // of the layout's bounding rectangle, as the style rounds it
    };
    const Line& laid_out(const QString& text, const QFont& font, int width, Qt::LayoutDirection direction,
                         Qt::Alignment alignment) const;

    mutable QHash<QString, std::shared_ptr<Line>> lines_;
};

}  // namespace cuivrelle
