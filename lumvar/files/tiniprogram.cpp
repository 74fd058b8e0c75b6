/*
 * Keeps the program's settings file in memory as sl and passes each read and write to NFileIni on
 * that list. When asked, it reloads the file through NStringList before a read (Load) or saves it
 * after a write (Save). The constructor loads the file once. The Tmp methods build sl_tmp from the
 * current values, and TmpRev puts it in place of sl.
 */
#include "lumvar/files/tiniprogram.h"

#include "lumvar/files/nfile.h"
#include "lumvar/files/nfileini.h"
#include "platform/os/apptitle.h"

TIniProgram *IniProgram = nullptr;

// The files area sits below the root object, so its stateless helper groups
// are used directly rather than through Lumvar.
namespace {

// Neither class has fields, so one shared const instance of each serves every call.
const NFileIni FI;
const NStringList SL;

} // namespace

TIniProgram::TIniProgram()
    : f(NFile().ProgramFileName(QStringLiteral("Программа.ini")))
{
    // A failed load leaves sl empty, and every read then gives its Default.
    SL.LoadFromFile(sl, f);
}

TIniProgram::~TIniProgram() = default;

void TIniProgram::LoadIf(bool Load)
{
    if (Load)
        SL.LoadFromFile(sl, f);
}

void TIniProgram::SaveIf(bool Save) const
{
    if (Save)
        SL.SaveToFile(sl, f);
}

int TIniProgram::IndexOf(const QString &Ident, int Default, bool Load)
{
    LoadIf(Load);
    return FI.IndexOf(sl, Ident, Default);
}

bool TIniProgram::ValueExists(const QString &Ident) const
{
    return FI.ValueExists(sl, Ident);
}

QString TIniProgram::ReadString(const QString &Ident, const QString &Default, bool Load)
{
    LoadIf(Load);
    return FI.ReadString(sl, Ident, Default);
}

QString TIniProgram::ReadString(int &Index, const QString &Ident, const QString &Default, bool Load)
{
    LoadIf(Load);
    return FI.ReadString(sl, Index, Ident, Default);
}

int TIniProgram::ReadInteger(const QString &Ident, int Default, bool Load)
{
    LoadIf(Load);
    return FI.ReadInteger(sl, Ident, Default);
}

bool TIniProgram::ReadBool(const QString &Ident, bool Default, bool Load)
{
    LoadIf(Load);
    return FI.ReadBool(sl, Ident, Default);
}

double TIniProgram::ReadFloat(const QString &Ident, double Default, bool Load)
{
    LoadIf(Load);
    return FI.ReadFloat(sl, Ident, Default);
}

QString TIniProgram::Strings(const QString &Ident, const QString &Value) const
{
    return FI.Strings(Ident, Value);
}

void TIniProgram::WriteString(const QString &Ident, const QString &Value, bool Save)
{
    FI.WriteString(sl, Ident, Value);
    SaveIf(Save);
}

void TIniProgram::WriteInteger(const QString &Ident, int Value, bool Save)
{
    FI.WriteInteger(sl, Ident, Value);
    SaveIf(Save);
}

void TIniProgram::WriteBool(const QString &Ident, bool Value, bool Save)
{
    FI.WriteBool(sl, Ident, Value);
    SaveIf(Save);
}

void TIniProgram::WriteFloat(const QString &Ident, double Value, bool Save)
{
    FI.WriteFloat(sl, Ident, Value);
    SaveIf(Save);
}

void TIniProgram::TmpAddAppTitle()
{
    // Cleared so that each rebuild starts with the header line alone.
    sl_tmp.clear();
    sl_tmp.append(QStringLiteral("[Программа: %1]").arg(platform::applicationTitle()));
}

void TIniProgram::TmpAdd(const QString &Ident, const QString &Default)
{
    // Reads from sl, unsaved writes included, and writes Default for a setting that is absent.
    sl_tmp.append(FI.Strings(Ident, FI.ReadString(sl, Ident, Default)));
}

void TIniProgram::TmpRev(bool Save)
{
    // Drops every setting not passed to TmpAdd. With Save false, the file keeps its old content
    // until a later save.
    sl = sl_tmp;
    SaveIf(Save);
}
