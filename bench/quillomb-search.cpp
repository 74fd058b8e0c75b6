// quillomb-search [-l] [-n] [-0] [--time] [--windows-1251] DIR MASK PHRASE
//
// Runs the real main window offscreen through its Find button and prints
// FoundFiles: each full name (original bytes) on a line, then each matching
// line behind a tab, as UTF-8. -l prints the names only; -n puts each line's
// number in its file and a colon before it; -0 ends each name
// with a zero byte instead of a line break. Dialogs the search opens are
// answered with their first button and their text goes to standard error,
// as does the outcome in the status panel. --time adds "search: N ms", the
// time from pressing Find to the end of the search, as the last line there.
// --windows-1251 reads every file as Windows-1251 alone, as the program's
// option of that name does. Exit status 0 after "Готово!".
#include "app/unit1.h"
#include "search/foundlines.h"

#include "lumvar/core/lumvar.h"
#include "platform/os/apptitle.h"
#include "platform/os/codepage.h"
#include "platform/os/exepath.h"
#include "platform/os/nativename.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: quillomb-search [-l] [-n] [-0] [--time] [--windows-1251] DIR MASK PHRASE\n", stderr);
    return 64;
}

void writeErr(const QString &text)
{
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// A person pressing Enter on whatever modal dialog is up.
void answerDialogs()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    writeErr(texts.join(u' '));
    auto *first = dialog->findChild<QAbstractButton *>(QStringLiteral("Button1"));
    if (!first) {
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons)
            if (!b->isCheckable()) {
                first = b;
                break;
            }
    }
    if (first)
        first->click();
    else
        dialog->close();
}

} // namespace

int main(int argc, char *argv[])
{
    static char outBuf[1 << 16];
    std::setvbuf(stdout, outBuf, _IOFBF, sizeof outBuf);
    bool namesOnly = false;
    bool numbered = false;
    bool zero = false;
    bool timed = false;
    bool ansiOnly = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        if (std::strcmp(argv[i], "-l") == 0)
            namesOnly = true;
        else if (std::strcmp(argv[i], "-n") == 0)
            numbered = true;
        else if (std::strcmp(argv[i], "-0") == 0)
            zero = true;
        else if (std::strcmp(argv[i], "--time") == 0)
            timed = true;
        else if (std::strcmp(argv[i], "--windows-1251") == 0)
            ansiOnly = true;
        else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else
            return usage();
    }
    if (argc - i != 3)
        return usage();
    QByteArray dir(argv[i]);
    const QString mask = QString::fromUtf8(argv[i + 1]);
    const QString phrase = QString::fromUtf8(argv[i + 2]);
    // The walk changes the current folder, so the start folder must not be relative.
    if (!dir.startsWith('/')) {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return usage();
        dir = QByteArray(cwd) + '/' + dir;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The history file and the stored answers go to a scratch folder: the
    // harness must work where it may not write, and must leave no files.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 70;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path()));
    // Before the application object: the library starts with it.
    platform::setExecutableFolderOverride(scratch.path());
    QApplication app(argc, argv);
    platform::setApplicationTitle(QStringLiteral("Quillomb"));

    int rc = 0;
    {
        TForm1 form;
        if (ansiOnly)
            form.RecogniseUnicode = false;
        QTimer dialogs;
        QObject::connect(&dialogs, &QTimer::timeout, &answerDialogs);
        dialogs.start(20);

        form.ComboBox1->setEditText(platform::fromNativeName(dir));
        form.LabeledEdit1.edit->setText(mask);
        form.LabeledEdit2.edit->setText(phrase);
        QElapsedTimer clock;
        clock.start();
        form.Button2Click();
        const qint64 searchMs = clock.elapsed();

        const char end = zero ? '\0' : '\n';
        for (const TFileInfo &hit : std::as_const(form.FoundFiles)) {
            const QByteArray name = platform::toNativeName(hit.F);
            std::fwrite(name.constData(), 1, size_t(name.size()), stdout);
            std::fputc(end, stdout);
            if (namesOnly)
                continue;
            // Line by line from where the window keeps them: a list of them
            // all at once would double the memory the search took.
            // A long line goes out in slices, decoded one at a time.
            for (qsizetype l = hit.First; l < hit.First + hit.Count; ++l) {
                bool text = false;
                QByteArrayView bytes = hit.Lines->lineBytes(l, &text);
                std::fputc('\t', stdout);
                if (numbered)
                    std::fprintf(stdout, "%lld:", static_cast<long long>(hit.Lines->lineNumber(l)));
                while (!bytes.isEmpty()) {
                    const QByteArrayView slice = bytes.first(std::min<qsizetype>(bytes.size(), 1 << 20));
                    bytes = bytes.sliced(slice.size());
                    if (text) {
                        std::fwrite(slice.data(), 1, size_t(slice.size()), stdout);
                        continue;
                    }
                    const QByteArray out = platform::codepage::decode(hit.Lines->pageOf(l), slice).toUtf8();
                    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                }
                std::fputc('\n', stdout);
            }
        }
        std::fflush(stdout);

        const QString outcome = form.StatusBar1->text();
        writeErr(outcome);
        rc = outcome == QStringLiteral("Готово!") ? 0 : 1;
        if (timed)
            writeErr(QStringLiteral("search: %1 ms").arg(searchMs));
    }
    platform::setExecutableFolderOverride(QString());
    return rc;
}
