#include "lumvar/dialogs/tauthorbiography.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TNewForm *NewForm = nullptr;

namespace {

constexpr int PhotoCount = 8;
constexpr int PhotoWidth = 200;
constexpr int PhotoHeight = 240;

// Which picture an image holds; kept on the image, so that one renamed
// away still draws its own.
const char *const EmblemNumber = "emblemNumber";

// The team's emblem, a quill over a written sheet, on a colour of its own
// for each picture, numbered in the corner.
QPixmap emblem(int k, const QFont &numberFont)
{
    QPixmap pixmap(PhotoWidth, PhotoHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor base = QColor::fromHsv((k - 1) * 360 / PhotoCount, 150, 200);
    QLinearGradient sky(0, 0, 0, PhotoHeight);
    sky.setColorAt(0, base.lighter(130));
    sky.setColorAt(1, base.darker(140));
    p.fillRect(pixmap.rect(), sky);

    // The sheet, its lines of writing, the last one short.
    const QRectF sheet(34, 70, 132, 150);
    p.setPen(QPen(base.darker(200), 2));
    p.setBrush(QColor(250, 248, 240));
    p.drawRoundedRect(sheet, 6, 6);
    p.setPen(QPen(QColor(150, 150, 160), 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 6; ++line) {
        const qreal y = sheet.top() + 24 + line * 20;
        p.drawLine(QPointF(sheet.left() + 16, y), QPointF(sheet.right() - (line == 5 ? 60 : 16), y));
    }

    // The quill, turned a little further with each picture.
    p.save();
    p.translate(118, 138);
    p.rotate(30 + 4 * (k - 1));
    QPainterPath vane;
    vane.moveTo(0, 92);
    vane.cubicTo(-34, 30, -30, -60, 0, -120);
    vane.cubicTo(30, -60, 26, 30, 0, 92);
    p.setPen(QPen(base.darker(220), 2));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(vane);
    p.setPen(QPen(base.darker(160), 1.2));
    for (int barb = -100; barb < 70; barb += 14) {
        p.drawLine(QPointF(0, barb + 10), QPointF(-16, barb));
        p.drawLine(QPointF(0, barb + 10), QPointF(16, barb));
    }
    p.setPen(QPen(QColor(60, 50, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -110), QPointF(0, 112));
    p.restore();

    // The number, so that each picture tells which it is.
    const QRectF badge(10, 10, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(170));
    p.drawEllipse(badge);
    QFont font = numberFont;
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QString::number(k));
    return pixmap;
}

} // namespace

TNewForm::TNewForm(QWidget *parent)
    : QWidget(parent)
    // The font the pictures would have been drawn with, had they been drawn now.
    , m_font(QGuiApplication::font())
{
    setObjectName(QStringLiteral("NewForm"));
    for (int k = 1; k <= PhotoCount; ++k) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("ImageFIO%1").arg(k));
        image->setProperty(EmblemNumber, k);
        // The size the picture will give it.
        image->resize(PhotoWidth, PhotoHeight);
    }
}

QPixmap TNewForm::picture(QLabel *image) const
{
    if (!image)
        return QPixmap();
    if (image->pixmap().isNull() && image->parent() == this) {
        bool ok = false;
        const int k = image->property(EmblemNumber).toInt(&ok);
        if (ok && k >= 1 && k <= PhotoCount) {
            image->setPixmap(emblem(k, m_font));
            image->adjustSize();
        }
    }
    return image->pixmap();
}
