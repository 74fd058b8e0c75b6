/*
 * Shows read-only lines from a Source, either one set from outside or OwnText built by
 * setPlainText, limited to a window of count lines from m_first. Rows and Positions count from
 * that window's first line. The selection runs between m_anchor and m_cursor, in either order.
 * Each row is laid out lazily into a cached QTextLayout together with its marks and tag; paint
 * trims that cache to the screen and draws rows, then the gutter with line numbers. m_widest grows
 * as rows are laid out and sets the horizontal scroll range; keys, mouse drags with timed
 * autoscroll, and copying act on the selection.
 */
#include "platform/widgets/linesview.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace platform {

namespace {

// As a plain text edit sets its text: a margin round the text, tab stops
// every 80 pixels.
constexpr int Margin = 4;
constexpr qreal TabStop = 80;
// A line longer than this is drawn only so far (it is still copied whole):
// laying out megabytes of one line would hold the window.
constexpr qsizetype MaxLaidOut = 1 << 16;
// Each tick of the drag timer scrolls one row, so about 20 rows a second.
constexpr int AutoScrollMs = 50;
// Room on either side of the line numbers.
constexpr int GutterPad = 4;
// A tag's font against the text's, and the least room between them, in
// spaces of the text's font: the tag must not read as part of the line.
constexpr qreal TagScale = 0.9;
// With a 7-pixel space, a tag starts at least 21 pixels after its line's text.
constexpr qreal TagGap = 3;

// Sets word bounds for double-click and word moves; the underscore counts, so "foo_bar" is one
// word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// The Source behind setPlainText, which owns the split lines and supplies only their count and
// text.
class LinesView::OwnText final : public Source
{
public:
    explicit OwnText(QStringList lines)
        : m_lines(std::move(lines))
    {
    }
    qsizetype lineCount() const override { return m_lines.size(); }
    QString line(qsizetype index) const override { return m_lines.at(index); }

private:
    QStringList m_lines;
};

LinesView::LinesView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Strong focus lets the view take the keys that move and select.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // The vertical bar counts rows and the horizontal bar counts pixels, hence the different
    // steps.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

LinesView::~LinesView() = default;

void LinesView::reset()
{
    // Collapses the selection to the start and drops every measurement taken from the previous
    // text.
    m_anchor = m_cursor = Position();
    m_dragging = false;
    m_autoScroll.stop();
    dropLayouts();
    m_widest = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void LinesView::setSource(const Source *source, qsizetype first, qsizetype count)
{
    // Owned text is released only when a different source replaces it; setPlainText passes its new
    // OwnText, which is kept.
    if (m_own && source != m_own.get())
        m_own.reset();
    m_source = source;
    // A negative first becomes 0; a negative count means every line from first on.
    m_first = std::max<qsizetype>(0, first);
    m_count = count;
    reset();
    updateScrollBars();
    viewport()->update();
    Q_EMIT textChanged();
}

void LinesView::setPlainText(const QString &text)
{
    // Splits on '\n' only: "a\nb\n" gives three rows, the last one empty, and a '\r' stays in its
    // row.
    auto own = std::make_unique<OwnText>(text.split(u'\n'));
    const Source *source = own.get();
    m_own = std::move(own);
    setSource(source);
}

void LinesView::clear()
{
    setSource(nullptr);
}

void LinesView::linesChanged()
{
    // Measured before the range changes, so a view scrolled to the end follows lines appended
    // after it.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    const qsizetype rows = rowCount();
    // Positions past the end move to the start of the last row; columns on the remaining rows are
    // not clamped here.
    auto clampPosition = [rows](Position &p) {
        if (p.row >= rows)
            p = rows > 0 ? Position{rows - 1, 0} : Position();
    };
    clampPosition(m_anchor);
    clampPosition(m_cursor);
    dropLayouts(); // a row cut and added again may be another line
    updateScrollBars();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    Q_EMIT textChanged();
}

qsizetype LinesView::rowCount() const
{
    if (!m_source)
        return 0;
    const qsizetype available = std::max<qsizetype>(0, m_source->lineCount() - m_first);
    // For example, with 100 source lines, first 90 and count 20, 10 lines are available and the
    // count is 10; a count of -1 also gives 10.
    return m_count < 0 ? available : std::min(m_count, available);
}

QString LinesView::rowText(qsizetype row) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    return m_source->line(m_first + row);
}

qsizetype LinesView::lineLength(qsizetype row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_source->lineLength(m_first + row);
}

QString LinesView::toPlainText() const
{
    const qsizetype rows = rowCount();
    if (rows == 0)
        return QString();
    // The whole window as one selection: rows joined by '\n', with no break after the last.
    return selectedTextBetween(Position(), Position{rows - 1, lineLength(rows - 1)});
}

QString LinesView::selectedText() const
{
    return selectedTextBetween(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

// Expects from <= to. Columns past a line's end clamp to its length, and each row after the first
// begins with '\n'. For lines "hello world" and "next", from {0,6} to {1,2} gives "world\nne".
QString LinesView::selectedTextBetween(Position from, Position to) const
{
    QString out;
    for (qsizetype row = from.row; row <= to.row && row < rowCount(); ++row) {
        const QString line = rowText(row);
        const qsizetype begin = row == from.row ? std::min(from.column, line.size()) : 0;
        const qsizetype end = row == to.row ? std::min(to.column, line.size()) : line.size();
        if (row > from.row)
            out += u'\n';
        if (end > begin)
            out += QStringView(line).sliced(begin, end - begin);
    }
    return out;
}

void LinesView::setSelection(Position anchor, Position cursor)
{
    const qsizetype rows = rowCount();
    auto clampPosition = [&](Position p) {
        if (rows == 0)
            return Position();
        // For example, {9,99} on 3 rows whose last row is 4 long becomes {2,4}. Nothing is
        // scrolled or copied.
        p.row = std::clamp<qsizetype>(p.row, 0, rows - 1);
        p.column = std::clamp<qsizetype>(p.column, 0, lineLength(p.row));
        return p;
    };
    m_anchor = clampPosition(anchor);
    m_cursor = clampPosition(cursor);
    viewport()->update();
}

void LinesView::selectAll()
{
    const qsizetype rows = rowCount();
    if (rows == 0)
        return;
    m_anchor = Position();
    m_cursor = Position{rows - 1, lineLength(rows - 1)};
    viewport()->update();
}

void LinesView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LinesView::copyToSelectionClipboard() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Fills the primary selection only where the platform has one; elsewhere this does nothing.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

int LinesView::rowHeight() const
{
    // At least 1, so the divisions by row height elsewhere never divide by zero.
    return std::max(1, QFontMetrics(font()).height());
}

int LinesView::visibleRows() const
{
    // At least one row even in a tiny viewport, so paging and scroll ranges still move.
    return std::max(1, (viewport()->height() - Margin) / rowHeight());
}

qsizetype LinesView::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

qsizetype LinesView::rowAt(int y) const
{
    // -1 for a point in the top margin or past the last row.
    if (y < Margin)
        return -1;
    const qsizetype row = firstVisibleRow() + (y - Margin) / rowHeight();
    return row < rowCount() ? row : -1;
}

LinesView::Position LinesView::positionAt(const QPoint &point) const
{
    const qsizetype rows = rowCount();
    if (rows == 0)
        return Position();
    // floor, not integer division, so points above the text give negative offsets. For example, y
    // = -10 with margin 4 and row height 16 gives floor(-0.875) = -1, one row above the top, which
    // is then clamped into range.
    const qsizetype offset = qsizetype(std::floor(qreal(point.y() - Margin) / rowHeight()));
    const qsizetype row = std::clamp<qsizetype>(firstVisibleRow() + offset, 0, rows - 1);
    const QTextLayout &layout = layoutOf(row);
    // Turns the viewport x into layout x by removing the gutter and margin and adding the
    // horizontal scroll.
    const qreal x = point.x() - textLeft() + horizontalScrollBar()->value();
    const int column = layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    return Position{row, std::clamp<qsizetype>(column, 0, lineLength(row))};
}

int LinesView::gutterWidth() const
{
    if (!m_source)
        return 0;
    const qsizetype top = firstVisibleRow();
    // Sized for the largest line number among the visible rows plus one, so the width can change
    // while scrolling. For example, a largest number of 1234 gives 4 digits, that is 4 advances of
    // '9' plus 8 pixels of padding.
    const qsizetype last = std::min(rowCount(), top + visibleRows() + 1);
    qint64 largest = 0;
    for (qsizetype row = top; row < last; ++row)
        largest = std::max(largest, m_source->lineNumber(m_first + row));
    // A source whose visible rows have no positive line numbers gets no gutter.
    if (largest <= 0)
        return 0;
    int digits = 1;
    for (qint64 n = largest; n >= 10; n /= 10)
        ++digits;
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(u'9') * digits)) + 2 * GutterPad;
}

int LinesView::textLeft() const
{
    return gutterWidth() + Margin;
}

QFont LinesView::tagFont() const
{
    QFont f = font();
    // Scales whichever size the font sets: 10 points become 9, and 20 pixels become 18.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * TagScale);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * TagScale))));
    return f;
}

qreal LinesView::tagX(const Laid &laid, int gutter) const
{
    const qreal end =
        laid.layout->lineAt(0).naturalTextWidth() + QFontMetricsF(font()).horizontalAdvance(u' ') * TagGap;
    const qreal room = viewport()->width() - gutter - 2 * Margin;
    // Right-aligns the tag to the visible width, but never within TagGap spaces of the text. For
    // example, with text 100 wide, a space of 7 and a viewport 400 wide with no gutter, end is 121
    // and room is 392; a tag 50 wide goes at 342, while text 380 wide pushes the tag out to 401.
    return std::max(end, room - laid.tagWidth);
}

QColor LinesView::markColor()
{
    // A fixed colour, independent of the palette, so marks look alike under every theme.
    return QColor(255, 225, 100);
}

QTextLayout &LinesView::layoutOf(qsizetype row) const
{
    return *laidOf(row).layout;
}

LinesView::Laid &LinesView::laidOf(qsizetype row) const
{
    // A linear search; paint keeps only rows near the screen in the cache, so it stays short.
    for (Laid &l : m_laid)
        if (l.row == row)
            return l;
    // Only the first MaxLaidOut characters are laid out; a row outside the window gets an empty
    // layout.
    const QString text = row < 0 || row >= rowCount() ? QString() : m_source->linePrefix(m_first + row, MaxLaidOut);
    auto layout = std::make_unique<QTextLayout>(text, font(), viewport());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // A single unwrapped line, so lineAt(0) holds the whole row; every caller reads lineAt(0)
    // only.
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    QString tag;
    qreal tagWidth = 0;
    qreal width = line.naturalTextWidth();
    if (row >= 0 && row < rowCount())
        tag = m_source->lineTag(m_first + row);
    if (!tag.isEmpty()) {
        tagWidth = QFontMetricsF(tagFont()).horizontalAdvance(tag);
        // Past the text, the view scrolls only as far as a long line's tag
        // needs; a short line's tag stands within the visible width.
        width += QFontMetricsF(font()).horizontalAdvance(u' ') * TagGap + tagWidth;
    }
    // m_widest only grows until reset or a font change, so the horizontal range stays wide after
    // long rows leave the screen.
    if (width > m_widest) {
        m_widest = width;
        // Not from inside a paint: the scroll bar may show and resize the view.
        QMetaObject::invokeMethod(const_cast<LinesView *>(this), &LinesView::updateScrollBars, Qt::QueuedConnection);
    }
    QList<std::pair<qsizetype, qsizetype>> marks;
    if (row >= 0 && row < rowCount())
        marks = m_source->marks(m_first + row, text);
    m_laid.push_back(Laid{row, std::move(layout), std::move(marks), std::move(tag), tagWidth});
    return m_laid.back();
}

void LinesView::dropLayouts() const
{
    m_laid.clear();
}

void LinesView::updateScrollBars()
{
    const qsizetype rows = rowCount();
    const int page = visibleRows();
    QScrollBar *v = verticalScrollBar();
    v->setPageStep(page);
    // The bar counts rows, and its maximum lets the last row sit at the bottom: 100 rows with 20
    // visible give 0..80. The value is capped to int.
    v->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, rows - page), INT_MAX)));
    QScrollBar *h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setPageStep(std::max(1, width));
    // For example, widest 900, gutter 30 and viewport 500 give 900 + 8 + 30 - 500 = 438.
    // m_gutterShown is the gutter last painted, not one measured now.
    h->setRange(0, std::max(0, int(std::ceil(m_widest)) + 2 * Margin + m_gutterShown - width));
}

