// The console search run as a script runs it: arguments in, bytes and an
// exit status out.
#include "filebytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run of the program leaves: stdout, stderr and the exit code, or -1 when the child was
// not started or was ended by a signal.
struct Outcome
{
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// Lines in a stable order: the walk gives a folder's files as the file
// system lists them.
QByteArray sortedLines(const QByteArray &text, char end = '\n')
{
    // Example: "b\na\n" splits into "b", "a" and an empty tail. The tail is dropped so it does not
    // sort to the front, giving "a\nb\n"; every line, the last included, gets end back.
    QList<QByteArray> lines = text.split(end);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::sort(lines.begin(), lines.end());
    QByteArray joined;
    for (const QByteArray &l : lines)
        joined += l + end;
    return joined;
}

} // namespace

// Each test runs the built program, QUILLOMB_FIND_BIN, as a child process over a tree that
// initTestCase builds once in m_dir, then checks the bytes it wrote and its exit status.
class tst_QuillombFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void output_data();
    void output();
    void errors_data();
    void errors();
    void colorMarksTheMatch();
    void namesAreWrittenAsTheirBytes();
    void statsAddUpEveryFolder();
    void unreadableFolderIsToldAndFailsTheRun();
    void foldersAreTakenFromWhereItStarted();

private:
    // cwd defaults to m_dir's "tree", so names print relative to that folder.
    Outcome run(const QList<QByteArray> &args, const QString &cwd = QString()) const;
    QString path(const char *name) const { return m_dir.path() + u'/' + QString::fromUtf8(name); }
    QTemporaryDir m_dir;
};

Outcome tst_QuillombFind::run(const QList<QByteArray> &args, const QString &cwd) const
{
    // Spawned by hand: the arguments are bytes, and some are not UTF-8.
    QTemporaryDir io;
    // Output goes to files in a temporary folder and is read only after the child exits, so no
    // pipe can fill up and stall the child; the folder is removed when run returns.
    const QByteArray outName = QFile::encodeName(io.path() + "/out");
    const QByteArray errName = QFile::encodeName(io.path() + "/err");
    const QByteArray where = QFile::encodeName(cwd.isEmpty() ? path("tree") : cwd);
    // Supplied at build time; it also serves as argv[0].
    const QByteArray program = QUILLOMB_FIND_BIN;
    // posix_spawn takes char *const[]; the strings are only read, and they live in program and
    // args until the spawn returns.
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    // The settings the program reads are the test's own, and nothing in the
    // test's surroundings turns colour off.
    const QByteArray config = "XDG_CONFIG_HOME=" + QFile::encodeName(m_dir.path());
    // Copies the parent's environment but drops every NO_COLOR and XDG_CONFIG_HOME entry; 9 and 16
    // are the lengths of those prefixes with '='. The XDG_CONFIG_HOME added next points at m_dir.
    std::vector<char *> envp;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "NO_COLOR=", 9) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
            envp.push_back(*e);
    envp.push_back(const_cast<char *>(config.constData()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so any read from it ends at once instead of waiting on a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Created or emptied, with rights for the owner only.
    posix_spawn_file_actions_addopen(&actions, 1, outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child changes folder before exec, leaving the test's own current folder untouched.
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = -1;
    Outcome o;
    // If the spawn fails, nothing is waited for and status stays -1.
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // waitpid is retried when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal gives -1, which no real exit code matches.
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    o.out = readAll(io.path() + "/out");
    o.err = readAll(io.path() + "/err");
    return o;
}

void tst_QuillombFind::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(path("tree/sub/deeper")));
    QVERIFY(QDir().mkpath(path("other")));
    QVERIFY(writeAll(path("tree/a.txt"), "первая строка\nТаблица умножения\nконец\n"));
    // Windows-1251: "вторая таблица" on the second line.
    QVERIFY(writeAll(path("tree/b.txt"), "x\n\xe2\xf2\xee\xf0\xe0\xff \xf2\xe0\xe1\xeb\xe8\xf6\xe0\r\n"));
    QVERIFY(writeAll(path("tree/sub/c.log"), "нет\nТАБЛИЦА и таблица\n"));
    QVERIFY(writeAll(path("tree/sub/deeper/d.txt"), "ничего\n"));
    QVERIFY(writeAll(path("other/e.txt"), "таблица\n"));
    // Neither is read: a FIFO would block, and links are never followed.
    QVERIFY(::mkfifo(QFile::encodeName(path("tree/pipe.txt")).constData(), 0600) == 0);
    // link.txt points outside tree at other/e.txt, so a match in it shows e.txt's line.
    QVERIFY(QFile::link(path("other/e.txt"), path("tree/link.txt")));
}

