// Strings, dates and files used the way a console program would, with no
// window toolkit linked: a file saved and read back, a date in words, a name.
#include "lumvar/datetime/datecodec.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/files/nfile.h"
#include "lumvar/files/nstringlist.h"
#include "lumvar/text/nstring.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/список.txt");
    const QStringList lines{QStringLiteral("Таблица"), QStringLiteral("умножения")};
    QStringList back;
    if (!NStringList().SaveToFile(lines, file) || !NStringList().LoadFromFile(back, file) || back != lines) {
        err << "string list round trip failed\n";
        return 1;
    }
    TDateTime day = 0;
    if (!lumvar::datetime::encodeDate(2024, 3, 5, day)
        || NDateTime().DateWords(day) != QStringLiteral("пятое марта две тысячи двадцать четвертый год")) {
        err << "date words: " << NDateTime().DateWords(day) << "\n";
        return 1;
    }
    if (NFile().ExtractFileName(file, false) != QStringLiteral("список")) {
        err << "file name: " << NFile().ExtractFileName(file, false) << "\n";
        return 1;
    }
    return 0;
}
