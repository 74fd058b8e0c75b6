#include "platform/widgets/linesview.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using platform::LinesView;
using Pos = LinesView::Position;

namespace {

// Numbered lines made on demand, counting what the view asks for.
class CountingSource : public LinesView::Source
{
public:
    explicit CountingSource(qsizetype lines)
        : count(lines)
    {
    }
    qsizetype lineCount() const override { return count; }
    QString line(qsizetype index) const override
    {
        ++asked;
        return QStringLiteral("line %1").arg(index);
    }
    qsizetype count;
    mutable qsizetype asked = 0;
};

// One line of a gigabyte between two short ones, made whole only on request.
class LongLineSource : public LinesView::Source
{
public:
    static constexpr qsizetype Long = qsizetype(1) << 30;
    qsizetype lineCount() const override { return 3; }
    QString line(qsizetype index) const override
    {
        if (index == 1)
            ++wholeAsked;
        return index == 1 ? QStringLiteral("too long to make") : QStringLiteral("short");
    }
    qsizetype lineLength(qsizetype index) const override { return index == 1 ? Long : 5; }
    QString linePrefix(qsizetype index, qsizetype maxLength) const override
    {
        if (index != 1)
            return QStringLiteral("short").left(maxLength);
        longestPrefix = std::max(longestPrefix, maxLength);
        return QString(std::min(Long, maxLength), u'x');
    }
    mutable int wholeAsked = 0;
    mutable qsizetype longestPrefix = 0;
};

const QString Text = QStringLiteral("first line\nвторая строка\n\nlast");

// Lines with numbers beside them, every "phrase" in them marked.
class MarkedSource : public LinesView::Source
{
public:
    const QStringList lines = {QStringLiteral("no number phrase"), QStringLiteral("a phrase here"),
                               QStringLiteral("phrase")};
    qsizetype lineCount() const override { return lines.size(); }
    QString line(qsizetype index) const override { return lines.at(index); }
    qint64 lineNumber(qsizetype index) const override { return QList<qint64>{0, 9, 1234}.at(index); }
    QList<std::pair<qsizetype, qsizetype>> marks(qsizetype index, QStringView text) const override
    {
        QList<std::pair<qsizetype, qsizetype>> out;
        if (index > 0)
            for (qsizetype at = text.indexOf(u"phrase"); at >= 0; at = text.indexOf(u"phrase", at + 6))
                out.append({at, 6});
        return out;
    }
};

// Like lines, the middle one tagged; a long line last, tagged too.
class TaggedSource : public LinesView::Source
{
public:
    const QStringList lines = {QStringLiteral("same text"), QStringLiteral("same text"), QStringLiteral("same text"),
                               QString(200, u'w')};
    qsizetype lineCount() const override { return lines.size(); }
    QString line(qsizetype index) const override { return lines.at(index); }
    QString lineTag(qsizetype index) const override
    {
        return index == 1 || index == 3 ? QStringLiteral("KOI8-R") : QString();
    }
};

} // namespace

Q_DECLARE_METATYPE(LinesView::Position)

class tst_LinesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyView();
    void keys_data();
    void keys();
    void mouseSelection_data();
    void mouseSelection();
    void selectAllAndCopy();
    void rowHitTest();
    void rangeOfSource();
    void drawsOnlyVisibleRows();
    void longLineNeverMadeWhole();
    void followsGrowthAtEnd();
    void tabLeaves();
    void gutterAndMarks();
    void tagDrawnNotText();

private:
    static void show(LinesView &v)
    {
        v.resize(300, 10 * v.rowHeight() + 8 + v.horizontalScrollBar()->sizeHint().height());
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
    }
    static QPoint pointOf(const LinesView &v, qsizetype row, int x = 6)
    {
        return QPoint(x, 4 + int(row - v.firstVisibleRow()) * v.rowHeight() + v.rowHeight() / 2);
    }
};