void LinesView::paintEvent(QPaintEvent *event)
{
    const qsizetype rows = rowCount();
    const qsizetype top = firstVisibleRow();
    const int h = rowHeight();
    const QRect area = event->rect();
    // Only rows inside the exposed area are drawn: with area top 40, margin 4 and row height 16,
    // drawing starts at top + 2.
    const qsizetype from = top + std::max(0, area.top() - Margin) / h;
    // With no rows, to is -1 and no row is drawn.
    const qsizetype to = std::min(rows - 1, top + std::max(0, area.bottom() - Margin) / h);
    // Keep the layouts of rows still on screen only.
    std::erase_if(m_laid, [&](const Laid &l) { return l.row < top || l.row > top + visibleRows(); });

    const int gutter = gutterWidth();
    if (gutter != m_gutterShown) {
        m_gutterShown = gutter;
        // Not from inside a paint: the scroll bar may show and resize the view.
        QMetaObject::invokeMethod(this, &LinesView::updateScrollBars, Qt::QueuedConnection);
    }

    QPainter painter(viewport());
    const QPalette &pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(pal.brush(QPalette::Highlight));
    selected.setForeground(pal.brush(QPalette::HighlightedText));
    // Dark text on the mark, whatever the palette's text.
    QTextCharFormat marked;
    marked.setBackground(markColor());
    marked.setForeground(QColor(Qt::black));
    const Position a = std::min(m_anchor, m_cursor);
    const Position b = std::max(m_anchor, m_cursor);
    // The text origin shifts left by the horizontal scroll, while the gutter below stays fixed.
    const qreal x = gutter + Margin - horizontalScrollBar()->value();
    const qreal newlineWidth = QFontMetricsF(font()).horizontalAdvance(u' ');
    for (qsizetype row = from; row <= to; ++row) {
        Laid &laid = laidOf(row);
        QTextLayout &layout = *laid.layout;
        const QPointF at(x, Margin + qreal(row - top) * h);
        QList<QTextLayout::FormatRange> ranges;
        for (const auto &[start, length] : laid.marks)
            ranges.append(QTextLayout::FormatRange{int(start), int(length), marked});
        // After the marks: the selection shows over them.
        if (hasSelection() && row >= a.row && row <= b.row) {
            const qsizetype size = layout.text().size();
            const qsizetype begin = row == a.row ? std::min(a.column, size) : 0;
            const qsizetype end = row == b.row ? std::min(b.column, size) : size;
            // begin and end are clamped to the laid-out text, so a selection beyond a long line's
            // prefix is not drawn.
            if (end > begin)
                ranges.append(QTextLayout::FormatRange{int(begin), int(end - begin), selected});
            // The line break is selected too: show it as a space after the text.
            if (row < b.row)
                painter.fillRect(QRectF(at.x() + layout.lineAt(0).naturalTextWidth(), at.y(), newlineWidth, h),
                                 pal.brush(QPalette::Highlight));
        }
        layout.draw(&painter, at, ranges);
        // The cursor shows only while the view has focus, which is why focus changes repaint.
        if (row == m_cursor.row && hasFocus())
            layout.drawCursor(&painter, at, int(std::min(m_cursor.column, layout.text().size())), 1);
        if (!laid.tag.isEmpty()) {
            // Dimmed and apart: a note on the line that is not its text.
            painter.save();
            painter.setFont(tagFont());
            painter.setPen(pal.color(QPalette::PlaceholderText));
            // Placed from the row's origin, so the tag scrolls sideways with its line.
            painter.drawText(QRectF(at.x() + tagX(laid, gutter), at.y(), laid.tagWidth + 1, h),
                             Qt::AlignLeft | Qt::AlignVCenter, laid.tag);
            painter.restore();
        }
    }
    if (gutter == 0)
        return;
    // Over the text scrolled sideways: the numbers stay put.
    painter.fillRect(QRect(0, 0, gutter, viewport()->height()), pal.brush(QPalette::AlternateBase));
    painter.setPen(pal.color(QPalette::PlaceholderText));
    for (qsizetype row = from; row <= to; ++row) {
        // Rows whose line number is 0 or less get no number.
        const qint64 number = m_source->lineNumber(m_first + row);
        if (number > 0)
            painter.drawText(QRect(0, Margin + int(row - top) * h, gutter - GutterPad, h),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    }
}

void LinesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes both page steps and the horizontal range.
    updateScrollBars();
}

