// Lists a folder tree the way the library's FileSystem does, for comparing
// with find: filesystem-list DIR [MASK]. The listing goes to stdout.
#include "lumvar/files/nfile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: filesystem-list DIR [MASK]\n");
        return 2;
    }
    const QString mask = args.size() > 2 ? args.at(2) : QStringLiteral("*");
    const QByteArray out = NFile().FileSystem(args.at(1), mask, true, true, false, false, false).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
