/*
 * Turns typed text into integers and doubles. StrToNumber first filters the text, keeping digits,
 * a leading minus and any allowed symbols, and then the cleaned text is parsed. Text that cannot
 * be read sends a system-error notice through lumvar::notify and yields 0. StrToFloat maps both
 * ',' and '.' to the platform separator and cleans any exponent on its own. CopyInt and
 * StrToIntToStr are thin layers over StrToInt.
 */
#include "lumvar/text/nnumber.h"
#include "lumvar/text/notice.h"
#include "platform/os/apptitle.h"
#include "platform/os/locale.h"

#include <QLocale>
#include <QStringList>

#include <charconv>

namespace {

// The library's signature under its number error message.
const QString NumberErrorSignature = QStringLiteral("автор библиотеки Lumvar");

bool isDigitOrMinus(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

QChar NNumber::LocaleDecimalSeparator() const
{
    return platform::decimalSeparator();
}

QString NNumber::StrToNumber(const QString &s, const QString &sym) const
{
    QChar sep = LocaleDecimalSeparator();
    if (sep != u',' && sep != u'.')
        sep = u',';

    QString t;
    t.reserve(s.size());
    for (QChar c : s) {
        if (isDigitOrMinus(c) || sym.contains(c))
            t += c;
    }
    // A minus survives only in front.
    for (qsizetype i = t.size() - 1; i >= 1; --i) {
        if (t.at(i) == u'-')
            t.remove(i, 1);
    }

    // Only the first separator stays, and one at the start or right after the minus is dropped as
    // well: 1,2,3 gives 1,23 and -,5 gives -5.
    const qsizetype p = t.indexOf(sep);
    if (p >= 0) {
        for (qsizetype i = t.size() - 1; i > p; --i) {
            if (t.at(i) == sep)
                t.remove(i, 1);
        }
        if (t.startsWith(u'-') && t.size() > 1 && t.at(1) == sep)
            t.remove(1, 1);
        else if (t.startsWith(sep))
            t.remove(0, 1);
        if (t.endsWith(sep))
            t.chop(1);
    }

    if (t.isEmpty() || t == QLatin1String("-"))
        return QStringLiteral("0");
    return t;
}

qint64 NNumber::StrToInt(const QString &s) const
{
    const QString t = StrToNumber(s, QString());
    bool ok = false;
    // The cleaned text holds only digits and a leading minus, so a failed read means the value
    // lies beyond 64 bits.
    const qint64 n = t.toLongLong(&ok, 10);
    if (ok)
        return n;
    ShowNumberError(t, QStringLiteral("integer"), QStringLiteral("целое"),
                    QStringLiteral("Неверно настроен формат отображения чисел. Попробуйте его отобразить правильно: "
                                   "удалите посторонние символы, оставьте только цифры от 0 до 9 и знак '-'."));
    return 0;
}

QString NNumber::StrToIntToStr(const QString &s) const
{
    return QString::number(StrToInt(s));
}

double NNumber::StrToFloat(const QString &s) const
{
    const QChar sep = LocaleDecimalSeparator();
    QString text = s;
    // When the separator is ',' or '.', both marks become it. Letters are then upper-cased, so an
    // exponent 'e' is found as 'E'.
    if (sep == u',' || sep == u'.') {
        for (QChar &c : text) {
            if (c == u',' || c == u'.')
                c = sep;
        }
    }
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }

    const QString sym(sep);
    QString t;
    const qsizetype e = text.indexOf(u'E');
    // With no E, or an E at index 0, there is no exponent and the letter is filtered out.
    // Otherwise the exponent is cleaned without a separator: with sep ',', 1,5e-3 becomes 1,5E-3
    // and reads as 0.0015.
    if (e <= 0)
        t = StrToNumber(text, sym);
    else
        t = StrToNumber(text.left(e), sym) + u'E' + StrToNumber(text.mid(e + 1), QString());

    // Read with the user's decimal separator: only sep may be the point.
    QString c = t;
    if (sep != u'.')
        c.replace(sep, u'.');
    const QByteArray ascii = c.toLatin1();
    double r = 0;
    // from_chars must consume every byte, so any leftover character makes the text unreadable.
    const auto [end, ec] = std::from_chars(ascii.cbegin(), ascii.cend(), r);
    if (end == ascii.cend() && !ascii.contains('?')) {
        if (ec == std::errc())
            return r;
        // Out of range: too small a magnitude reads as zero, overflow is unreadable.
        if (ec == std::errc::result_out_of_range && QLocale::c().toDouble(c) == 0.0)
            return 0.0;
    }
    // The message shows the cleaned text, not what the user typed.
    ShowNumberError(t, QStringLiteral("floating point"), QStringLiteral("дробное десятичное"),
                    QStringLiteral("Разделитель целой и дробной части, настроенный Вашей операционной системой - "
                                   "'%1'. Попробуйте его заменить на ',' или '.'.")
                        .arg(sep));
    return 0;
}

qint64 NNumber::CopyInt(const QString &s, int Index, int Count) const
{
    // Index counts from 1 and is raised to 1. An empty or out-of-range request reads an empty
    // text, which cleans to 0 with no message. CopyInt of ab1234 from 3 for 2 reads 12.
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || Index > s.size())
        return StrToInt(QString());
    return StrToInt(s.mid(Index - 1, Count));
}

void NNumber::ShowNumberError(const QString &Text, const QString &TypeEn, const QString &TypeRu,
                              const QString &Reason) const
{
    const QString crlf = QStringLiteral("\r\n");
    const QStringList lines = {
        QStringLiteral("Программа \"%1\" выдала ошибку:").arg(platform::applicationTitle()),
        QStringLiteral("'%1' is not a valid %2 value.").arg(Text, TypeEn),
        QString(),
        QStringLiteral("Перевод ошибки:"),
        QStringLiteral("Не могу перевести '%1' в %2 число.").arg(Text, TypeRu),
        QString(),
        QStringLiteral("Возможные причины:"),
        QStringLiteral("- %1").arg(Reason),
        QStringLiteral("- Вы ввели слишком длинное число. Попробуйте его сократить в разумных пределах."),
        QStringLiteral("- Ваша операционная система работает не по-русски. Попробуйте установить операционную "
                       "систему, которая понимает русский язык."),
        QStringLiteral("- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для "
                       "охлаждения."),
        QString(),
        QStringLiteral("С уважением, %1!").arg(NumberErrorSignature),
    };
    // Sent as a system-error notice with an empty caption and no check box, its lines joined with
    // CRLF.
    lumvar::notify({lumvar::NoticeKind::SystemError, QString(), lines.join(crlf), QString()});
}
