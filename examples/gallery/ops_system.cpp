// System information and processes.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/core/system.h"

#include <limits>

namespace {

// Reads argument i within the bounds 0 and the largest quint32, the range that the narrowing cast
// to quint32 keeps unchanged.
quint32 address(const QStringList &args, int i)
{
    return quint32(gallery::integer(args, i, 0, std::numeric_limits<quint32>::max()));
}

// The first argument is passed to CPU as unparsed text, even though the usage line says
// hexadecimal. The result is printed on its own line. The two numbers after the usage text match
// the fewest and the most arguments that the usage allows.
const GalleryRegistrar cpu("CPU", "ADRES (hexadecimal)", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->CPU(gallery::text(args, 0)) << "\n";
    return 0;
});

// INFO alone: the key in the environment; with ADRES1 ADRES2 (decimal): the
// scan of that memory, then the address found (or the one given, unchanged).
const GalleryRegistrar cpuInfo("CPUInfo", "INFO [ADRES1 ADRES2]", 1, 3, [](const QStringList &args, QTextStream &out) {
    // A single INFO argument selects the one-argument overload. No addresses are read.
    if (args.size() == 1) {
        out << Lumvar->CPUInfo(gallery::text(args, 0)) << "\n";
        return 0;
    }
    // Two arguments are within the registrar's bounds of 1 to 3 but fit neither form, so they end
    // as a usage error.
    if (args.size() != 3)
        throw GalleryUsageError();
    // adres is zero before the call and is passed as the out-argument. Whatever the call leaves in
    // it is printed on the line after the result.
    quint32 adres = 0;
    out << Lumvar->CPUInfo(gallery::text(args, 0), address(args, 1), address(args, 2), adres) << "\n" << adres << "\n";
    return 0;
});

const GalleryRegistrar cpuInfoStart("CPUInfoStart", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->CPUInfoStart() << "\n";
    return 0;
});

// Pairs an operation name with a pointer to a const, argument-free TLumvar member that returns a
// QString, so one lambda shape serves every plain getter.
struct Getter
{
    const char *name;
    QString (TLumvar::*get)() const;
};

// Each entry becomes an operation of that name that takes no arguments and prints the getter's
// value on one line.
const Getter getters[] = {
    {"CPUInfoAllUsersProfile", &TLumvar::CPUInfoAllUsersProfile},
    {"CPUInfoAppData", &TLumvar::CPUInfoAppData},
    {"CPUInfoClientName", &TLumvar::CPUInfoClientName},
    {"CPUInfoCommonProgramFiles", &TLumvar::CPUInfoCommonProgramFiles},
    {"CPUInfoComputerName", &TLumvar::CPUInfoComputerName},
    {"CPUInfoComSpec", &TLumvar::CPUInfoComSpec},
    {"CPUInfoFP_no_host_check", &TLumvar::CPUInfoFP_no_host_check},
    {"CPUInfoHomeDrive", &TLumvar::CPUInfoHomeDrive},
    {"CPUInfoHomePath", &TLumvar::CPUInfoHomePath},
    {"CPUInfoLogonServer", &TLumvar::CPUInfoLogonServer},
    {"CPUInfoNumber_of_processors", &TLumvar::CPUInfoNumber_of_processors},
    {"CPUInfoOS", &TLumvar::CPUInfoOS},
    {"CPUInfoPath", &TLumvar::CPUInfoPath},
    {"CPUInfoPathExt", &TLumvar::CPUInfoPathExt},
    {"CPUInfoProcessor_architecture", &TLumvar::CPUInfoProcessor_architecture},
    {"CPUInfoProcessor_identifier", &TLumvar::CPUInfoProcessor_identifier},
    {"CPUInfoProcessor_level", &TLumvar::CPUInfoProcessor_level},
    {"CPUInfoProcessor_revision", &TLumvar::CPUInfoProcessor_revision},
    {"CPUInfoProgramFiles", &TLumvar::CPUInfoProgramFiles},
    {"CPUInfoSessionName", &TLumvar::CPUInfoSessionName},
    {"CPUInfoSystemDrive", &TLumvar::CPUInfoSystemDrive},
    {"CPUInfoSystemRoot", &TLumvar::CPUInfoSystemRoot},
    {"CPUInfoTemp", &TLumvar::CPUInfoTemp},
    {"CPUInfoTmp", &TLumvar::CPUInfoTmp},
    {"CPUInfoToolchain", &TLumvar::CPUInfoToolchain},
    {"CPUInfoUserDomain", &TLumvar::CPUInfoUserDomain},
    {"CPUInfoUserName", &TLumvar::CPUInfoUserName},
    {"CPUInfoUserProfile", &TLumvar::CPUInfoUserProfile},
    {"CPUInfoWindir", &TLumvar::CPUInfoWindir},
};

