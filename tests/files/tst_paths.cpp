/*
 * Checks NFile's path-string helpers against tables of inputs and expected results, for both
 * drive-letter and POSIX style names. Most slots feed one data row to one NFile method and compare
 * the string it returns. A few depend on the environment: the executable folder, which the tests
 * expect inside the fixture folder; HOME and the XDG variables; and real files made on disk. HOME
 * is saved in initTestCase and restored in cleanupTestCase because the SpecialPath tests repoint
 * it at a new temporary folder each time.
 */
#include "filesfixture.h"
#include "lumvar/files/nfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class tst_Paths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dirSlash_data();
    void dirSlash();
    void directory();
    void extractFilePath_data();
    void extractFilePath();
    void extractFileName_data();
    void extractFileName();
    void extractFileExt_data();
    void extractFileExt();
    void programNames();
    void fileNameAbsolute_data();
    void fileNameAbsolute();
    void fileNameAbsoluteAgainstExecutable();
    void fileNameRelative_data();
    void fileNameRelative();
    void relativeThenAbsoluteRoundTrip_data();
    void relativeThenAbsoluteRoundTrip();
    void diskFileName_data();
    void diskFileName();
    void formatFileName_data();
    void formatFileName();
    void saveDialog_data();
    void saveDialog();
    void specialPath_data();
    void specialPath();
    void specialPathFollowsUserDirs();
    void specialPathThatCannotBeMade();
    void cleanupTestCase();

private:
    NFile F;
    std::unique_ptr<FilesFixture> fx;
    QTemporaryDir home;
    QByteArray oldHome;
    // The fixture folder with a trailing '/', the form the executable-folder helpers are expected
    // to return.
    QString exeDir() const { return fx->dir.path() + u'/'; }
};

void tst_Paths::initTestCase()
{
    fx = std::make_unique<FilesFixture>();
    QVERIFY(home.isValid());
    oldHome = qgetenv("HOME");
}

void tst_Paths::cleanupTestCase()
{
    qputenv("HOME", oldHome);
}

void tst_Paths::dirSlash_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QChar>("delim");
    QTest::addColumn<bool>("slash");
    QTest::addColumn<QString>("expected");
    QTest::newRow("add") << "C:\\A" << QChar(u'\\') << true << "C:\\A\\";
    QTest::newRow("already there") << "C:\\A\\" << QChar(u'\\') << true << "C:\\A\\";
    // Only the given delimiter counts when adding: a trailing '/' with '\\' requested still gets a
    // backslash after it.
    QTest::newRow("only the given delimiter counts") << "C:/A/" << QChar(u'\\') << true << "C:/A/\\";
    QTest::newRow("remove") << "C:\\A\\" << QChar(u'\\') << false << "C:\\A";
    // Removing strips one trailing delimiter of either kind, whatever delim says.
    QTest::newRow("remove either kind") << "C:/A/" << QChar(u'\\') << false << "C:/A";
    QTest::newRow("remove one only") << "/a//" << QChar(u'/') << false << "/a/";
    QTest::newRow("nothing to remove") << "/a" << QChar(u'/') << false << "/a";
    QTest::newRow("posix add") << "/home/u" << QChar(u'/') << true << "/home/u/";
    // A lone '/' becomes an empty string, and an empty string gets no delimiter even when one is
    // asked for.
    QTest::newRow("root loses its slash") << "/" << QChar(u'/') << false << "";
    QTest::newRow("empty stays empty") << "" << QChar(u'/') << true << "";
}

void tst_Paths::dirSlash()
{
    QFETCH(QString, dir);
    QFETCH(QChar, delim);
    QFETCH(bool, slash);
    QFETCH(QString, expected);
    F.DirSlash(dir, delim, slash);
    QCOMPARE(dir, expected);
}

void tst_Paths::directory()
{
    // The result is true exactly when bit 16 is set, whatever other bits come with it: -1 has
    // every bit set, while 32 and 0 lack it.
    QVERIFY(F.Directory(16));
    QVERIFY(F.Directory(16 | 32 | 1));
    QVERIFY(F.Directory(-1));
    QVERIFY(!F.Directory(32));
    QVERIFY(!F.Directory(0));
}