void tst_QuillombFind::output_data()
{
    // sorted marks rows that list several files, whose order depends on the file system;
    // single-file rows are compared byte for byte.
    QTest::addColumn<QList<QByteArray>>("args");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sorted");

    // A link to a file is read as the file; a link to a folder is never
    // followed.
    const QByteArray all = "a.txt:Таблица умножения\n"
                           "b.txt:вторая таблица\n"
                           "link.txt:таблица\n"
                           "sub/c.log:ТАБЛИЦА и таблица\n";
    // With no folder given, names are relative to the start folder and carry no "./"; d.txt holds
    // no match and pipe.txt never appears.
    QTest::newRow("lines, names without ./") << QList<QByteArray>{"таблица"} << all << 0 << true;
    // Matching ignores letter case, Cyrillic included.
    QTest::newRow("phrase in capitals") << QList<QByteArray>{"ТаБлИцА"} << all << 0 << true;
    QTest::newRow("numbers") << QList<QByteArray>{"-n", "таблица"}
                             << QByteArray("a.txt:2:Таблица умножения\n"
                                           "b.txt:2:вторая таблица\n"
                                           "link.txt:1:таблица\n"
                                           "sub/c.log:2:ТАБЛИЦА и таблица\n")
                             << 0 << true;
    QTest::newRow("names") << QList<QByteArray>{"-l", "таблица"} << QByteArray("a.txt\nb.txt\nlink.txt\nsub/c.log\n")
                           << 0 << true;
    // Counts lines, not hits. In a.txt, "первая строка" and "Таблица умножения" hold "а" but
    // "конец" does not, giving 2; d.txt has none and is left out.
    QTest::newRow("counts") << QList<QByteArray>{"--count", "а"}
                            << QByteArray("a.txt:2\nb.txt:1\nlink.txt:1\nsub/c.log:1\n") << 0 << true;
    // -l0 is -l and -0 bundled: each name ends in a NUL instead of a newline.
    QTest::newRow("bundled, zero-ended names")
        << QList<QByteArray>{"-l0", "умножения"} << QByteArray("a.txt") + '\0' << 0 << false;
    // -Z puts a NUL after the name where ':' would go.
    QTest::newRow("zero after the name") << QList<QByteArray>{"-Z", "умножения"}
                                         << QByteArray("a.txt") + '\0' + "Таблица умножения\n"
                                         << 0 << false;
    // A named folder prefixes each name with itself, here "./".
    QTest::newRow("folder named") << QList<QByteArray>{"-l", "умножения", "."} << QByteArray("./a.txt\n") << 0 << false;
    // Masks in one value are split at ';'. ../other lies outside the tree but is still searched;
    // e.txt there holds no "умножения", so only a.txt shows.
    QTest::newRow("two folders in order") << QList<QByteArray>{"-l", "--mask=e.txt;a.txt", "умножения", ".", "../other"}
                                          << QByteArray("./a.txt\n") << 0 << false;
    QTest::newRow("mask") << QList<QByteArray>{"-l", "--mask", "*.log", "таблица"} << QByteArray("sub/c.log\n") << 0
                          << false;
    // Repeated --mask options widen the set: *.log or b*.
    QTest::newRow("masks added up") << QList<QByteArray>{"-l", "--mask=*.log", "--mask=b*", "таблица"}
                                    << QByteArray("b.txt\nsub/c.log\n") << 0 << true;
    // With --windows-1251, only that encoding is read, so b.txt is the single hit.
    QTest::newRow("windows-1251 alone") << QList<QByteArray>{"-l", "--windows-1251", "таблица"} << QByteArray("b.txt\n")
                                        << 0 << false;
    // -q prints nothing, and the status alone tells whether anything matched.
    QTest::newRow("quiet") << QList<QByteArray>{"-q", "таблица"} << QByteArray() << 0 << false;
    // Status 1 means the search ran and found nothing.
    QTest::newRow("nothing found") << QList<QByteArray>{"нигде-нет"} << QByteArray() << 1 << false;
    QTest::newRow("quiet, nothing found") << QList<QByteArray>{"-q", "нигде-нет"} << QByteArray() << 1 << false;
    // After "--", "-n" is the phrase rather than an option, and it occurs nowhere.
    QTest::newRow("options after --") << QList<QByteArray>{"-l", "--", "-n"} << QByteArray() << 1 << false;
}