void tst_LinesView::emptyView()
{
    LinesView v;
    show(v);
    QCOMPARE(v.rowCount(), 0);
    QCOMPARE(v.toPlainText(), QString());
    QCOMPARE(v.rowAt(10), -1);
    QCOMPARE(v.positionAt(QPoint(10, 10)), Pos());
    v.setFocus();
    // Nothing to select, move over or copy; no key or click breaks it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    for (auto key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Right})
        QTest::keyClick(&v, key, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!v.hasSelection());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(v.verticalScrollBar()->maximum(), 0);
}

void tst_LinesView::keys_data()
{
    QTest::addColumn<Pos>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Pos>("cursor");
    QTest::addColumn<QString>("selected");
    const int shift = int(Qt::ShiftModifier);
    const int ctrlShift = int(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("right moves") << Pos{0, 0} << int(Qt::Key_Right) << 0 << Pos{0, 1} << QString();
    QTest::newRow("shift+right selects") << Pos{0, 0} << int(Qt::Key_Right) << shift << Pos{0, 1}
                                         << QStringLiteral("f");
    QTest::newRow("right at line end goes to the next line")
        << Pos{0, 10} << int(Qt::Key_Right) << shift << Pos{1, 0} << QStringLiteral("\n");
    QTest::newRow("left at line start goes to the previous end")
        << Pos{1, 0} << int(Qt::Key_Left) << shift << Pos{0, 10} << QStringLiteral("\n");
    QTest::newRow("down keeps the column")
        << Pos{0, 6} << int(Qt::Key_Down) << shift << Pos{1, 6} << QStringLiteral("line\nвторая");
    QTest::newRow("down to a shorter line") << Pos{1, 6} << int(Qt::Key_Down) << 0 << Pos{2, 0} << QString();
    QTest::newRow("up from the first line stays") << Pos{0, 3} << int(Qt::Key_Up) << 0 << Pos{0, 3} << QString();
    QTest::newRow("shift+end") << Pos{1, 7} << int(Qt::Key_End) << shift << Pos{1, 13} << QStringLiteral("строка");
    QTest::newRow("shift+home") << Pos{1, 6} << int(Qt::Key_Home) << shift << Pos{1, 0} << QStringLiteral("вторая");
    QTest::newRow("ctrl+shift+end") << Pos{2, 0} << int(Qt::Key_End) << ctrlShift << Pos{3, 4}
                                    << QStringLiteral("\nlast");
    QTest::newRow("ctrl+shift+right, a word")
        << Pos{0, 0} << int(Qt::Key_Right) << ctrlShift << Pos{0, 6} << QStringLiteral("first ");
    QTest::newRow("shift+page down to the last line")
        << Pos{0, 2} << int(Qt::Key_PageDown) << shift << Pos{3, 2} << QStringLiteral("rst line\nвторая строка\n\nla");
}

void tst_LinesView::keys()
{
    QFETCH(Pos, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Pos, cursor);
    QFETCH(QString, selected);
    LinesView v;
    v.setPlainText(Text);
    show(v);
    v.setFocus();
    v.setSelection(start, start);
    QTest::keyClick(&v, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(v.cursorPosition(), cursor);
    QCOMPARE(v.selectedText(), selected);
    if (!(modifiers & Qt::ShiftModifier))
        QCOMPARE(v.anchorPosition(), cursor);
}

void tst_LinesView::mouseSelection_data()
{
    QTest::addColumn<qsizetype>("fromRow");
    QTest::addColumn<qsizetype>("toRow");
    QTest::addColumn<QString>("selected");
    // Dragged from the left edge of a row to far right of another.
    QTest::newRow("within a row") << qsizetype(1) << qsizetype(1) << QStringLiteral("вторая строка");
    QTest::newRow("down over rows") << qsizetype(0) << qsizetype(3) << Text;
    QTest::newRow("below the last row ends at the end") << qsizetype(2) << qsizetype(9) << QStringLiteral("\nlast");
}

void tst_LinesView::mouseSelection()
{
    QFETCH(qsizetype, fromRow);
    QFETCH(qsizetype, toRow);
    QFETCH(QString, selected);
    LinesView v;
    v.setPlainText(Text);
    show(v);
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, pointOf(v, fromRow, 1));
    QVERIFY(v.hasFocus());
    QMouseEvent move(QEvent::MouseMove, pointOf(v, toRow, 290), v.viewport()->mapToGlobal(pointOf(v, toRow, 290)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, pointOf(v, toRow, 290));
    QCOMPARE(v.selectedText(), selected);

    // A click without a drag leaves no selection; shift+click extends from it.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, pointOf(v, 0, 1));
    QVERIFY(!v.hasSelection());
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(v, 0, 290));
    QCOMPARE(v.selectedText(), QStringLiteral("first line"));
    // A double click takes the word.
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, pointOf(v, 1, 8));
    QCOMPARE(v.selectedText(), QStringLiteral("вторая"));
}

