/*
 * Dispatches the first command-line argument to the operation registered under that name, checks
 * the remaining argument count against its bounds, runs it and returns its exit code; an unknown
 * name or a usage error prints help to stderr and returns 2.
 */
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/qttranslations.h"

#include <QApplication>

#include <cstdio>
#include <map>

namespace {

struct Entry
{
    QString usage;
    GalleryOp op;
    int minArgs = 0;
    // Upper bound used by the registrar without limits, large enough to stand for any count.
    int maxArgs = 1 << 20;
};

std::map<QString, Entry> &operations()
{
    // A function-local static is built on first use, so registrars in other files can add to it
    // during static initialisation in whatever order those files start; being a map, the help
    // lists names sorted.
    static std::map<QString, Entry> ops;
    return ops;
}

} // namespace

GalleryRegistrar::GalleryRegistrar(const char *name, const char *usage, GalleryOp op)
{
    // A second registration under the same name replaces the first.
    operations()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(op)};
}

GalleryRegistrar::GalleryRegistrar(const char *name, const char *usage, int minArgs, int maxArgs, GalleryOp op)
{
    operations()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(op), minArgs, maxArgs};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("lumvar-gallery"));
    platform::installQtTranslations();
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || !operations().count(args.first())) {
        if (!args.isEmpty())
            err << "lumvar-gallery: unknown operation " << args.first() << "\n";
        err << "usage: lumvar-gallery OPERATION ARG...\n";
        for (const auto &[name, e] : operations())
            err << "  " << name << ' ' << e.usage << "\n";
        return 2;
    }
    const Entry &e = operations().at(args.first());
    const QStringList opArgs = args.mid(1);
    const auto usage = [&] {
        err << "usage: lumvar-gallery " << args.first() << ' ' << e.usage << "\n";
        return 2;
    };
    if (opArgs.size() < e.minArgs || opArgs.size() > e.maxArgs)
        return usage();
    int rc = 0;
    try {
        rc = e.op(opArgs, out);
    } catch (const GalleryUsageError &) {
        return usage();
    }
    out.flush();
    return rc;
}
