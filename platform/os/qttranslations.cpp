#include "platform/os/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installQtTranslations()
{
    // Owned by the application object, so it lives as long as the texts do.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // "qt" is the catalogue of every module; "qtbase" alone will do.
    if ((translator->load(ru, QStringLiteral("qt"), QStringLiteral("_"), dir)
         || translator->load(ru, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace platform