void tst_LinesView::selectAllAndCopy()
{
    LinesView v;
    v.setPlainText(Text);
    show(v);
    v.setFocus();
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(v.selectedText(), Text);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), Text);
    QCOMPARE(v.toPlainText(), Text);
    // The panel's text is only read: typing changes nothing.
    QTest::keyClicks(&v, QStringLiteral("xyz"));
    QCOMPARE(v.toPlainText(), Text);
}

void tst_LinesView::rowHitTest()
{
    CountingSource source(1000);
    LinesView v;
    v.setSource(&source);
    show(v);
    const int h = v.rowHeight();
    QCOMPARE(v.rowAt(0), -1); // the margin above the first row
    QCOMPARE(v.rowAt(4), 0);
    QCOMPARE(v.rowAt(4 + h - 1), 0);
    QCOMPARE(v.rowAt(4 + 3 * h), 3);
    // Scrolled by the wheel or the bar, the rows under the mouse follow.
    v.verticalScrollBar()->setValue(500);
    QCOMPARE(v.firstVisibleRow(), 500);
    QCOMPARE(v.rowAt(4 + 2 * h), 502);
    QWheelEvent wheel(QPointF(20, 20), v.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
    QCOMPARE(v.firstVisibleRow(), 500 + QApplication::wheelScrollLines());
    // Scrolled to the end, the last row is the last one in view.
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    const int page = v.verticalScrollBar()->pageStep();
    QCOMPARE(v.rowAt(4 + (page - 1) * h), 999);
    QCOMPARE(v.rowAt(4 + page * h), -1);
    QCOMPARE(v.positionAt(QPoint(3, 4 + page * h + 5)).row, 999);
    // Ctrl+End moves there from the top too.
    v.verticalScrollBar()->setValue(0);
    v.setFocus();
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(v.verticalScrollBar()->value(), v.verticalScrollBar()->maximum());
}

void tst_LinesView::rangeOfSource()
{
    CountingSource source(10);
    LinesView v;
    v.setSource(&source, 3, 2);
    QCOMPARE(v.rowCount(), 2);
    QCOMPARE(v.toPlainText(), QStringLiteral("line 3\nline 4"));
    // A range past the source's end shows what there is.
    v.setSource(&source, 8, 5);
    QCOMPARE(v.toPlainText(), QStringLiteral("line 8\nline 9"));
    v.setSource(&source, 20, 5);
    QCOMPARE(v.rowCount(), 0);
    QCOMPARE(v.rowText(0), QString());
}

void tst_LinesView::drawsOnlyVisibleRows()
{
    CountingSource source(2'000'000);
    LinesView v;
    QSignalSpy changed(&v, &LinesView::textChanged);
    v.setSource(&source);
    show(v);
    v.grab();
    QVERIFY2(source.asked < 100, qPrintable(QString::number(source.asked)));
    QCOMPARE(v.verticalScrollBar()->maximum(), 2'000'000 - v.verticalScrollBar()->pageStep());
    // A million more lines cost the view a scroll bar range, not their text.
    source.asked = 0;
    source.count = 3'000'000;
    v.linesChanged();
    QCOMPARE(source.asked, 0);
    QCOMPARE(v.rowCount(), 3'000'000);
    QCOMPARE(changed.count(), 2);
}

void tst_LinesView::longLineNeverMadeWhole()
{
    LongLineSource source;
    LinesView v;
    v.setSource(&source);
    show(v);
    v.grab();
    // Moving along it, to its end and past it, and selecting on it.
    QTest::keyClick(&v, Qt::Key_Down);
    QTest::keyClick(&v, Qt::Key_End);
    QCOMPARE(v.cursorPosition(), (Pos{1, LongLineSource::Long}));
    QTest::keyClick(&v, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_Down);
    QTest::keyClick(&v, Qt::Key_Up);
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    v.grab();
    QCOMPARE(source.wholeAsked, 0);
    QVERIFY(source.longestPrefix > 0 && source.longestPrefix <= 1 << 16);
}

void tst_LinesView::followsGrowthAtEnd()
{
    CountingSource source(3);
    LinesView v;
    v.setSource(&source);
    show(v);
    // Scrolled to the end (a short list is), it stays at the end.
    source.count = 100;
    v.linesChanged();
    QCOMPARE(v.verticalScrollBar()->value(), v.verticalScrollBar()->maximum());
    QVERIFY(v.rowAt(v.viewport()->height() - 8) >= 90);
    // Scrolled up, it stays where the user put it.
    v.verticalScrollBar()->setValue(10);
    source.count = 200;
    v.linesChanged();
    QCOMPARE(v.firstVisibleRow(), 10);
    // Cut back below the cursor, the cursor stays in the text.
    v.setSelection(Pos{150, 2}, Pos{190, 3});
    source.count = 5;
    v.linesChanged();
    QVERIFY(v.cursorPosition().row < 5);
    QVERIFY(v.anchorPosition().row < 5);
    QCOMPARE(v.selectedText(), QString());
}

void tst_LinesView::tabLeaves()
{
    QWidget w;
    auto *before = new QWidget(&w);
    before->setFocusPolicy(Qt::StrongFocus);
    auto *v = new LinesView(&w);
    auto *after = new QWidget(&w);
    after->setFocusPolicy(Qt::StrongFocus);
    v->setPlainText(Text);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());
}