void tst_Paths::extractFilePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "C:\\Dir\\File.txt" << true << "C:\\Dir\\";
    // A trailing delimiter marks a folder, so its parent is returned; several trailing delimiters
    // of either kind are dropped together.
    QTest::newRow("folder gives its parent") << "C:\\Dir\\" << true << "C:\\";
    QTest::newRow("several trailing delimiters") << "C:\\Dir\\\\/" << true << "C:\\";
    // Names with no folder part, a bare drive root included, give an empty string, while a drive
    // without a delimiter keeps just C:.
    QTest::newRow("drive root") << "C:\\" << true << "";
    QTest::newRow("bare name") << "File.txt" << true << "";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("drive without folder") << "C:file.txt" << true << "C:";
    // With fullDir false only the last folder and its delimiter come back, but a drive root or the
    // POSIX root is kept whole, as there is no folder name.
    QTest::newRow("last folder only") << "C:\\Prog\\Tool.exe" << false << "Prog\\";
    QTest::newRow("drive stays whole") << "C:\\Tool.exe" << false << "C:\\";
    QTest::newRow("posix") << "/home/u/file" << true << "/home/u/";
    QTest::newRow("posix folder") << "/home/u/" << true << "/home/";
    QTest::newRow("posix last folder") << "/home/u/file" << false << "u/";
    QTest::newRow("posix root file") << "/file" << true << "/";
    QTest::newRow("posix root file, last folder") << "/file" << false << "/";
    QTest::newRow("posix root") << "/" << true << "";
    // Both delimiter kinds are recognised within one name and kept as written.
    QTest::newRow("mixed delimiters") << "C:/Dir\\Sub/f" << true << "C:/Dir\\Sub/";
    QTest::newRow("mixed, last folder") << "C:/Dir\\Sub/f" << false << "Sub/";
}

void tst_Paths::extractFilePath()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDir);
    QFETCH(QString, expected);
    QCOMPARE(F.ExtractFilePath(name, fullDir), expected);
}

void tst_Paths::extractFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with extension") << "C:\\Dir\\File.txt" << true << "File.txt";
    QTest::newRow("without extension") << "C:\\Dir\\File.txt" << false << "File";
    // Without the extension, only the text after the last dot is cut.
    QTest::newRow("last dot only") << "/home/u/arch.tar.gz" << false << "arch.tar";
    // A leading dot counts as the start of an extension, so a hidden name without its extension is
    // empty.
    QTest::newRow("only a leading dot") << "/home/u/.config" << false << "";
    QTest::newRow("hidden with extension") << "/home/u/.config" << true << ".config";
    // A trailing delimiter leaves no file name.
    QTest::newRow("folder name") << "C:\\Dir\\" << true << "";
    // A drive colon ends the folder part just as a delimiter does.
    QTest::newRow("after the drive") << "C:file.txt" << true << "file.txt";
    QTest::newRow("no extension") << "/usr/bin/tool" << false << "tool";
    QTest::newRow("dot in a folder") << "/a.b/c" << false << "c";
    QTest::newRow("bare") << "x.y" << false << "x";
}

void tst_Paths::extractFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, ext);
    QFETCH(QString, expected);
    QCOMPARE(F.ExtractFileName(name, ext), expected);
}

void tst_Paths::extractFileExt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("point");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with point") << "C:\\Dir\\File.txt" << true << ".txt";
    QTest::newRow("without point") << "C:\\Dir\\File.txt" << false << "txt";
    QTest::newRow("last dot") << "arch.tar.gz" << true << ".gz";
    // A dot counts only when no delimiter or drive colon follows it, so a dot in a folder name
    // gives no extension.
    QTest::newRow("dot in a folder, backslash") << "C:\\a.b\\c" << true << "";
    QTest::newRow("dot in a folder, slash") << "/a.b/c" << true << "";
    QTest::newRow("dot before the drive") << "a.b:c" << true << "";
    QTest::newRow("hidden name is all extension") << "/u/.bashrc" << true << ".bashrc";
    // A trailing dot is an extension of just the point, which becomes empty when the point is not
    // wanted.
    QTest::newRow("trailing dot") << "name." << true << ".";
    QTest::newRow("trailing dot without point") << "name." << false << "";
    QTest::newRow("none") << "name" << true << "";
}

