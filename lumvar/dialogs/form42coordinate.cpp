/*
 * Edits two coordinates, alfa and beta, each as a masked angle in units, minutes and seconds and
 * as a number of radians, and tests them with NRadian before accepting. Editing an angle rewrites
 * its radian field. Each radian field drives a label beside it that formats the angle back, and
 * Coord.Fokus on the form's copy records which kind was edited last. OK tests the label texts when
 * radians were edited last, otherwise the angle texts, and closes only if both pass. On acceptance
 * the caller's Coord gets the radian strings and their numbers.
 */
#include "lumvar/dialogs/formlayout.h"

#include "lumvar/text/nnumber.h"
#include "lumvar/text/nradian.h"
#include "platform/os/locale.h"
#include "platform/widgets/maskedit.h"

#include <QLineEdit>

// Object names, for handlers and tests: "Form42Coordinate", "AlfaLabel",
// "BetaLabel", "MaskEdit1", "MaskEdit2" (angles), "LabeledEdit1",
// "LabeledEdit2" (radians) with their labels "LabeledEdit1Label" and
// "LabeledEdit2Label", "OKButton", "CancelButton".

using namespace formlayout;

namespace {

constexpr int FieldHeight = 25;
constexpr int RadianWidth = 130;
// Gap between a labeled edit and its label on the right.
constexpr int LabelSpacing = 3;

// Empty names stay empty, so no lone colon appears.
QString withColon(const QString &name)
{
    return name.isEmpty() || name.endsWith(u':') ? name : name + u':';
}

// Units, minutes and seconds with literal signs; the leading "!" lets a short
// value fill the last positions, so "5°03'07"" and "-12°30'15"" both fit.
QString angleMask(QChar c, int lo, int hi, quint8 comma)
{
    // A sign position is added only when the range reaches below zero.
    const QString sign = lo < 0 || hi < 0 ? QStringLiteral("#") : QString();
    // qint64 keeps the absolute value of the lowest int from overflowing.
    const qint64 largest = std::max(std::abs(qint64(lo)), std::abs(qint64(hi)));
    const QString units(QString::number(largest).size(), u'9');
    const QString decimals = comma > 0 ? QStringLiteral("\\,") + QString(comma, u'9') : QString();
    // For example, '°', -90, 90 and comma 2 give !#99\°99\'99\,99\";1;_.
    return u'!' + sign + units + u'\\' + c + QStringLiteral("99\\'99") + decimals + QStringLiteral("\\\";1;_");
}

// The unit character is followed by the minute and second signs; for example, '°' gives °'".
QString unitString(QChar c)
{
    return QString(c) + QStringLiteral("'\"");
}

struct Side
{
    platform::MaskEdit *angle;
    QLineEdit *radian;
    QLabel *label;
    // delta and the unit come from Coord, while negative is form.b1 or b2, set when that side's
    // range goes below zero.
    int delta;
    bool negative;
    QChar unit;
};

struct Sides
{
    Side alfa;
    Side beta;
};

// Controls are looked up by object name on each call, so these names must match the ones used when
// building the controls.
Sides sidesOf(TFormN &form)
{
    const TFormCoordinate &c = form.Coord;
    return {
        {form.control<platform::MaskEdit>(QStringLiteral("MaskEdit1")),
         form.control<QLineEdit>(QStringLiteral("LabeledEdit1")),
         form.control<QLabel>(QStringLiteral("LabeledEdit1Label")), c.AlfaDelta, form.b1, c.AlfaChar},
        {form.control<platform::MaskEdit>(QStringLiteral("MaskEdit2")),
         form.control<QLineEdit>(QStringLiteral("LabeledEdit2")),
         form.control<QLabel>(QStringLiteral("LabeledEdit2Label")), c.BetaDelta, form.b2, c.BetaChar},
    };
}

void radiansChanged(TFormN &form)
{
    const Sides s = sidesOf(form);
    for (const Side &side : {s.alfa, s.beta}) {
        // The label shows the radian text formatted back as an angle, so it always follows its
        // radian field.
        side.label->setText(NRadian().FormatAuto(side.radian->text(), side.delta, side.negative, unitString(side.unit),
                                                 1, form.Coord.Comma));
        side.label->adjustSize();
    }
    // Fokus true means OK will test the texts derived from radians.
    form.Coord.Fokus = true;
}

void anglesChanged(TFormN &form)
{
    const Sides s = sidesOf(form);
    // Writing a radian field runs its own change rule, which updates the labels.
    for (const Side &side : {s.alfa, s.beta})
        side.radian->setText(platform::formatGeneral(NRadian().StrToRadian(side.angle->text(), side.delta)));
    // Called again because an unchanged radian text emits no signal, which would leave the labels
    // stale.
    radiansChanged(form);
    // Set last, because every radiansChanged call above sets Fokus to true.
    form.Coord.Fokus = false;
}

} // namespace

