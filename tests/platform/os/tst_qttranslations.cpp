/*
 * Checks that installQtTranslations loads the toolkit's own Russian translations even though the
 * test runs under the C locale. It compares a standard button label and an editing command before
 * and after installing, and skips when qtbase_ru.qm is missing.
 */
#include "platform/os/qttranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

class tst_QtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsInRussian();
};

void tst_QtTranslations::standardButtonsInRussian()
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("the toolkit's Russian translations are not installed");
    // The test runs under the C locale: Russian must come regardless.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(platform::installQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QStringLiteral("&Копировать"));
}

QTEST_GUILESS_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