void tst_Paths::extractFileExt()
{
    QFETCH(QString, name);
    QFETCH(bool, point);
    QFETCH(QString, expected);
    QCOMPARE(F.ExtractFileExt(name, point), expected);
}

void tst_Paths::programNames()
{
    const QString full = platform::executableFullName();
    // The test binary is expected to sit in the fixture folder under the name tst_paths.
    QCOMPARE(full, exeDir() + QStringLiteral("tst_paths"));
    QCOMPARE(F.ProgramDirName(true), exeDir());
    // With false only the last folder's name and '/' come back.
    QCOMPARE(F.ProgramDirName(false), QFileInfo(fx->dir.path()).fileName() + u'/');
    QCOMPARE(F.ProgramExeName(true, false), full);
    // The name has no extension, so the second flag changes nothing here.
    QCOMPARE(F.ProgramExeName(false, true), QStringLiteral("tst_paths"));
    QCOMPARE(F.ProgramExeName(false, false), QStringLiteral("tst_paths"));
}

void tst_Paths::fileNameAbsolute_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    const QString tool = QStringLiteral("C:\\Prog\\Tool.exe");
    QTest::newRow("parent") << "..\\Data\\x.txt" << tool << "C:\\Data\\x.txt";
    QTest::newRow("base is a folder") << "x.txt"
                                      << "C:\\Prog\\"
                                      << "C:\\Prog\\x.txt";
    // Climbing past the root gives an empty string instead of stopping at the root.
    QTest::newRow("above the root") << "..\\..\\x.txt" << tool << "";
    QTest::newRow("dot") << ".\\x.txt" << tool << "C:\\Prog\\x.txt";
    QTest::newRow("dot dot dot") << ".\\.\\..\\x.txt" << tool << "C:\\x.txt";
    // Leading backslashes are dropped, so a rooted name is still taken relative to the base's
    // folder.
    QTest::newRow("leading backslashes go") << "\\\\x.txt" << tool << "C:\\Prog\\x.txt";
    // Delimiters in the result follow the base: slashes become backslashes against a drive base,
    // and backslashes become slashes against a POSIX base.
    QTest::newRow("slashes become backslashes") << "Sub/x.txt" << tool << "C:\\Prog\\Sub\\x.txt";
    QTest::newRow("empty") << "" << tool << "";
    // A final . or .. resolves to that folder itself, with its trailing delimiter.
    QTest::newRow("final dot is the folder") << "." << tool << "C:\\Prog\\";
    QTest::newRow("final dot dot is the parent") << ".." << tool << "C:\\";
    QTest::newRow("final dot dot above the root") << "..\\.." << tool << "";
    // Names that merely begin with a dot are not taken as . or .. segments.
    QTest::newRow("hidden folder is kept") << ".config\\app.ini" << tool << "C:\\Prog\\.config\\app.ini";
    QTest::newRow("hidden file is kept") << "..\\.hidden" << tool << "C:\\.hidden";
    // Only leading segments are resolved; a .. after a real name stays in the result as written.
    QTest::newRow("inner dot dot stays") << "a\\..\\b" << tool << "C:\\Prog\\a\\..\\b";
    // A name with a drive, or a POSIX absolute name, is returned as it is.
    QTest::newRow("a name with a drive is complete") << "D:\\x.txt" << tool << "D:\\x.txt";
    QTest::newRow("posix parent") << "../data/x.txt"
                                  << "/opt/prog/tool"
                                  << "/opt/data/x.txt";
    QTest::newRow("posix folder base") << "x.txt"
                                       << "/opt/prog/"
                                       << "/opt/prog/x.txt";
    QTest::newRow("posix absolute is complete") << "/etc/x.conf"
                                                << "/opt/prog/tool"
                                                << "/etc/x.conf";
    QTest::newRow("posix up to the root") << "../x"
                                          << "/opt/tool"
                                          << "/x";
    QTest::newRow("posix above the root") << "../../x"
                                          << "/opt/tool"
                                          << "";
    QTest::newRow("backslashes against a posix base") << "..\\data\\x.txt"
                                                      << "/opt/prog/tool"
                                                      << "/opt/data/x.txt";
}

void tst_Paths::fileNameAbsolute()
{
    QFETCH(QString, f);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(F.FileNameAbsolute(f, base), expected);
}