QString TLumvar::Form42Grad(QChar c) const
{
    // Gives the unit word passed to the test; any other character gives an empty string.
    if (c == u'H' || c == u'h')
        return QStringLiteral("часов");
    if (c == u'°')
        return QStringLiteral("градусов");
    return QString();
}

bool TLumvar::Form42Test(const QString &ME1, const QString &ME2, const TFormCoordinate &Coord, double &a,
                         double &b) const
{
    const NRadian r;
    // && stops at alfa: if alfa fails, beta is not tested and b keeps its value.
    return r.Test(ME1, Coord.AlfaName, Form42Grad(Coord.AlfaChar), Coord.Alfa0, Coord.Alfa1, a, Coord.AlfaDelta,
                  Coord.Comma)
           && r.Test(ME2, Coord.BetaName, Form42Grad(Coord.BetaChar), Coord.Beta0, Coord.Beta1, b, Coord.BetaDelta,
                     Coord.Comma);
}

bool TLumvar::Form42Test(const QString &ME1, const QString &ME2, const TFormCoordinate &Coord, QString &a,
                         QString &b) const
{
    double ra = 0.0;
    double rb = 0.0;
    const bool ok = Form42Test(ME1, ME2, Coord, ra, rb);
    // Both values are formatted even when the test fails.
    a = platform::formatGeneral(ra);
    b = platform::formatGeneral(rb);
    return ok;
}

