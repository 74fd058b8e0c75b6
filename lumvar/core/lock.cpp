/*
 * Holds the program lock's PIN in a file-local string and runs the dialogs that set it, check it
 * and ask for the close password. Every typed PIN is passed to wipe once it has been compared.
 * keep copies the PIN into a buffer of LockPin's own, so wiping LockPin never reaches a caller's
 * string. sameSecret compares with no early exit, so its time depends only on the typed length.
 */
#include "lumvar/core/lock.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"

namespace {

// Empty while the program is not locked. Always a buffer of its own (see
// keep), so wiping it reaches no one else's text.
QString LockPin;

void keep(const QString &pin)
{
    programlock::forget();
    // Building from raw characters gives a fresh buffer instead of sharing pin's. The old PIN has
    // already been wiped by forget.
    LockPin = QString(pin.constData(), pin.size());
}

} // namespace

namespace programlock {

bool locked()
{
    return !LockPin.isEmpty();
}

void forget()
{
    wipe(LockPin);
}

void wipe(QString &s)
{
    // A shared buffer is overwritten for all its owners: they all held the
    // secret. Static text (a literal) is read-only and only let go.
    if (!s.isEmpty() && s.data_ptr()->isMutable()) {
        // Through volatile, so the stores survive the buffer being freed next.
        volatile char16_t *p = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(s.constData()));
        for (qsizetype i = 0; i < s.size(); ++i)
            p[i] = 0;
    }
    s.clear();
}

bool sameSecret(const QString &typed, const QString &stored)
{
    // Every typed character is compared, with a stored one or, past its end,
    // with a repeat of it; the length difference is folded in at the end.
    const qsizetype n = stored.size();
    // A length mismatch sets diff before the loop, so a typed prefix never matches: "12" against
    // "123" leaves diff 1 even though every compared character agrees.
    char16_t diff = typed.size() == n ? 0 : 1;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // i % n repeats the stored PIN past its end: typed "12345" against "123" compares
        // positions 3 and 4 with '1' and '2'. An empty stored PIN is compared as zeros.
        const char16_t s = n > 0 ? stored.at(i % n).unicode() : char16_t(0);
        diff |= char16_t(typed.at(i).unicode() ^ s);
    }
    return diff == 0;
}

} // namespace programlock

bool TLumvar::ProgramBlokirowkaWkl(const QString &Text) const
{
    const QString question =
        QStringLiteral("При блокировании программы \"%1\" никакие функции работать не будут. Она будет работать в "
                       "автономном режиме. Поэтому Вам необходимо настроить эту программу перед блокировкой.\r\n\r\n"
                       "Внимание! Для блокировки программы необходимо дважды ввести PIN-код. Программа не сохраняет "
                       "PIN-код на компьютере, уничтожает при его разблокировке (или при закрытии программы).\r\n\r\n"
                       "Хотите заблокировать программу?")
            .arg(platform::applicationTitle());
    // Anything but button 1 declines the lock.
    if (Form01MessageConf(QStringLiteral("+блокировка программы!"), question, QString()) != 1)
        return false;
    QString first = Form02InputPassword(QStringLiteral("+PIN № 1"), QStringLiteral("Введите PIN-код:"), QString());
    if (first.isEmpty())
        return false;
    QString second =
        Form02InputPassword(QStringLiteral("+PIN № 2"), QStringLiteral("Введите PIN-код еще раз:"), QString());
    // Refusing the second prompt still wipes the first PIN before returning.
    if (second.isEmpty()) {
        programlock::wipe(first);
        return false;
    }
    // keep must run before first is wiped, because it copies from first.
    const bool same = programlock::sameSecret(second, first);
    if (same)
        keep(first);
    // Both typed copies are wiped whether they matched or not.
    programlock::wipe(first);
    programlock::wipe(second);
    if (!same) {
        Form01MessageInfo(QStringLiteral("+разблокировано!"),
                          QStringLiteral("Пароли не совпали! Программа не заблокирована!"), QString());
        return false;
    }
    QString done = QStringLiteral("Программа заблокирована!");
    if (!Text.isEmpty())
        done += QStringLiteral("\r\n") + Text;
    Form01MessageInfo(QStringLiteral("+заблокировано!"), done, QString());
    return true;
}

bool TLumvar::ProgramBlokirowkaOtkl() const
{
    QString typed =
        Form02InputPassword(QStringLiteral("+снятие блокировки"), QStringLiteral("Введите PIN-код:"), QString());
    if (typed.isEmpty())
        return false;
    // Without a lock, LockPin is empty and any non-empty PIN fails on length, so unlocking then
    // always reports a wrong password.
    const bool right = programlock::sameSecret(typed, LockPin);
    programlock::wipe(typed);
    if (!right) {
        Form01MessageError(QStringLiteral("+ошибка пароля!"),
                           QStringLiteral("Пароль введен неверно!\r\nПрограмма заблокирована!"), QString());
        return false;
    }
    programlock::forget();
    Form01MessageInfo(QStringLiteral("+разблокировано!"), QStringLiteral("Программа разблокирована!"), QString());
    return true;
}

void TLumvar::ProgramBlokirowkaDalee(const TNotifyEvent &OnClick) const
{
    const QString text = QStringLiteral("Программа \"%1\" заблокирована! Для продолжения работы нажмите \"OK\". Для "
                                        "закрытия программы нажмите \"Выход\".")
                             .arg(platform::applicationTitle());
    // Button 2 is "Выход". OnClick runs only when a handler is set.
    if (Form01Message(QStringLiteral("+заблокировано!"), text, QStringLiteral("OK"), QStringLiteral("Выход"), QString(),
                      mtConfirmation, QString())
            == 2
        && OnClick)
        OnClick(nullptr);
}

TCloseAction TLumvar::FormClose() const
{
    const QString caption = QStringLiteral("+пароль");
    const QString title = platform::applicationTitle();
    QString typed = Form02InputPassword(
        caption, QStringLiteral("Введите пароль для закрытия программы \"%1\":").arg(title), QString());
    // Both results are taken before wipe empties typed.
    const bool right = closepassword::matches(typed, ClosePassword);
    const bool refused = typed.isEmpty();
    programlock::wipe(typed);
    if (right) {
        Form01MessageInfo(caption, QStringLiteral("Программа \"%1\" завершила свою работу!\r\nДо свидания!").arg(title),
                          QString());
        return caHide;
    }
    // A refused or empty answer that is not the password gets no "wrong password" line.
    const QString wrong = refused ? QString() : QStringLiteral("Пароль введен неверно!\r\n");
    Form01MessageInfo(caption, QStringLiteral("%1Программа \"%2\" продолжает работать!").arg(wrong, title), QString());
    return caNone;
}