void LinesView::scrollContentsBy(int, int)
{
    // Paint reads the scroll values directly, so nothing is scrolled pixel-wise; the whole
    // viewport is repainted.
    viewport()->update();
}

void LinesView::changeEvent(QEvent *event)
{
    // Every cached layout, and the widest width, were measured with the old font.
    if (event->type() == QEvent::FontChange) {
        dropLayouts();
        m_widest = 0;
        updateScrollBars();
    }
    QAbstractScrollArea::changeEvent(event);
}

void LinesView::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void LinesView::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void LinesView::moveCursor(Position to, bool select)
{
    m_cursor = to;
    // A plain move collapses the selection at the cursor; a selecting move keeps the anchor.
    if (!select)
        m_anchor = to;
    ensureCursorVisible();
    viewport()->update();
}

void LinesView::ensureCursorVisible()
{
    QScrollBar *v = verticalScrollBar();
    const int page = visibleRows();
    // Scrolls just enough: a cursor above the view becomes the top row, and one below it becomes
    // the bottom row, so row 50 with 20 visible gives value 31.
    if (m_cursor.row < v->value())
        v->setValue(int(std::min<qsizetype>(m_cursor.row, INT_MAX)));
    else if (m_cursor.row >= v->value() + page)
        v->setValue(int(std::min<qsizetype>(m_cursor.row - page + 1, INT_MAX)));
    // An empty view has no row to measure, so only the vertical check applies.
    if (rowCount() == 0)
        return;
    const QTextLayout &layout = layoutOf(m_cursor.row);
    const qreal cx = layout.lineAt(0).cursorToX(int(std::min(m_cursor.column, layout.text().size())));
    QScrollBar *hb = horizontalScrollBar();
    // cx is in layout coordinates, like the scroll value; room is the visible text width at the
    // new vertical position.
    const int room = viewport()->width() - 2 * Margin - gutterWidth();
    if (cx < hb->value())
        hb->setValue(int(cx));
    else if (cx > hb->value() + room)
        hb->setValue(int(std::ceil(cx)) - room);
}