void tst_Paths::fileNameAbsoluteAgainstExecutable()
{
    // An empty base means the executable folder, and the result then uses '/' delimiters;
    // FileNameRelative likewise gives ./data/x.txt.
    QCOMPARE(F.FileNameAbsolute(QStringLiteral("data\\x.txt"), QString()), exeDir() + "data/x.txt");
    QCOMPARE(F.FileNameRelative(exeDir() + "data/x.txt", QString()), QStringLiteral("./data/x.txt"));
}

void tst_Paths::fileNameRelative_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    const QString tool = QStringLiteral("C:\\Prog\\Tool.exe");
    // Results inside the base folder start with .\\, and each level above it adds ..\\.
    QTest::newRow("below") << "C:\\Prog\\Data\\x.txt" << tool << ".\\Data\\x.txt";
    QTest::newRow("beside") << "C:\\Other\\x.txt" << tool << "..\\Other\\x.txt";
    QTest::newRow("two up") << "C:\\A\\B\\x.txt"
                            << "C:\\A\\C\\D\\Tool.exe"
                            << "..\\..\\B\\x.txt";
    // With no shared root, as on another drive, the name comes back unchanged.
    QTest::newRow("other drive") << "D:\\x.txt" << tool << "D:\\x.txt";
    QTest::newRow("the base's folder") << "C:\\Prog\\" << tool << ".\\";
    QTest::newRow("the base itself") << tool << tool << ".\\Tool.exe";
    // Comparison is case-sensitive, so c: and C: share nothing.
    QTest::newRow("letter case counts") << "c:\\Prog\\x.txt" << tool << "c:\\Prog\\x.txt";
    // Prog is not a match for Programs: whole segments must be equal.
    QTest::newRow("segments compare whole") << "C:\\Programs\\x" << tool << "..\\Programs\\x";
    QTest::newRow("empty") << "" << tool << "";
    QTest::newRow("posix below") << "/opt/prog/data/x"
                                 << "/opt/prog/tool"
                                 << "./data/x";
    QTest::newRow("posix up") << "/etc/x"
                              << "/opt/prog/tool"
                              << "../../etc/x";
    QTest::newRow("posix folder base") << "/opt/prog/x"
                                       << "/opt/prog/"
                                       << "./x";
    // A name that is already relative is returned unchanged.
    QTest::newRow("posix relative name") << "x"
                                         << "/opt/prog/tool"
                                         << "x";
}

void tst_Paths::fileNameRelative()
{
    QFETCH(QString, f);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(F.FileNameRelative(f, base), expected);
}

void tst_Paths::relativeThenAbsoluteRoundTrip_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("base");
    QTest::newRow("below") << "C:\\Prog\\Data\\x.txt"
                           << "C:\\Prog\\Tool.exe";
    QTest::newRow("beside") << "C:\\Other\\x.txt"
                            << "C:\\Prog\\Tool.exe";
    QTest::newRow("two up") << "C:\\A\\B\\x.txt"
                            << "C:\\A\\C\\D\\Tool.exe";
    QTest::newRow("posix up") << "/etc/x"
                              << "/opt/prog/tool";
    QTest::newRow("posix hidden folder") << "/opt/prog/.config/app.ini"
                                         << "/opt/prog/tool";
    QTest::newRow("posix hidden file") << "/opt/.hidden"
                                       << "/opt/prog/tool";
}

void tst_Paths::relativeThenAbsoluteRoundTrip()
{
    QFETCH(QString, f);
    QFETCH(QString, base);
    // Each row must survive FileNameRelative, then FileNameAbsolute against the same base,
    // including dot-led names that leading-segment resolution must keep.
    const QString rel = F.FileNameRelative(f, base);
    QCOMPARE(F.FileNameAbsolute(rel, base), f);
}