// A row drawn: the gutter in the palette's alternate colour at the left, the
// mark behind the phrase alone; the numbers are not in the text copied, and
// the mouse finds places in the text past the gutter.
void tst_LinesView::gutterAndMarks()
{
    MarkedSource source;
    LinesView v;
    QPalette pal = v.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(20, 200, 20));
    v.setPalette(pal);
    v.setSource(&source);
    show(v);
    const int gutter = v.gutterWidth();
    QVERIFY(gutter > QFontMetrics(v.font()).horizontalAdvance(QStringLiteral("1234")));
    const int h = v.rowHeight();
    const int left = gutter + 4; // the view's margin
    const QImage image = v.viewport()->grab().toImage();
    auto rowY = [&](int row) { return 4 + row * h; };
    QCOMPARE(image.pixelColor(1, rowY(1) + h / 2), QColor(20, 200, 20));
    QCOMPARE(image.pixelColor(1, rowY(0) + h / 2), QColor(20, 200, 20));
    const QFontMetrics fm(v.font());
    auto markedIn = [&](int row, int from, int to) {
        int n = 0;
        for (int y = rowY(row); y < rowY(row) + h; ++y)
            for (int x = from; x < to; ++x)
                n += image.pixelColor(x, y) == LinesView::markColor();
        return n;
    };
    const int phraseFrom = left + fm.horizontalAdvance(QStringLiteral("a "));
    const int phraseTo = left + fm.horizontalAdvance(QStringLiteral("a phrase"));
    // Most of the phrase's box shows the mark; nothing around it does.
    QVERIFY(markedIn(1, phraseFrom + 1, phraseTo - 1) > (phraseTo - phraseFrom - 2) * h / 3);
    QCOMPARE(markedIn(1, 0, phraseFrom - 1), 0);
    QCOMPARE(markedIn(1, phraseTo + 1, image.width()), 0);
    QCOMPARE(markedIn(0, 0, image.width()), 0);
    QVERIFY(markedIn(2, left, left + fm.horizontalAdvance(QStringLiteral("phrase"))) > 0);

    v.selectAll();
    QCOMPARE(v.selectedText(), source.lines.join(u'\n'));
    QGuiApplication::clipboard()->clear();
    v.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), source.lines.join(u'\n'));
    const int afterA = left + fm.horizontalAdvance(QStringLiteral("a")) + 1;
    QCOMPARE(v.positionAt(QPoint(afterA, rowY(1) + h / 2)), (Pos{1, 1}));
    QCOMPARE(v.positionAt(QPoint(1, rowY(1) + h / 2)), (Pos{1, 0}));

    // Without numbers on screen, no gutter.
    v.setPlainText(Text);
    QCOMPARE(v.gutterWidth(), 0);
}