void tst_QuillombFind::output()
{
    QFETCH(QList<QByteArray>, args);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    QFETCH(bool, sorted);
    const Outcome o = run(args);
    QCOMPARE(sorted ? sortedLines(o.out) : o.out, out);
    // No row may write anything to stderr.
    QCOMPARE(o.err, QByteArray());
    QCOMPARE(o.status, status);
}

void tst_QuillombFind::errors_data()
{
    // Every row must end with status 2. message is the expected start of stderr, with empty
    // meaning nothing, and out is what stdout must still hold.
    QTest::addColumn<QList<QByteArray>>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("unknown option") << QList<QByteArray>{"--bogus", "x"}
                                    << QByteArray("quillomb-find: неизвестный параметр «--bogus»\n") << QByteArray();
    // Bundled short options are checked one by one: -n passes and -x is named.
    QTest::newRow("unknown short option")
        << QList<QByteArray>{"-nx", "x"} << QByteArray("quillomb-find: неизвестный параметр «-x»\n") << QByteArray();
    // -n alone leaves no phrase.
    QTest::newRow("no phrase") << QList<QByteArray>{"-n"} << QByteArray("quillomb-find: не задана фраза\n")
                               << QByteArray();
    QTest::newRow("empty phrase") << QList<QByteArray>{""} << QByteArray("quillomb-find: фраза пуста — искать нечего\n")
                                  << QByteArray();
    QTest::newRow("phrase not UTF-8") << QList<QByteArray>{"\xff\xfe"}
                                      << QByteArray(
                                             "quillomb-find: фраза «\xef\xbf\xbd\xef\xbf\xbd» — не текст UTF-8\n")
                                      << QByteArray();
    // --mask as the last argument has no value to take.
    QTest::newRow("mask without value") << QList<QByteArray>{"x", "--mask"}
                                        << QByteArray("quillomb-find: параметру «--mask» нужна маска\n")
                                        << QByteArray();
    QTest::newRow("bad color") << QList<QByteArray>{"--color=maybe", "x"}
                               << QByteArray("quillomb-find: неверное значение «maybe» для --color: возможны auto, "
                                             "always, never\n")
                               << QByteArray();
    // A flag given with "=value" is refused.
    QTest::newRow("flag with value") << QList<QByteArray>{"--count=3", "x"}
                                     << QByteArray("quillomb-find: параметр «--count» не принимает значения\n")
                                     << QByteArray();
    QTest::newRow("missing folder") << QList<QByteArray>{"x", "nowhere"}
                                    << QByteArray("quillomb-find: nowhere: нет такой папки\n") << QByteArray();
    // A FIFO given as the folder is reported as not a folder, as the regular file in the next row
    // is.
    QTest::newRow("FIFO as the folder") << QList<QByteArray>{"x", "pipe.txt"}
                                        << QByteArray("quillomb-find: pipe.txt: не папка\n") << QByteArray();
    QTest::newRow("file as the folder") << QList<QByteArray>{"x", "a.txt"}
                                        << QByteArray("quillomb-find: a.txt: не папка\n") << QByteArray();
    // A folder name that is not UTF-8 is echoed as its raw bytes.
    QTest::newRow("folder name not UTF-8")
        << QList<QByteArray>{"x", "\xff"} << QByteArray("quillomb-find: \xff: нет такой папки\n") << QByteArray();
    // What was found is kept; the error still decides the status.
    QTest::newRow("found, then a missing folder")
        << QList<QByteArray>{"-l", "умножения", ".", "nowhere"}
        << QByteArray("quillomb-find: nowhere: нет такой папки\n") << QByteArray("./a.txt\n");
    // -s silences messages, but the status is still 2.
    QTest::newRow("messages off") << QList<QByteArray>{"-s", "x", "nowhere"} << QByteArray() << QByteArray();
}