void tst_Paths::diskFileName_data()
{
    const QString file = fx->path(QStringLiteral("disk file.txt"));
    QVERIFY(writeBytes(file, "x"));
    QVERIFY(file.startsWith(u'/'));
    // The real file's path is rewritten drive-style, with the leading '/' dropped and slashes
    // turned to backslashes, ready for a drive prefix.
    QString drived = file.mid(1);
    drived.replace(u'/', u'\\');

    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    // A rooted or dot-led name is placed under the executable folder with '/' delimiters.
    QTest::newRow("rooted goes beside the executable") << "\\data\\x.txt" << exeDir() + "data/x.txt";
    QTest::newRow("dotted goes beside the executable") << ".\\x.txt" << exeDir() + "x.txt";
    // POSIX absolute names are returned as they are, whether or not the file exists.
    QTest::newRow("posix absolute, missing") << "/no/such/file"
                                             << "/no/such/file";
    QTest::newRow("posix absolute, existing") << file << file;
    // A drive-style name maps onto the POSIX root when that file exists there; any letter, or '?',
    // works.
    QTest::newRow("drive found below the root") << "C:\\" + drived << file;
    QTest::newRow("any drive letter") << "q:\\" + drived << file;
    QTest::newRow("placeholder for the drive") << "?:\\" + drived << file;
    // This replace also changes drived itself, which no later row uses.
    QTest::newRow("drive with slashes") << "Z:/" + drived.replace(u'\\', u'/') << file;
    // When no such file exists, or the path names a folder, the drive-style name is returned
    // unchanged.
    QTest::newRow("drive, missing") << "C:\\no\\such\\file.txt"
                                    << "C:\\no\\such\\file.txt";
    QTest::newRow("a folder is not a file") << "C:\\" + QString(exeDir().mid(1)).replace(u'/', u'\\')
                                            << "C:\\" + QString(exeDir().mid(1)).replace(u'/', u'\\');
    // A relative name without a leading dot or delimiter is left as it is.
    QTest::newRow("relative stays") << "sub\\x.txt"
                                    << "sub\\x.txt";
}

void tst_Paths::diskFileName()
{
    QFETCH(QString, f);
    QFETCH(QString, expected);
    QCOMPARE(F.DiskFileName(f), expected);
}

void tst_Paths::formatFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("null");
    QTest::addColumn<QString>("expected");
    QTest::newRow("question mark and colon") << "Что?Где:Когда" << QChar(u'_') << "Что_Где_Когда";
    // Each of the ten characters is replaced one for one by null; a null QChar removes them
    // instead, as the next row shows.
    QTest::newRow("all ten") << "\"'*/:<>?\\|" << QChar(u'_') << "__________";
    QTest::newRow("removed by zero") << "a\"b'c*d/e:f<g>h?i\\j|k" << QChar() << "abcdefghijk";
    QTest::newRow("others stay") << "a.b c-d_e(1)[2]{3}%&#@!" << QChar(u'_') << "a.b c-d_e(1)[2]{3}%&#@!";
    QTest::newRow("empty") << "" << QChar(u'_') << "";
}

void tst_Paths::formatFileName()
{
    QFETCH(QString, name);
    QFETCH(QChar, null);
    QFETCH(QString, expected);
    QCOMPARE(F.FormatFileName(name, null), expected);
}

void tst_Paths::saveDialog_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    // The extension is added with a dot unless the name already ends with it, ignoring letter
    // case, Cyrillic included.
    QTest::newRow("added") << "report"
                           << "txt"
                           << "report.txt";
    QTest::newRow("already there") << "report.txt"
                                   << "txt"
                                   << "report.txt";
    QTest::newRow("letter case ignored") << "REPORT.TXT"
                                         << "txt"
                                         << "REPORT.TXT";
    QTest::newRow("cyrillic letter case ignored") << "отчёт.ТЕКСТ"
                                                  << "текст"
                                                  << "отчёт.ТЕКСТ";
    QTest::newRow("other extension") << "a.doc"
                                     << "txt"
                                     << "a.doc.txt";
    // Only the ending is compared, not a dot before it, so reporttxt already counts as having txt.
    QTest::newRow("letters without a dot") << "reporttxt"
                                           << "txt"
                                           << "reporttxt";
    // A name shorter than the extension cannot end with it and gets it added.
    QTest::newRow("shorter than the extension") << "xt"
                                                << "txt"
                                                << "xt.txt";
}

void tst_Paths::saveDialog()
{
    QFETCH(QString, f);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(F.SaveDialog(f, ext), expected);
}

