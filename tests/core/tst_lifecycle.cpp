// The library's start-up and shut-down as a program sees them: this suite
// declares nothing, so the library starts with the application object and
// shuts down when it goes; main() checks the shut-down after that.
#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tauthorbiography.h"
#include "platform/os/exepath.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The trace of start-up and shut-down steps, appended by recordStep. main clears it once the tests
// are done, so only the shut-down steps remain.
QStringList steps;

void recordStep(const char *step)
{
    steps << QString::fromLatin1(step);
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, so a dot file created in the folder would also count.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class tst_Lifecycle : public QObject
{
    Q_OBJECT

public:
    // Both folders come from main's temporary directories: the folder the library sees as the
    // program's own, and the configuration home.
    tst_Lifecycle(QString programDir, QString configDir)
        : m_programDir(std::move(programDir))
        , m_configDir(std::move(configDir))
    {
    }

private Q_SLOTS:
    void startsWithTheApplication();
    void linkingAloneCreatesNoFile();
    void closePassword_data();
    void closePassword();
    void recordsOfStandardDigests_data();
    void recordsOfStandardDigests();
    void storedPasswordIsReadAtStart();

private:
    QString m_programDir;
    QString m_configDir;
};

void tst_Lifecycle::startsWithTheApplication()
{
    // The steps recorded before any test ran, in the order the library started them along with the
    // application object.
    QCOMPARE(steps, (QStringList{"randomize", "ClosePassword", "hints", "errormode", "envcache", "NewForm", "Lumvar",
                                 "IniProgram", "AuthorBiography", "Reaction", "ErrorLog"}));
    QVERIFY(lumvar::started());
    QVERIFY(Lumvar && Lumvar->C && Lumvar->DT && Lumvar->F && Lumvar->FI && Lumvar->N && Lumvar->R && Lumvar->S
            && Lumvar->SL);
    QVERIFY(NewForm && IniProgram && AuthorBiography && Reaction && ErrorLog);
    QVERIFY(!AuthorBiography->isVisible());
    // Start-up finds no stored password in the fresh configuration folder.
    QVERIFY(ClosePassword.isEmpty());
}

void tst_Lifecycle::linkingAloneCreatesNoFile()
{
    // Starting the library must leave both folders empty.
    QCOMPARE(entries(m_programDir), QStringList());
    QCOMPARE(entries(m_configDir), QStringList());
}

void tst_Lifecycle::closePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("right") << "1234567"
                           << "1234567" << true;
    QTest::newRow("wrong") << "1234567"
                           << "1234568" << false;
    QTest::newRow("prefix") << "1234567"
                            << "123456" << false;
    QTest::newRow("nothing typed") << "1234567"
                                   << "" << false;
    QTest::newRow("Cyrillic") << "пароль"
                              << "пароль" << true;
    QTest::newRow("case counts") << "пароль"
                                 << "Пароль" << false;
    QTest::newRow("none set, none typed") << ""
                                          << "" << true;
    QTest::newRow("none set, something typed") << ""
                                               << "x" << false;
}

void tst_Lifecycle::closePassword()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // Few rounds: the rule is the same, the suite stays quick.
    const QString record = closepassword::makeRecord(password, 1000);
    QVERIFY(password.isEmpty() || !record.contains(password));
    // An empty password matches only an empty entry, and case and every character count.
    QCOMPARE(closepassword::matches(typed, record), matches);
    // A fresh salt each time: the same password never gives the same record.
    if (!password.isEmpty())
        QVERIFY(closepassword::makeRecord(password, 1000) != record);
}

