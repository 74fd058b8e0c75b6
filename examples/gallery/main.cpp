#include "lumvar/core/lumvar.h"
#include "platform/application.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LumvarModule lumvar;
    platform::setApplicationTitle(QStringLiteral("lumvar-gallery"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: lumvar-gallery OPERATION ARG...\n", stderr);
        return 2;
    }
    std::fprintf(stderr, "lumvar-gallery: unknown operation %s\n", qPrintable(args.first()));
    return 2;
}
