// Other programs: starting them, finding, counting and ending them, and the
// switches of our own command line.
#include "lumvar/core/lumvar.h"
#include "lumvar/core/system.h"

#include "platform/os/launch.h"
#include "platform/os/processes.h"

#include <QCoreApplication>

namespace {

// One leading sign off, lower case.
QString normalSwitch(const QString &s)
{
    // Only one sign goes: "/Help" gives "help", and "--x" gives "-x".
    QString t = s;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'/' || t.front() == u'\\'))
        t.remove(0, 1);
    return t.toLower();
}

QList<platform::ProcessEntry> processesNamed(const QString &f, platform::ProcessEntry *last)
{
    // Both sides go through programNameOf, so "tool", "Tool.exe" or a full path all select entries
    // whose exe file is tool with any extension.
    const QString name = lumvar::programNameOf(f);
    const QList<platform::ProcessEntry> table = platform::processSnapshot();
    QList<platform::ProcessEntry> found;
    for (const platform::ProcessEntry &e : table) {
        // The table gives the file name alone, so a dotted folder of the
        // executable cannot bend its program name.
        if (lumvar::programNameOf(e.exeFile) == name)
            found << e;
    }
    // last receives the snapshot's final entry whatever its name, and is left as it was when the
    // snapshot is empty.
    if (last && !table.isEmpty())
        *last = table.last();
    return found;
}

} // namespace

namespace lumvar {

QString programNameOf(const QString &name)
{
    QString s = name;
    // The extension is cut before the folder is, so a dot in a folder name cuts there:
    // "C:\a.b\tool" gives "a".
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot >= 0)
        s.truncate(dot);
    const qsizetype slash = qMax(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
    return s.mid(slash + 1).toLower();
}

bool paramCmd(const QString &Cmd, const QStringList &params, QString &Value)
{
    const QString cmd = normalSwitch(Cmd);
    for (const QString &param : params) {
        const QString p = normalSwitch(param);
        const qsizetype colon = p.indexOf(u':');
        // Value is set for every parameter tried, so after a false return it holds the text after
        // the last parameter's colon, or is empty.
        Value = colon >= 0 ? p.mid(colon + 1) : QString();
        // A switch matches by its part before the first colon: Cmd "-log" matches "/LOG:File.txt"
        // and sets Value to "file.txt", which normalSwitch has lower-cased.
        if ((colon >= 0 ? p.left(colon) : p) == cmd)
            return true;
    }
    return false;
}

} // namespace lumvar

void TLumvar::WinExec(const QString &f) const
{
    platform::startCommandLine(f);
}

bool TLumvar::Process(const QString &f, tagPROCESSENTRY32W &PE32, int &Count) const
{
    // PE32 receives the snapshot's last entry, which need not be a match.
    Count = int(processesNamed(f, &PE32).size());
    return Count > 0;
}

bool TLumvar::Process(const QString &f) const
{
    return ProcessCount(f) > 0;
}

int TLumvar::ProcessCount(const QString &f) const
{
    return int(processesNamed(f, nullptr).size());
}

void TLumvar::ProcessDestroy(const QString &f) const
{
    platform::endProcesses(processesNamed(f, nullptr));
}

bool TLumvar::ProgramProcess() const
{
    // Passes the executable's file name with extension; programNameOf strips the extension again
    // for matching.
    return Process(Lumvar->F->ProgramExeName(false, true));
}

int TLumvar::ProgramProcessCount() const
{
    return ProcessCount(Lumvar->F->ProgramExeName(false, true));
}

bool TLumvar::ParamCmd(const QString &Cmd, QString &Value) const
{
    // Argument 0, the program itself, is skipped.
    return lumvar::paramCmd(Cmd, QCoreApplication::arguments().mid(1), Value);
}

bool TLumvar::ParamCmd(const QString &Cmd) const
{
    QString value;
    return ParamCmd(Cmd, value);
}