void tst_Lifecycle::recordsOfStandardDigests_data()
{
    // Records of PBKDF2-HMAC-SHA256 digests made by another implementation:
    // stored passwords must keep matching whatever derives them here.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("record");
    // Each record holds the digest name, the round count, the salt and the derived key, separated
    // by dollar signs.
    QTest::newRow("one round") << "passwd"
                               << "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
    QTest::newRow("many rounds") << "Password"
                                 << "pbkdf2-sha256$4096$TmFDbA==$Q4tvHfdlILHJmJ3fl2VFtA8atNnacjqBqlCDEIsNph8=";
    QTest::newRow("UTF-8, binary salt")
        << "пароль-ключ"
        << "pbkdf2-sha256$2$AAECAwQFBgcICQoLDA0ODw==$ACTXEHd7RpiEurpEjFuxoTeSVXwNj3YuTRNHMhf4Jio=";
    QTest::newRow("longer than a hash block")
        << QString(100, u'x')
        << "pbkdf2-sha256$3$MDEyMzQ1Njc4OWFiY2RlZg==$GprVmdq+UYmjEzzWIOhwp/zk0Qg3F1pOsuTs88Ho4do=";
}

void tst_Lifecycle::recordsOfStandardDigests()
{
    QFETCH(QString, password);
    QFETCH(QString, record);
    QVERIFY(closepassword::matches(password, record));
    // Adding or removing one character must break the match.
    QVERIFY(!closepassword::matches(password + u'!', record));
    QVERIFY(!closepassword::matches(password.chopped(1), record));
}

void tst_Lifecycle::storedPasswordIsReadAtStart()
{
    // A record without the scheme, one with a non-numeric round count, or one with empty salt and
    // key never matches.
    for (const QString &malformed : {QStringLiteral("1234567"), QStringLiteral("pbkdf2-sha256$x$AAAA$AAAA"),
                                     QStringLiteral("pbkdf2-sha256$1000$$")})
        QVERIFY(!closepassword::matches(QStringLiteral("1234567"), malformed));

    // store saves the record and sets ClosePassword to it.
    QVERIFY(closepassword::store(QStringLiteral("7654321")));
    const QString record = ClosePassword;
    QVERIFY(record.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(!record.contains(QStringLiteral("7654321")));
    QVERIFY(closepassword::matches(QStringLiteral("7654321"), ClosePassword));
    // The store holds the record only.
    QVERIFY(!entries(m_configDir).isEmpty());

    // The trace is off, so the restart below adds nothing to steps.
    lumvar::setLifecycleTrace(nullptr);
    {
        // A second module reads the stored record back at start and clears ClosePassword when it
        // ends.
        LumvarModule restarted;
        QCOMPARE(ClosePassword, record);
    }
    QVERIFY(ClosePassword.isEmpty());
    // Storing an empty password leaves nothing to load.
    QVERIFY(closepassword::store(QString()));
    QCOMPARE(closepassword::load(), QString());
    // Back to what a program has, for the shut-down that main() checks.
    lumvar::startUp();
    steps.clear();
    lumvar::setLifecycleTrace(recordStep);
}

int main(int argc, char *argv[])
{
    QTemporaryDir program;
    QTemporaryDir config;
    if (!program.isValid() || !config.isValid())
        return 1;
    // The configuration home and the program folder both point into temporary directories, so the
    // suite starts with neither holding files.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    platform::setExecutableFolderOverride(program.path());
    // Set before the application object exists, so every start-up step is recorded.
    lumvar::setLifecycleTrace(recordStep);
    int rc = 0;
    {
        QApplication app(argc, argv);
        tst_Lifecycle tc(program.path(), config.path());
        rc = QTest::qExec(&tc, argc, argv);
        // Cleared while the application object is still alive, so the steps left after its scope
        // are those of the shut-down.
        steps.clear();
    }
    // The expected shut-down steps, in order. After them the library must report itself stopped,
    // with Lumvar, IniProgram and ClosePassword cleared.
    const QStringList expected{"~IniProgram", "~subobjects", "~Lumvar", "~strings"};
    // On any difference, the steps that ran are printed and the process fails whatever rc was.
    if (steps != expected || lumvar::started() || Lumvar || IniProgram || !ClosePassword.isEmpty()) {
        std::fprintf(stderr, "FAIL: shut-down ran %s\n", qPrintable(steps.join(u',')));
        return 1;
    }
    // What the library leaves to the end of the process is still there.
    if (!ErrorLog || !Reaction) {
        std::fprintf(stderr, "FAIL: the error log or the reaction timer went with the library\n");
        return 1;
    }
    return rc;
}

#include "tst_lifecycle.moc"