void tst_QuillombFind::errors()
{
    QFETCH(QList<QByteArray>, args);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, out);
    const Outcome o = run(args);
    QCOMPARE(o.out, out);
    // Only the start of stderr is compared; anything after the expected message goes unchecked.
    if (message.isEmpty())
        QCOMPARE(o.err, QByteArray());
    else
        QVERIFY2(o.err.startsWith(message), o.err.constData());
    QCOMPARE(o.status, 2);
}

void tst_QuillombFind::colorMarksTheMatch()
{
    // --color=always forces escapes even into a file. The phrase is given in capitals, yet the
    // marked text keeps the file's own case.
    const Outcome o = run({"--color=always", "-n", "УМНОЖ", "."});
    QCOMPARE(o.out, QByteArray("\33[35m\33[K./a.txt\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K2\33[m\33[K"
                               "\33[36m\33[K:\33[m\33[KТаблица \33[01;31m\33[Kумнож\33[m\33[Kения\n"));
    QCOMPARE(o.status, 0);
    // A pipe gets no colour unless asked.
    QCOMPARE(run({"умнож", "."}).out, QByteArray("./a.txt:Таблица умножения\n"));
}

void tst_QuillombFind::namesAreWrittenAsTheirBytes()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/\xd0\xbf"));
    // A UTF-8 folder name holding a file whose name is not UTF-8.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xd0\xbf/\xff\xfe.txt";
    // Made from the bytes: the toolkit's own names would not keep them.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    const QByteArray text = "строка с таблицей\n";
    QCOMPARE(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
    ::close(fd);
    // Run from dir, the name must come out byte for byte, the folder part included.
    const Outcome o = run({"-n", "таблиц"}, dir.path());
    QCOMPARE(o.out, QByteArray("\xd0\xbf/\xff\xfe.txt:1:строка с таблицей\n"));
    QCOMPARE(o.status, 0);
}

void tst_QuillombFind::statsAddUpEveryFolder()
{
    // The four folders are tree, sub, deeper and other; the six files are five in tree plus e.txt.
    // -q keeps stdout empty, but the totals still go to stderr, and finding nothing gives status
    // 1.
    const Outcome o = run({"--stats", "-q", "нигде-нет", ".", "../other"});
    QCOMPARE(o.status, 1);
    QVERIFY2(o.err.startsWith("4 папки · 6 файлов · найдено: 0 файлов, 0 строк · не прочитано: 0 файлов · "),
             o.err.constData());
    // Limited to Windows-1251, only b.txt matches, with one line in one file, and the totals begin
    // by naming the mode.
    const Outcome found = run({"--stats", "--windows-1251", "таблица"});
    QVERIFY2(found.err.startsWith("только Windows-1251 · 3 папки · 5 файлов · найдено: 1 файл, 1 строка · "),
             found.err.constData());
}

void tst_QuillombFind::unreadableFolderIsToldAndFailsTheRun()
{
    // Root can read a folder with mode 0, so the check would not hold.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/closed"));
    QVERIFY(writeAll(dir.path() + "/open.txt", "таблица\n"));
    // closed is unreadable only for the length of the run.
    QVERIFY(::chmod(QFile::encodeName(dir.path() + "/closed").constData(), 0) == 0);
    const Outcome o = run({"-l", "таблица"}, dir.path());
    // Rights are restored before any check, so the temporary folder can still be removed if a
    // check fails.
    QVERIFY(::chmod(QFile::encodeName(dir.path() + "/closed").constData(), 0700) == 0);
    // The readable file is still listed, yet the unread folder makes the status 2.
    QCOMPARE(o.out, QByteArray("open.txt\n"));
    QCOMPARE(o.err, QByteArray("quillomb-find: closed: нет доступа к папке\n"));
    QCOMPARE(o.status, 2);
}

void tst_QuillombFind::foldersAreTakenFromWhereItStarted()
{
    // The walk moves the current folder; the second relative name must
    // still be found from the first one's parent.
    const Outcome o = run({"-l", "таблица", "tree/sub", "other"}, m_dir.path());
    QCOMPARE(o.out, QByteArray("tree/sub/c.log\nother/e.txt\n"));
    QCOMPARE(o.status, 0);
}

// Runs on QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_QuillombFind)
#include "tst_quillombfind.moc"
