/*
 * Keeps the program's error log file. The constructor names the file beside the program and loads
 * it. Write reloads the file under a folder lock, appends a time-stamped Message and may then show
 * a report. Show reloads the file into a notepad. Message must be set before each Write, because
 * Write replaces it with the stamped line.
 */
#include "lumvar/core/errorlog.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/maker.h"
#include "platform/os/fileio.h"

#include <QScopeGuard>

TError *ErrorLog = nullptr;

TError::TError()
    : f(Lumvar->F->ProgramFileName(QStringLiteral("Ошибки программы.txt")))
{
    // The load result is not checked here, since Write and Show both reload before they use sl.
    Lumvar->SL->LoadFromFile(sl, f);
}

TError::~TError() = default;

void TError::Write(bool Show)
{
    {
        // Another instance of the program may be logging at the same moment.
        const platform::FolderLock turn(f);
        // A log that exists but cannot be read now would be replaced by this
        // one line; the error is still reported, only not saved.
        const bool readable = Lumvar->SL->LoadFromFile(sl, f) || !platform::isRegularFile(f);

        // Only the last three lines are searched: in a log of 10 lines, indices 7 to 9. An empty
        // Message skips the check, so it is always logged.
        if (!Message.isEmpty()) {
            for (qsizetype i = qMax<qsizetype>(0, sl.size() - 3); i < sl.size(); ++i) {
                if (sl.at(i).contains(Message, Qt::CaseSensitive))
                    return;
            }
        }

        Message = QStringLiteral("%1: %2").arg(Lumvar->DT->DateTime(NDateTime::NowMarker), Message);
        sl.append(Message);
        if (readable)
            Lumvar->SL->SaveToFile(sl, f);
    }

    // Vis stops a second report opening while one is open. The scope guard clears it on every way
    // out of the report, including an early return.
    if (!Show || Vis)
        return;
    Vis = true;
    const auto done = qScopeGuard([this] { Vis = false; });
    const QString count = Lumvar->S->DeclensionNouns(qint64(sl.size()), QStringLiteral("ошибку"),
                                                     QStringLiteral("ошибки"), QStringLiteral("ошибок"));
    const QString text =
        QStringLiteral("Программа выдала %1.\r\n\r\nПоследняя ошибка:\r\n%2\r\n\r\nДля анализа и исправления "
                       "работоспособности программы сообщите автору этой программы %3 (или отправьте ему файл "
                       "\"%4\").\r\n\r\n[OK] - закрыть данное окно,\r\n[Ошибки] - посмотреть список ошибок, "
                       "допущенных программой.")
            .arg(count, Message, maker::NameDative, f);
    // Button 2 is "Ошибки", which opens the whole log in the notepad.
    if (!sl.isEmpty()
        && Lumvar->Form01Message(QStringLiteral("+сообщение об ошибках"), text, QStringLiteral("OK"),
                                 QStringLiteral("Ошибки"), QString(), mtInformation, QString())
               == 2)
        this->Show();
}

void TError::Show()
{
    Lumvar->SL->LoadFromFile(sl, f);
    Lumvar->Form07Memo(QStringLiteral("+список ошибок программы"), sl, f, false);
}