bool TLumvar::Form42Coordinate(TFormCoordinate &Coord) const
{
    // The caller's names get their colon even if the dialog is cancelled.
    Coord.AlfaName = withColon(Coord.AlfaName);
    Coord.BetaName = withColon(Coord.BetaName);

    TFormN form;
    form.setObjectName(QStringLiteral("Form42Coordinate"));
    form.setWindowTitle(QStringLiteral("Точное значение координат"));
    // The form works on a copy, so Coord's values change only after OK.
    form.Coord = Coord;
    form.b1 = Coord.Alfa0 < 0 || Coord.Alfa1 < 0;
    form.b2 = Coord.Beta0 < 0 || Coord.Beta1 < 0;

    auto *alfaLabel = new QLabel(Coord.AlfaName, &form);
    alfaLabel->setObjectName(QStringLiteral("AlfaLabel"));
    alfaLabel->move(8, 8);
    alfaLabel->adjustSize();
    auto *betaLabel = new QLabel(Coord.BetaName, &form);
    betaLabel->setObjectName(QStringLiteral("BetaLabel"));
    betaLabel->move(8, 32);
    betaLabel->adjustSize();
    // An empty label is no width at all, as an auto-sized one would be.
    const auto labelWidth = [](const QLabel *l) { return l->text().isEmpty() ? 0 : l->width(); };
    // The angle fields start 12 to the right of the wider label.
    int x = std::max(labelWidth(alfaLabel), labelWidth(betaLabel)) + 8 + 4;
    // The angle fields are 80 wide plus 6 per decimal place.
    const int angleWidth = Coord.Comma * 6 + 80;

    const auto angleField = [&](const QString &name, int top, QChar c, int lo, int hi, const QString &rad, int delta,
                                bool negative) {
        auto *edit = new platform::MaskEdit(&form);
        edit->setObjectName(name);
        edit->setGeometry(x, top, angleWidth, FieldHeight);
        edit->setEditMask(angleMask(c, lo, hi, Coord.Comma));
        edit->setText(NRadian().FormatAuto(rad, delta, negative, unitString(c), 1, Coord.Comma));
        return edit;
    };
    platform::MaskEdit *angle1 = angleField(QStringLiteral("MaskEdit1"), 8, Coord.AlfaChar, Coord.Alfa0, Coord.Alfa1,
                                            Coord.AlfaStr, Coord.AlfaDelta, form.b1);
    platform::MaskEdit *angle2 = angleField(QStringLiteral("MaskEdit2"), 32, Coord.BetaChar, Coord.Beta0, Coord.Beta1,
                                            Coord.BetaStr, Coord.BetaDelta, form.b2);
    x = angle2->geometry().right() + 1 + 8;

    const auto radianField = [&](const QString &name, int top, const QString &text) {
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(name);
        edit->setGeometry(x, top, RadianWidth, FieldHeight);
        edit->setText(text);
        edit->setToolTip(QStringLiteral("Значение выражено в радианах"));
        auto *label = new QLabel(&form);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setTextFormat(Qt::PlainText);
        // The label is centred vertically on the field's height.
        label->move(x + RadianWidth + LabelSpacing, top + (FieldHeight - label->sizeHint().height()) / 2);
        return edit;
    };
    QLineEdit *radian1 = radianField(QStringLiteral("LabeledEdit1"), 8, Coord.AlfaStr);
    QLineEdit *radian2 = radianField(QStringLiteral("LabeledEdit2"), 32, Coord.BetaStr);
    // The client width extends angleWidth past the radian field, leaving room for its label, plus
    // 8.
    x = radian2->geometry().right() + 1 + angleWidth + 8;

    // OK's right edge ends 4 left of the middle.
    QPushButton *ok = okCancelButtons(form, x / 2 - ButtonWidth - 4, 56);
    QObject::connect(ok, &QPushButton::clicked, &form, [this, &form, angle1, angle2] {
        const Sides s = sidesOf(form);
        // Fokus picks which texts to test: the labels built from radians, or the angle fields.
        const QString a = form.Coord.Fokus ? s.alfa.label->text() : angle1->text();
        const QString b = form.Coord.Fokus ? s.beta.label->text() : angle2->text();
        double ra = 0.0;
        double rb = 0.0;
        // A failed test leaves the dialog open.
        if (Form42Test(a, b, form.Coord, ra, rb))
            form.done(ResultOk);
    });
    form.setClientSize(x, 56 + ButtonHeight + 8);

    // Connected after the first texts, so setup does not change Fokus; the call below fills the
    // labels and leaves Fokus true.
    for (platform::MaskEdit *angle : {angle1, angle2})
        QObject::connect(angle, &QLineEdit::textChanged, &form, [&form] { anglesChanged(form); });
    for (QLineEdit *radian : {radian1, radian2})
        QObject::connect(radian, &QLineEdit::textChanged, &form, [&form] { radiansChanged(form); });
    radiansChanged(form);

    angle1->setFocus();
    if (form.showModal() != ResultOk)
        return false;
    // The radian text is the answer in either mode, since angle edits are copied into it.
    Coord.AlfaStr = radian1->text();
    Coord.BetaStr = radian2->text();
    const NNumber n;
    Coord.AlfaReal = n.StrToFloat(Coord.AlfaStr);
    Coord.BetaReal = n.StrToFloat(Coord.BetaStr);
    Coord.Fokus = true;
    return true;
}
