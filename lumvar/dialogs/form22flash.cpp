#include "lumvar/dialogs/form22flash.h"

#include "lumvar/dialogs/formlayout.h"
#include "platform/os/apptitle.h"
#include "platform/os/drivefolder.h"
#include "platform/os/drives.h"
#include "platform/os/fileio.h"
#include "platform/widgets/workarea.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

// Object names, for tests: "Form22Flash", the question "Label2", the
// countdown "Label1", "Button1" (update the drive), "Button2" (update the
// computer), "Button3" ("Отмена").

using namespace formlayout;

namespace {

constexpr int DefaultCountdown = 30;
constexpr int TickInterval = 100;
constexpr int FormWidth = 240;

constexpr int ResultDrive = 1;
constexpr int ResultComputer = 2;

std::function<TDateTime()> &clockSeam()
{
    static std::function<TDateTime()> clock;
    return clock;
}

int &countdownSeam()
{
    static int seconds = 0;
    return seconds;
}

TDateTime now()
{
    if (clockSeam())
        return clockSeam()();
    const QDateTime t = QDateTime::currentDateTime();
    return TDateTime(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

constexpr qint64 CopyBlock = NStringList::BlockSize;
// The version line comes early; a drive's file longer than this is read no
// further.
constexpr qint64 IniReadLimit = 1 << 20;

const QString IniName = QStringLiteral("internet.ini");

// The line after the second line holding "://"; empty when there is none.
QString versionLine(const TStringList &sl)
{
    int urls = 0;
    for (qsizetype i = 0; i < sl.size(); ++i) {
        if (sl.at(i).contains(QLatin1String("://")) && ++urls == 2)
            return i + 1 < sl.size() ? sl.at(i + 1) : QString();
    }
    return QString();
}

QString versionLine(const TLumvar &lumvar, const QString &ini)
{
    TStringList sl;
    return lumvar.SL->LoadFromFile(sl, ini) ? versionLine(sl) : QString();
}

// The copy's "internet.ini" goes with it, so that an updated copy matches.
void updateDrive(const platform::DriveFolder &drive, const QString &program, const QString &programIni,
                 const QString &name)
{
    if (drive.copyIn(program, name, CopyBlock) && platform::isRegularFile(programIni))
        drive.copyIn(programIni, IniName, CopyBlock);
}

// The program is replaced only once a backup of it is in place, and keeps its
// own permission bits whatever the drive's file system reports; so does its
// "internet.ini".
void updateComputer(const TLumvar &lumvar, const platform::DriveFolder &drive, const QString &program,
                    const QString &programIni, const QString &name)
{
    if (drive.entry(name) != platform::DriveFolder::Entry::File)
        return;
    const QFileDevice::Permissions permissions = QFile::permissions(program);
    if (!lumvar.F->FileCopy(program, program + QStringLiteral(".bak")))
        return;
    if (!drive.copyOut(name, program, CopyBlock))
        return;
    QFile::setPermissions(program, permissions);
    const bool hadIni = platform::isRegularFile(programIni);
    const QFileDevice::Permissions iniPermissions = QFile::permissions(programIni);
    if (drive.copyOut(IniName, programIni, CopyBlock) && hadIni)
        QFile::setPermissions(programIni, iniPermissions);
}

// The window for one drive: what the user (or the countdown) chose.
int askDrive(const TLumvar &lumvar, QChar letter)
{
    const QString drive = QString(letter) + QStringLiteral(":\\");
    TFormN form;
    form.setObjectName(QStringLiteral("Form22Flash"));
    form.setWindowTitle(QStringLiteral("Диск %1").arg(drive));
    form.s1 = QString(letter);

    auto *question = new QLabel(&form);
    question->setObjectName(QStringLiteral("Label2"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    question->setText(QStringLiteral("Обнаружены разные версии программы \"%1\". Где Вы хотите обновить программу?")
                          .arg(platform::applicationTitle()));

    const QStringList captions{QStringLiteral("Обновить на диске \"%1\"").arg(drive),
                               QStringLiteral("Обновить на компьютере"), QStringLiteral("Отмена")};
    QList<QPushButton *> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), &form);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        form.setModalResult(b, i + 1);
        buttons.append(b);
    }
    form.setCancelButton(buttons.at(2));

    auto *countdown = new QLabel(&form);
    countdown->setObjectName(QStringLiteral("Label1"));
    countdown->setTextFormat(Qt::PlainText);
    QPalette p = countdown->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    countdown->setPalette(p);

    // The width is the outer one: the client area gets what the frame leaves.
    const auto arrange = [&](const QMargins &frame) {
        const int W = FormWidth - frame.left() - frame.right();
        const int inner = W - 16;
        question->setGeometry(8, 8, inner, question->heightForWidth(inner));
        int y = question->y() + question->height() + 8;
        for (QPushButton *b : buttons) {
            b->setGeometry(8, y, inner, ButtonHeight);
            y += ButtonHeight + 4;
        }
        y += 4; // the last gap of 4 and 4 more make the 8 below the buttons
        // Two lines; a font taller than the design's gets the room it needs.
        const int lines = 2 * QFontMetrics(countdown->font()).lineSpacing();
        countdown->setGeometry(8, y, inner, lines);
        form.setClientSize(W, y + std::max(34, lines + 4));
        lumvar.FormSetBounds(&form, 8, 8);
    };
    const QMargins guessed = platform::frameMargins(&form);
    arrange(guessed);
    // Before it is shown the window's own frame is only guessed from others.
    platform::FrameWatcher framed(&form, [&] {
        const QMargins real = platform::frameMargins(&form);
        if (real != guessed)
            arrange(real);
    });

    const int seconds = countdownSeam() > 0 ? countdownSeam() : DefaultCountdown;
    form.r1 = now() + seconds / 86400.0;
    QTimer timer;
    timer.setInterval(TickInterval);
    const auto tick = [&] {
        const TDateTime remaining = form.r1 - now();
        if (remaining >= 0) {
            countdown->setText(QStringLiteral("Осталось %1 сек. для автоматического\nобновления на диске \"%2\"...")
                                   .arg(lumvar.DT->SecondS(remaining), drive));
        } else {
            timer.stop();
            form.done(ResultDrive);
        }
    };
    QObject::connect(&timer, &QTimer::timeout, &form, tick);
    tick();
    timer.start();

    buttons.at(0)->setFocus();
    const int result = form.exec();
    timer.stop();
    return result;
}

} // namespace

namespace flash {

void setClock(std::function<TDateTime()> clock)
{
    clockSeam() = std::move(clock);
}

void setCountdownSeconds(int seconds)
{
    countdownSeam() = seconds;
}

} // namespace flash

void TLumvar::Form22Flash() const
{
    const QString title = platform::applicationTitle();
    const QString program = F->ProgramExeName(true, true);
    const QString name = F->ProgramExeName(false, true);
    const QString programIni = F->ProgramDirName(true) + IniName;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        TDriveType type = dtUnknown;
        platform::Drive drive;
        if (!F->DiskExists(QChar(c), type) || type != dtFloppy || !platform::driveByLetter(QChar(c), drive))
            continue;
        // Whatever the drive holds is read and written through this folder
        // alone; a link anywhere in the copy's place means there is no copy.
        const platform::DriveFolder folder(drive.Root, title);
        qint64 copySize = 0;
        if (!folder.isValid() || folder.entry(name, &copySize) != platform::DriveFolder::Entry::File)
            continue;
        TStringList driveIni;
        switch (folder.entry(IniName)) {
        case platform::DriveFolder::Entry::Foreign:
            continue;
        case platform::DriveFolder::Entry::File: {
            QByteArray bytes;
            if (folder.read(IniName, IniReadLimit, bytes))
                NStringList::SplitLines(bytes, driveIni);
            break;
        }
        case platform::DriveFolder::Entry::Missing:
            break;
        }
        const bool differs = QString::number(F->FileSize(program)) != QString::number(copySize)
                             || versionLine(*this, programIni) != versionLine(driveIni);
        if (!differs)
            continue;
        switch (askDrive(*this, QChar(c))) {
        case ResultDrive:
            updateDrive(folder, program, programIni, name);
            break;
        case ResultComputer:
            updateComputer(*this, folder, program, programIni, name);
            break;
        default:
            break;
        }
    }
}