// An immediately invoked lambda runs the registration loop during static initialisation. The bool
// exists only to give the loop somewhere to run.
const bool gettersRegistered = [] {
    for (const Getter &g : getters) {
        // The member pointer is copied into a local so that the lambda captures it by value.
        // Capturing g by reference would leave the lambda holding a reference to the loop variable
        // after the loop ends.
        const auto get = g.get;
        // r is destroyed at the end of each iteration, so only what its constructor does outlasts
        // the loop.
        const GalleryRegistrar r(g.name, "", 0, 0, [get](const QStringList &, QTextStream &out) {
            // ->* calls the chosen member on the object that Lumvar points to.
            out << (Lumvar->*get)() << "\n";
            return 0;
        });
    }
    return true;
}();

const GalleryRegistrar winInfo("WinInfo", "KEY", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->WinInfo(gallery::text(args, 0)) << "\n";
    return 0;
});

const GalleryRegistrar winInfoVers("WinInfoVers", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->WinInfoVers() << "\n";
    return 0;
});

const GalleryRegistrar winUserName("WinUserName", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->WinUserName() << "\n";
    return 0;
});

const GalleryRegistrar winComputerName("WinComputerName", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->WinComputerName() << "\n";
    return 0;
});

// Runs the command line and prints nothing. The stream parameter is unnamed, and the operation
// returns 0 whatever the call does.
const GalleryRegistrar winExec("WinExec", "COMMANDLINE", 1, 1, [](const QStringList &args, QTextStream &) {
    Lumvar->WinExec(gallery::text(args, 0));
    return 0;
});

// The result, Count, and the last process walked: its pid and file name.
const GalleryRegistrar process("Process", "NAME", 1, 1, [](const QStringList &args, QTextStream &out) {
    // pe and count are out-arguments of Process. The result is printed first, then the count, then
    // pid and exeFile from pe, separated by a space.
    tagPROCESSENTRY32W pe;
    int count = 0;
    gallery::print(out, Lumvar->Process(gallery::text(args, 0), pe, count));
    out << count << "\n" << pe.pid << ' ' << pe.exeFile << "\n";
    return 0;
});

const GalleryRegistrar processCount("ProcessCount", "NAME", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->ProcessCount(gallery::text(args, 0)) << "\n";
    return 0;
});

// Prints nothing. The outcome of the destroy call is not reported.
const GalleryRegistrar processDestroy("ProcessDestroy", "NAME", 1, 1, [](const QStringList &args, QTextStream &) {
    Lumvar->ProcessDestroy(gallery::text(args, 0));
    return 0;
});

const GalleryRegistrar programProcess("ProgramProcess", "", 0, 0, [](const QStringList &, QTextStream &out) {
    gallery::print(out, Lumvar->ProgramProcess());
    return 0;
});

const GalleryRegistrar programProcessCount("ProgramProcessCount", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->ProgramProcessCount() << "\n";
    return 0;
});

// The gallery's own command line always holds the operation and CMD, so the
// switch is looked up among the PARAMETERs after it instead; then Value.
const GalleryRegistrar paramCmd("ParamCmd", "CMD [PARAMETER...]", 1, 1 << 20,
                                [](const QStringList &args, QTextStream &out) {
                                    // args.mid(1) holds every argument after CMD, up to the
                                    // registrar's upper bound of 1 << 20, that is 1048576. value
                                    // is empty before the call and is printed after the result.
                                    QString value;
                                    gallery::print(out, lumvar::paramCmd(gallery::text(args, 0), args.mid(1), value));
                                    out << value << "\n";
                                    return 0;
                                });

} // namespace
