// The environment getters and the memory reads they were first built on.
#include "lumvar/core/lumvar.h"
#include "lumvar/core/system.h"

#include "platform/os/memread.h"
#include "platform/os/sysinfo.h"

#include <QHash>

#include <limits>

namespace {

// CPUInfoStart searches these two windows in turn for EnvironmentMarker. scan tries start
// addresses from Begin up to, but not including, End.
constexpr quint32 MarkerWindow1Begin = 0x8C0000;
constexpr quint32 MarkerWindow1End = 0x8FFFFF;
constexpr quint32 MarkerWindow2Begin = 0xC00000;
constexpr quint32 MarkerWindow2End = 0xC3FFFF;
// Width of the search CPUInfo(info) makes upward from the located marker: 0x3FFFF bytes, 256 KiB
// less one.
constexpr quint32 KeyWindow = 0x3FFFF;
// The marker whose address locates the environment. Each character is compared with one byte.
const QString EnvironmentMarker = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// Where the environment marker was found; 0 while not located.
quint32 environmentLocation = 0;

// Memory a page at a time: a scan asks for every byte, and one guarded read
// per page keeps a window of 256 KiB to 64 system calls.
class OwnMemory
{
public:
    quint8 at(quint32 address)
    {
        // The page base comes from clearing the low 12 bits: 0x8C1234 is offset 0x234 in page
        // 0x8C1000.
        const quint32 page = address & ~(PageSize - 1);
        // The current page is held as a pointer, so reading consecutive bytes of one page skips
        // the hash lookup. Each page is read once and kept for the object's lifetime.
        if (!m_last || m_lastPage != page) {
            auto it = m_pages.find(page);
            if (it == m_pages.end())
                it = m_pages.insert(page, platform::readOwnMemory(page, PageSize));
            m_last = &*it;
            m_lastPage = page;
        }
        return quint8(m_last->at(address - page));
    }

private:
    static constexpr quint32 PageSize = 4096;
    QHash<quint32, QByteArray> m_pages;
    const QByteArray *m_last = nullptr;
    quint32 m_lastPage = 0;
};

bool matchesAt(OwnMemory &memory, quint32 address, const QString &info)
{
    for (qsizetype i = 0; i < info.size(); ++i) {
        // The sum is taken in 64 bits so that a match running past 0xFFFFFFFF fails instead of
        // wrapping to 0. A character above 255 never equals a byte.
        const quint64 a = quint64(address) + quint64(i);
        if (a > std::numeric_limits<quint32>::max() || info[i].unicode() > 255
            || memory.at(quint32(a)) != info[i].unicode())
            return false;
    }
    return true;
}

QString textFrom(OwnMemory &memory, quint64 address)
{
    QString text;
    // Reads bytes up to the first 0 or the top of the 32-bit space; each byte becomes the
    // character with that code.
    for (; address <= std::numeric_limits<quint32>::max(); ++address) {
        const quint8 c = memory.at(quint32(address));
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

// The scan; true when info was found.
bool scan(const QString &info, quint32 adres1, quint32 adres2, quint32 &adres, QString &text)
{
    // text is cleared first so that a failed scan leaves it empty; adres is written only on
    // success.
    text.clear();
    if (info.isEmpty())
        return false;
    OwnMemory memory;
    // adres1 is always tried, even when adres2 is not above it. The loop stops before adres2, or
    // when ++a wraps to 0 at the top of the address space.
    quint32 a = adres1;
    do {
        if (matchesAt(memory, a, info)) {
            adres = a;
            // The text after the match, e.g. for "TEMP=" the value up to its terminating 0.
            text = textFrom(memory, quint64(a) + quint64(info.size()));
            return true;
        }
    } while (++a < adres2 && a != 0);
    return false;
}

QString fromStartupEnvironment(const QString &info)
{
    if (info.isEmpty())
        return QString();
    // Entries are decoded with the local 8-bit codec, and the first one that starts with info
    // gives the rest: info "OS=" with entry "OS=X" gives "X".
    for (const QByteArray &entry : platform::startupEnvironment()) {
        const QString e = QString::fromLocal8Bit(entry);
        if (e.startsWith(info))
            return e.mid(info.size());
    }
    return QString();
}

} // namespace

namespace lumvar {

void resetEnvironmentLocation()
{
    // The next CPUInfo(info) then searches for the marker again.
    environmentLocation = 0;
}

} // namespace lumvar

quint8 TLumvar::CPU(quint32 adres) const
{
    return platform::readOwnByte(adres);
}

quint8 TLumvar::CPU(const QString &adres) const
{
    // The address text is read as hexadecimal through SystemNum16to10 and cut to 32 bits.
    return CPU(quint32(Lumvar->N->SystemNum16to10(adres)));
}

// adres is written only when info is found; otherwise it keeps the caller's value and the result
// is empty.
QString TLumvar::CPUInfo(const QString &info, quint32 adres1, quint32 adres2, quint32 &adres) const
{
    QString text;
    scan(info, adres1, adres2, adres, text);
    return text;
}

quint32 TLumvar::CPUInfoStart() const
{
    quint32 found = 0;
    QString text;
    // The second window is searched only when the first has no match. found stays 0 when neither
    // has the marker, so the next CPUInfo(info) searches again.
    if (!scan(EnvironmentMarker, MarkerWindow1Begin, MarkerWindow1End, found, text))
        scan(EnvironmentMarker, MarkerWindow2Begin, MarkerWindow2End, found, text);
    environmentLocation = found;
    return found;
}

QString TLumvar::CPUInfo(const QString &info) const
{
    // The marker is located on first use, and again after a reset or a failed search.
    if (environmentLocation == 0)
        CPUInfoStart();
    const quint32 from = environmentLocation;
    // The end is capped at the largest 32-bit address so that from + KeyWindow cannot wrap. With
    // from 0 (marker not found), the search runs from 0 to KeyWindow.
    const quint32 to =
        from > std::numeric_limits<quint32>::max() - KeyWindow ? std::numeric_limits<quint32>::max() : from + KeyWindow;
    quint32 at = 0;
    QString text;
    // A match in memory wins; otherwise the value comes from the environment the process started
    // with.
    if (scan(info, from, to, at, text))
        return text;
    // A 64-bit process keeps its environment far above the fixed windows.
    return fromStartupEnvironment(info);
}

// clang-format off
QString TLumvar::CPUInfoAllUsersProfile() const { return CPUInfo(QStringLiteral("ALLUSERSPROFILE=")); }
// Each getter passes the variable name with "=" so that the value begins right after it. Both
// lookups compare case-sensitively, so each name's case must match the environment entry.
QString TLumvar::CPUInfoAppData() const { return CPUInfo(QStringLiteral("APPDATA=")); }
QString TLumvar::CPUInfoClientName() const { return CPUInfo(QStringLiteral("CLIENTNAME=")); }
QString TLumvar::CPUInfoCommonProgramFiles() const { return CPUInfo(QStringLiteral("CommonProgramFiles=")); }
QString TLumvar::CPUInfoComputerName() const { return CPUInfo(QStringLiteral("COMPUTERNAME=")); }
QString TLumvar::CPUInfoComSpec() const { return CPUInfo(QStringLiteral("ComSpec=")); }
QString TLumvar::CPUInfoFP_no_host_check() const { return CPUInfo(QStringLiteral("FP_NO_HOST_CHECK=")); }
QString TLumvar::CPUInfoHomeDrive() const { return CPUInfo(QStringLiteral("HOMEDRIVE=")); }
QString TLumvar::CPUInfoHomePath() const { return CPUInfo(QStringLiteral("HOMEPATH=")); }
QString TLumvar::CPUInfoLogonServer() const { return CPUInfo(QStringLiteral("LOGONSERVER=")); }
QString TLumvar::CPUInfoNumber_of_processors() const { return CPUInfo(QStringLiteral("NUMBER_OF_PROCESSORS=")); }
QString TLumvar::CPUInfoOS() const { return CPUInfo(QStringLiteral("OS=")); }
QString TLumvar::CPUInfoPath() const { return CPUInfo(QStringLiteral("Path=")); }
QString TLumvar::CPUInfoPathExt() const { return CPUInfo(QStringLiteral("PATHEXT=")); }
QString TLumvar::CPUInfoProcessor_architecture() const { return CPUInfo(QStringLiteral("PROCESSOR_ARCHITECTURE=")); }
QString TLumvar::CPUInfoProcessor_identifier() const { return CPUInfo(QStringLiteral("PROCESSOR_IDENTIFIER=")); }
QString TLumvar::CPUInfoProcessor_level() const { return CPUInfo(QStringLiteral("PROCESSOR_LEVEL=")); }
QString TLumvar::CPUInfoProcessor_revision() const { return CPUInfo(QStringLiteral("PROCESSOR_REVISION=")); }
QString TLumvar::CPUInfoProgramFiles() const { return CPUInfo(QStringLiteral("ProgramFiles=")); }
QString TLumvar::CPUInfoSessionName() const { return CPUInfo(QStringLiteral("SESSIONNAME=")); }
QString TLumvar::CPUInfoSystemDrive() const { return CPUInfo(QStringLiteral("SystemDrive=")); }
QString TLumvar::CPUInfoSystemRoot() const { return CPUInfo(QStringLiteral("SystemRoot=")); }
QString TLumvar::CPUInfoTemp() const { return CPUInfo(QStringLiteral("TEMP=")); }
QString TLumvar::CPUInfoTmp() const { return CPUInfo(QStringLiteral("TMP=")); }
QString TLumvar::CPUInfoToolchain() const { return CPUInfo(QStringLiteral("QTDIR=")); }
QString TLumvar::CPUInfoUserDomain() const { return CPUInfo(QStringLiteral("USERDOMAIN=")); }
QString TLumvar::CPUInfoUserName() const { return CPUInfo(QStringLiteral("USERNAME=")); }
QString TLumvar::CPUInfoUserProfile() const { return CPUInfo(QStringLiteral("USERPROFILE=")); }
QString TLumvar::CPUInfoWindir() const { return CPUInfo(QStringLiteral("windir=")); }
// clang-format on