void LinesView::keyPressEvent(QKeyEvent *event)
{
    // Select All and Copy are handled before the empty-view check; both do nothing when there are
    // no rows.
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    const qsizetype rows = rowCount();
    // With no rows, every other key goes to the scroll area.
    if (rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const Position c = m_cursor;
    const qsizetype length = lineLength(c.row);
    auto onRow = [&](qsizetype row) {
        // The column is clamped on each move: from column 10 through a row of length 3 and onto a
        // long row, the cursor lands at 3.
        row = std::clamp<qsizetype>(row, 0, rows - 1);
        return Position{row, std::min(c.column, lineLength(row))};
    };
    auto nextWord = [&] {
        const QString line = rowText(c.row);
        qsizetype i = c.column;
        // At a line's end, the cursor moves to the start of the next row. Otherwise it skips the
        // rest of the word and then the gap, so "foo bar" from 0 goes to 4.
        if (i >= line.size())
            return c.row + 1 < rows ? Position{c.row + 1, 0} : c;
        while (i < line.size() && isWordChar(line.at(i)))
            ++i;
        while (i < line.size() && !isWordChar(line.at(i)))
            ++i;
        return Position{c.row, i};
    };
    auto previousWord = [&] {
        const QString line = rowText(c.row);
        qsizetype i = std::min(c.column, line.size());
        // At column 0, the cursor moves to the end of the previous row. Otherwise it skips the gap
        // and then the word, so "foo bar" goes from 7 to 4 and from 4 to 0.
        if (i == 0)
            return c.row > 0 ? Position{c.row - 1, lineLength(c.row - 1)} : c;
        while (i > 0 && !isWordChar(line.at(i - 1)))
            --i;
        while (i > 0 && isWordChar(line.at(i - 1)))
            --i;
        return Position{c.row, i};
    };
    struct Move
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        std::function<Position()> to;
    };
    // Pairs each move with its selecting key, so one loop serves both forms.
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar,
         [&] {
             // At a line's end, the cursor moves to the next row's start; at the end of the last
             // row it stays.
             return c.column < length ? Position{c.row, c.column + 1} : c.row + 1 < rows ? Position{c.row + 1, 0} : c;
         }},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         [&] {
             return c.column > 0 ? Position{c.row, c.column - 1}
                    : c.row > 0  ? Position{c.row - 1, lineLength(c.row - 1)}
                                 : c;
         }},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, nextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, previousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, [&] { return onRow(c.row + 1); }},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, [&] { return onRow(c.row - 1); }},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, [&] { return onRow(c.row + visibleRows()); }},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         [&] { return onRow(c.row - visibleRows()); }},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
         [&] {
             return Position{c.row, 0};
         }},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine,
         [&] {
             return Position{c.row, length};
         }},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, [&] { return Position(); }},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         [&] {
             return Position{rows - 1, lineLength(rows - 1)};
         }},
    };
    for (const Move &m : moves) {
        // Comparing a key event with a StandardKey matches the platform's bindings; the select
        // form keeps the anchor.
        if (event == m.move || event == m.select) {
            moveCursor(m.to(), event == m.select);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LinesView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Shift-click extends the selection from the existing anchor; a plain click collapses it at
    // the click.
    const Position at = positionAt(event->position().toPoint());
    m_cursor = at;
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = at;
    m_dragging = true;
    viewport()->update();
}

void LinesView::dragTo(const QPoint &point)
{
    // The point is kept so the timer can drag to it again after each scroll.
    m_dragPoint = point;
    m_cursor = positionAt(point);
    ensureCursorVisible();
    viewport()->update();
}

void LinesView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button held, or without a press that started here, pass through.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    dragTo(point);
    // Held above or below the rows, the view keeps scrolling that way.
    if (point.y() < 0 || point.y() >= viewport()->height())
        m_autoScroll.start(AutoScrollMs, this);
    else
        m_autoScroll.stop();
}