// A row's tag shows in the palette's dimmed colour beside the text, and
// is never part of the text a row gives, selects or copies.
void tst_LinesView::tagDrawnNotText()
{
    TaggedSource source;
    LinesView v;
    QPalette pal = v.palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::PlaceholderText, QColor(220, 0, 0));
    v.setPalette(pal);
    v.setSource(&source);
    show(v);
    QCoreApplication::processEvents(); // the scroll bars, set after a paint

    QCOMPARE(v.rowText(1), QStringLiteral("same text"));
    QCOMPARE(v.toPlainText(), source.lines.join(u'\n'));
    v.selectAll();
    QCOMPARE(v.selectedText(), source.lines.join(u'\n'));
    QGuiApplication::clipboard()->clear();
    v.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), source.lines.join(u'\n'));
    // The mouse past the text finds the line's end, never a place in the tag.
    QCOMPARE(v.positionAt(QPoint(v.viewport()->width() - 6, 4 + v.rowHeight() + v.rowHeight() / 2)), (Pos{1, 9}));
    // The text cursor out of the rows compared.
    v.setSelection(Pos{2, 0}, Pos{2, 0});

    const int h = v.rowHeight();
    const int textEnd = 4 + QFontMetrics(v.font()).horizontalAdvance(QStringLiteral("same text")) + 2;
    auto redIn = [&](const QImage &image, int row, int from, int to) {
        int n = 0;
        for (int y = 4 + row * h; y < 4 + (row + 1) * h; ++y)
            for (int x = from; x < to; ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
            }
        return n;
    };
    QImage image = v.viewport()->grab().toImage();
    // The text alike on both rows, the tag beside the tagged one alone.
    for (int y = 4; y < 4 + h; ++y)
        for (int x = 0; x < textEnd; ++x)
            QCOMPARE(image.pixelColor(x, y + h), image.pixelColor(x, y));
    QVERIFY(redIn(image, 1, textEnd, image.width()) > 0);
    QCOMPARE(redIn(image, 0, 0, image.width()), 0);
    QCOMPARE(redIn(image, 2, 0, image.width()), 0);
    QCOMPARE(redIn(image, 1, 0, textEnd), 0);

    // A long line's tag follows its text, and the view scrolls just so far
    // as to show it.
    QScrollBar *hb = v.horizontalScrollBar();
    const QFontMetrics fm(v.font());
    const int longText = fm.horizontalAdvance(source.lines.at(3));
    const int reach = hb->maximum() + v.viewport()->width() - 2 * 4;
    QVERIFY(reach > longText + fm.horizontalAdvance(QStringLiteral("KOI8")));
    QVERIFY(reach <= longText + fm.horizontalAdvance(QStringLiteral("KOI8-R    ")) + 1);
    hb->setValue(hb->maximum());
    image = v.viewport()->grab().toImage();
    QVERIFY(redIn(image, 3, 0, image.width()) > 0);
}

QTEST_MAIN(tst_LinesView)
#include "tst_linesview.moc"