void tst_Paths::specialPath_data()
{
    QTest::addColumn<int>("csidl");
    QTest::addColumn<QString>("below"); // below HOME; null for none
    // An empty below means HOME itself; a null below means SpecialPath must return an empty
    // string.
    QTest::newRow("desktop") << 0x0000 << "Desktop";
    QTest::newRow("desktop folder") << 0x0010 << "Desktop";
    QTest::newRow("documents") << 0x0005 << "Documents";
    QTest::newRow("my documents") << 0x000C << "Documents";
    // The 0x8000 bit is ignored, so this resolves as 0x0005 does.
    QTest::newRow("creation flag ignored") << 0x8005 << "Documents";
    QTest::newRow("music") << 0x000D << "Music";
    QTest::newRow("videos") << 0x000E << "Videos";
    QTest::newRow("pictures") << 0x0027 << "Pictures";
    QTest::newRow("templates") << 0x0015 << "Templates";
    // With the XDG variables unset, these locations fall back to their defaults under HOME.
    QTest::newRow("application data") << 0x001A << ".config";
    QTest::newRow("local application data") << 0x001C << ".local/share";
    QTest::newRow("internet cache") << 0x0020 << ".cache";
    QTest::newRow("fonts") << 0x0014 << ".local/share/fonts";
    QTest::newRow("startup") << 0x0007 << ".config/autostart";
    QTest::newRow("programs") << 0x0002 << ".local/share/applications";
    QTest::newRow("profile") << 0x0028 << "";
    QTest::newRow("control panel") << 0x0003 << QString();
    QTest::newRow("windows folder") << 0x0024 << QString();
    QTest::newRow("common application data") << 0x0023 << QString();
    QTest::newRow("unknown") << 0x00FF << QString();
}

void tst_Paths::specialPath()
{
    QFETCH(int, csidl);
    QFETCH(QString, below);
    QTemporaryDir h;
    QVERIFY(h.isValid());
    // A new empty HOME per row, with the XDG overrides cleared, leaves the defaults under HOME as
    // the only source.
    qputenv("HOME", QFile::encodeName(h.path()));
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(v);

    const QString got = F.SpecialPath(quint16(csidl));
    if (below.isNull()) {
        QCOMPARE(got, QString());
        return;
    }
    const QString expected = below.isEmpty() ? h.path() : h.path() + u'/' + below;
    QCOMPARE(got, expected);
    // The returned folder must exist afterwards, so SpecialPath creates it when missing.
    QVERIFY(QFileInfo(got).isDir());
}

void tst_Paths::specialPathFollowsUserDirs()
{
    QTemporaryDir h;
    QVERIFY(h.isValid());
    qputenv("HOME", QFile::encodeName(h.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(h.path() + "/cfg"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(h.path() + "/data"));
    QVERIFY(QDir().mkpath(h.path() + "/cfg"));
    // The user-dirs file is read from XDG_CONFIG_HOME, and $HOME in it is replaced by the real
    // HOME; non-ASCII names come through as UTF-8.
    QVERIFY(writeBytes(h.path() + "/cfg/user-dirs.dirs", QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"
                                                                        "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n")
                                                             .toUtf8()));
    QCOMPARE(F.SpecialPath(0x0005), h.path() + QStringLiteral("/Документы"));
    QCOMPARE(F.SpecialPath(0x0010), h.path() + QStringLiteral("/Рабочий стол"));
    // Config and data locations follow XDG_CONFIG_HOME and XDG_DATA_HOME directly.
    QCOMPARE(F.SpecialPath(0x001A), h.path() + "/cfg");
    QCOMPARE(F.SpecialPath(0x001C), h.path() + "/data");
    QVERIFY(QFileInfo(h.path() + QStringLiteral("/Документы")).isDir());
    // Unset so that later tests see no override.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

void tst_Paths::specialPathThatCannotBeMade()
{
    QTemporaryDir h;
    QVERIFY(h.isValid());
    qputenv("HOME", QFile::encodeName(h.path()));
    // A plain file named Music occupies the path, so the folder cannot be made and an empty string
    // comes back.
    QVERIFY(writeBytes(h.path() + "/Music", "a file where the folder should be"));
    QCOMPARE(F.SpecialPath(0x000D), QString());
}

QTEST_GUILESS_MAIN(tst_Paths)
#include "tst_paths.moc"