void LinesView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_autoScroll.stop();
    // Only a finished drag fills the primary selection, not each step of it.
    copyToSelectionClipboard();
}

void LinesView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Selects the word around the click, for example "foo_bar" from a click at column 2 in
    // "foo_bar baz". A click on a non-word character gives an empty selection.
    if (event->button() != Qt::LeftButton || rowCount() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const Position at = positionAt(event->position().toPoint());
    const QString line = rowText(at.row);
    qsizetype begin = at.column;
    qsizetype end = at.column;
    while (begin > 0 && isWordChar(line.at(begin - 1)))
        --begin;
    while (end < line.size() && isWordChar(line.at(end)))
        ++end;
    m_anchor = Position{at.row, begin};
    m_cursor = Position{at.row, end};
    // Ends any drag, so the moves that follow do not extend this selection.
    m_dragging = false;
    viewport()->update();
    copyToSelectionClipboard();
}

void LinesView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    QScrollBar *v = verticalScrollBar();
    // One row per tick, towards the side the pointer is on; setValue keeps the value in range.
    v->setValue(v->value() + (m_dragPoint.y() < 0 ? -1 : 1));
    dragTo(m_dragPoint);
}

void LinesView::contextMenuEvent(QContextMenuEvent *event)
{
    // The toolkit's own words for these, in the language it was given.
    QMenu menu(this);
    QAction *copyAction =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &LinesView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is enabled only with a selection, and Select All only when there are rows.
    copyAction->setEnabled(hasSelection());
    QAction *all =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &LinesView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(rowCount() > 0);
    menu.exec(event->globalPos());
}

} // namespace platform
