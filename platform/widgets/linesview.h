#pragma once

#include "platform/os/linesource.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

class QTextLayout;

namespace platform {

// A read-only view over many lines of text, one row a line, all rows one
// height. Only the rows on screen are laid out and drawn, so a million lines
// cost no more to show than a screenful, and lines added to the source cost
// next to nothing. Text is selected with the mouse or the keys (as in a
// read-only text edit) and copied; Tab leaves the view. Long lines are not
// wrapped: the view scrolls sideways.
class LinesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Where the lines come from. The view keeps no copy: it asks for the lines
    // it draws or copies, so the source must outlive its use by the view.
    using Source = LineSource;

    // A place in the text: a row and a position (UTF-16 unit) within its line.
    struct Position
    {
        qsizetype row = 0;
        qsizetype column = 0;
        friend bool operator==(const Position &, const Position &) = default;
        friend auto operator<=>(const Position &, const Position &) = default;
    };

    explicit LinesView(QWidget *parent = nullptr);
    ~LinesView() override;

    // Shows lines [first, first + count) of source; a negative count shows
    // from first on, following the source as it grows (linesChanged()).
    void setSource(const Source *source, qsizetype first = 0, qsizetype count = -1);
    // Shows the text, one row a line, held by the view itself.
    void setPlainText(const QString &text);
    void clear();
    // The source's lines were appended to (or cut back at the end). A view
    // scrolled to its last row stays there and so shows the new lines.
    void linesChanged();

    qsizetype rowCount() const;
    QString rowText(qsizetype row) const;
    // Every row, joined by line feeds.
    QString toPlainText() const;

    bool hasSelection() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    Position cursorPosition() const { return m_cursor; }
    Position anchorPosition() const { return m_anchor; }
    void setSelection(Position anchor, Position cursor);
    void selectAll();
    // Puts the selected text on the clipboard; nothing without a selection.
    void copy() const;

    int rowHeight() const;
    qsizetype firstVisibleRow() const;
    // The row under a viewport y coordinate; -1 past the last row or without rows.
    qsizetype rowAt(int y) const;
    // The nearest place in the text to a viewport point.
    Position positionAt(const QPoint &point) const;
    // Width of the column of line numbers at the left, from the largest
    // number on screen; 0 when no row on screen has one.
    int gutterWidth() const;
    // Behind the source's marks.
    static QColor markColor();

Q_SIGNALS:
    // The rows shown were replaced, added to or cut.
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class OwnText;
    struct Laid
    {
        qsizetype row = -1;
        std::unique_ptr<QTextLayout> layout;
        QList<std::pair<qsizetype, qsizetype>> marks;
        // The source's tag for the line, drawn after its text.
        QString tag;
        qreal tagWidth = 0;
    };

    void reset();
    void updateScrollBars();
    int visibleRows() const;
    qsizetype lineLength(qsizetype row) const;
    QString selectedTextBetween(Position from, Position to) const;
    QTextLayout &layoutOf(qsizetype row) const;
    Laid &laidOf(qsizetype row) const;
    int textLeft() const;
    QFont tagFont() const;
    // Where a row's tag begins, from the start of its text: past its end,
    // or at the right of the rows' visible width when the text is short.
    qreal tagX(const Laid &laid, int gutter) const;
    void dropLayouts() const;
    void moveCursor(Position to, bool select);
    void ensureCursorVisible();
    void dragTo(const QPoint &point);
    void copyToSelectionClipboard() const;

    const Source *m_source = nullptr;
    std::unique_ptr<OwnText> m_own;
    qsizetype m_first = 0;
    qsizetype m_count = -1;
    Position m_anchor;
    Position m_cursor;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QBasicTimer m_autoScroll;
    // Layouts of the rows last drawn; the widest line laid out sets how far
    // the view scrolls sideways.
    mutable std::vector<Laid> m_laid;
    mutable qreal m_widest = 0;
    // The gutter's width when last drawn, in the scroll bars' range.
    int m_gutterShown = 0;
};

} // namespace platform
