/*
 * Turns a close password into a salted PBKDF2 record, checks a typed password against a record,
 * and moves records to and from the per-user store. matches reads the iteration count and salt
 * back out of the record and derives again, so records made with other counts still verify.
 * ParolSozdat only collects a new password; a caller then hands it to store().
 */
#include "lumvar/core/password.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/registry.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

QString ClosePassword;

namespace closepassword {

namespace {

// The salt is 16 bytes and the digest 32, one SHA-256 output, so derive's block loop runs exactly
// once.
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");
const QString ValueName = QStringLiteral("ClosePassword");

QString storeKey()
{
    return QStringLiteral("Software\\") + lumvar::programKey();
}

// PBKDF2 (RFC 8018) with HMAC-SHA256. Written out here because the network
// module's digestor would make every program load that module at start for
// this alone; the records it made before derive the same bytes.
QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, plain.toUtf8());
    QByteArray key;
    // Block i is HMAC over the salt and i as four big-endian bytes, then iterations-1 more HMACs,
    // each over the previous output and XORed into the sum.
    for (quint32 block = 1; key.size() < DigestBytes; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        // reset drops the data fed so far but keeps the key, the UTF-8 password.
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(index, sizeof index);
        QByteArray u = hmac.result();
        QByteArray sum = u;
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            char *to = sum.data();
            const char *from = u.constData();
            for (qsizetype j = 0; j < sum.size(); ++j)
                to[j] ^= from[j];
        }
        key += sum;
    }
    key.truncate(DigestBytes);
    return key;
}

// Time depends on the length only, never on where the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The length check is the only early exit; otherwise every byte pair is XORed into diff.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString makeRecord(const QString &plain, int iterations)
{
    // An empty password gives an empty record, which matches treats as no password set.
    if (plain.isEmpty())
        return QString();
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(plain, salt, iterations).toBase64())}
        .join(u'$');
}

bool matches(const QString &typed, const QString &record)
{
    if (record.isEmpty())
        return typed.isEmpty();
    const QStringList parts = record.split(u'$');
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // A non-numeric count or one below 1 rejects the record before any derivation.
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray digest = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A salt that decodes to nothing or a digest other than 32 bytes makes the record match
    // nothing.
    if (salt.isEmpty() || digest.size() != DigestBytes)
        return false;
    return sameBytes(derive(typed, salt, iterations), digest);
}

QString load()
{
    return platform::registry::readString(storeKey(), ValueName).value_or(QString());
}

bool store(const QString &plain)
{
    const QString record = makeRecord(plain);
    // ClosePassword changes only after the write succeeded; an empty plain writes an empty record,
    // which clears the password.
    if (!platform::registry::writeString(storeKey(), ValueName, record))
        return false;
    ClosePassword = record;
    return true;
}

} // namespace closepassword

bool TLumvar::ParolSozdat(const QString &text1, const QString &text2, const QString &text3, QString &parol) const
{
    const QString caption = QStringLiteral("+ввод пароля");
    parol.clear();
    const QString first = Form02InputPassword(
        caption, text1.isEmpty() ? QStringLiteral("Пожалуйста, введите новый пароль:") : text1, QString());
    // An empty first entry returns true with parol empty, without asking a second time.
    if (first.isEmpty())
        return true;
    const QString second = Form02InputPassword(
        caption, text2.isEmpty() ? QStringLiteral("Пожалуйста, еще раз введите новый пароль:") : text2, QString());
    // On a mismatch parol stays cleared and false is returned; asking again is left to the caller.
    if (second != first) {
        Form01MessageError(caption,
                           text3.isEmpty() ? QStringLiteral(
                               "К сожалению, пароли не совпали.\r\nПопробуйте ввести новый пароль еще раз!")
                                           : text3,
                           QString());
        return false;
    }
    parol = first;
    return true;
}
