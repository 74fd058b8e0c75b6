#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"

#include <QApplication>

#include <cstdio>
#include <map>

namespace {

struct Entry
{
    QString usage;
    GalleryOp op;
};

std::map<QString, Entry> &operations()
{
    static std::map<QString, Entry> ops;
    return ops;
}

} // namespace

GalleryRegistrar::GalleryRegistrar(const char *name, const char *usage, GalleryOp op)
{
    operations()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usage), std::move(op)};
}

bool galleryBool(const QString &s)
{
    const QString t = s.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LumvarModule lumvar;
    platform::setApplicationTitle(QStringLiteral("lumvar-gallery"));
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
    const int rc = operations().at(args.first()).op(args.mid(1), out);
    out.flush();
    return rc;
}
