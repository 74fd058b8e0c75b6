// quillomb-find: the console search, grep's conventions on the window's
// engine. It never loads the toolkit's Gui: a search from a script costs
// what the search costs.
#include "find/findoptions.h"
#include "find/printer.h"

#include "search/foldersearch.h"

#include "platform/os/nativename.h"
#include "platform/os/registry.h"

#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Printed to stdout together with the help text, and to stderr after an error message.
const char Usage[] = "Использование: quillomb-find [ПАРАМЕТРЫ] ФРАЗА [ПАПКА...]\n";

const char Help[] = "Ищет в дереве папок файлы со строками, в которых есть слово или фраза\n"
                    "(регистр букв не важен), и выводит эти строки в UTF-8. Кодировку файла\n"
                    "программа узнаёт по его тексту: Windows-1251, KOI8-R, CP866, UTF-8\n"
                    "или UTF-16 с меткой; если узнать не удалось — Windows-1251.\n"
                    "Папка по умолчанию — текущая.\n"
                    "\n"
                    "  -n, --line-number         номер строки перед строкой\n"
                    "  -l, --files-with-matches  только имена файлов\n"
                    "  -c, --count               имя файла и число найденных строк\n"
                    "  -0, -Z, --null            после имени файла нулевой байт\n"
                    "  -q, --quiet, --silent     ничего не выводить, остановиться на первой находке\n"
                    "  -s, --no-messages         не сообщать о непрочитанных папках и файлах\n"
                    "      --mask=МАСКА          маски имён файлов через «;», например «*.txt;*.log»\n"
                    "      --windows-1251        читать все файлы только как Windows-1251\n"
                    "      --color[=КОГДА]       выделять найденное: auto (по умолчанию), always, never\n"
                    "      --stats               итоги поиска в стандартный поток ошибок\n"
                    "      --help                эта справка\n"
                    "  -V, --version             версия программы\n"
                    "\n"
                    "Код возврата: 0 — найдено, 1 — не найдено, 2 — ошибка.\n";

// Prefixes the program name and writes the whole UTF-8 line to stderr with a single fwrite.
void say(const QString &text)
{
    const QByteArray bytes = QStringLiteral("quillomb-find: %1\n").arg(text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Always and Never decide outright. Auto colours only when stdout is a terminal and NO_COLOR is
// unset or empty, so NO_COLOR=1 turns colour off even on a terminal.
bool colorWanted(FindOptions::Color color)
{
    if (color != FindOptions::Color::Auto)
        return color == FindOptions::Color::Always;
    const char *noColor = std::getenv("NO_COLOR");
    return (!noColor || !*noColor) && ::isatty(STDOUT_FILENO);
}

// How long a file system that stopped answering is waited for: the window's
// setting, so that both give up alike.
std::chrono::milliseconds waitLimit()
{
    // A missing setting gives 10 seconds, and so does a zero or negative one. For example, 0 gives
    // 10 s.
    const int seconds =
        platform::registry::readInteger(QStringLiteral("Software\\quillomb"), QStringLiteral("WaitSeconds"))
            .value_or(10);
    return std::chrono::seconds(seconds > 0 ? seconds : 10);
}

} // namespace

int main(int argc, char *argv[])
{
    // Help is checked first, then version, then the error. "--help --bogus" therefore prints help
    // and exits 0, despite the recorded error.
    const FindOptions options = FindOptions::parse(argc, argv);
    if (options.help) {
        std::fputs(Usage, stdout);
        std::fputs(Help, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("quillomb-find " QUILLOMB_VERSION "\n", stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        say(options.error);
        std::fputs(Usage, stderr);
        std::fputs("Справка: quillomb-find --help\n", stderr);
        // 2 is the error code that the help text documents.
        return 2;
    }

    SearchQuery query;
    // With no --mask, every name matches "*".
    query.Masks = platform::MaskList(options.masksGiven ? options.masks : QStringLiteral("*"));
    query.Phrase = options.phrase;
    // --windows-1251 turns off encoding recognition, so every file is read as that page.
    query.RecogniseUnicode = !options.windows1251;
    query.UnsureCallLimit = waitLimit();

    Printer printer(options, colorWanted(options.color));
    SearchCounts total;
    const auto started = std::chrono::steady_clock::now();
    // The walk moves the current folder; each folder named is taken against
    // the one the program started in.
    const int startedIn = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &folder : options.folders) {
        query.Folder = platform::fromNativeName(folder);
        printer.startFolder(folder, !options.folderGiven);
        FolderSearch search;
        // A fresh FolderSearch runs for each folder, and its counts are added into total.
        const FolderSearch::End end = search.run(query, printer);
        const SearchCounts &c = search.counts();
        total.Folders += c.Folders;
        total.Files += c.Files;
        total.Found += c.Found;
        total.Lines += c.Lines;
        total.Unreadable += c.Unreadable;
        // Files told of one by one, the rest is what a file system that
        // stopped answering kept back.
        if (c.Unreadable > printer.takeUnreadableTold())
            printer.incomplete();
        // If the program cannot return to the starting folder, the loop stops, because later
        // relative names would be taken against the wrong folder.
        if (startedIn >= 0 && ::fchdir(startedIn) != 0) {
            say(QStringLiteral("не удалось вернуться в начальную папку"));
            printer.failed();
            break;
        }
        // A failed search is reported and marks an error, but the loop still goes on to the next
        // folder unless the printer has stopped.
        if (end == FolderSearch::End::Failed) {
            say(QStringLiteral("%1: поиск прерван: не хватило памяти или папку переместили во время поиска")
                    .arg(platform::displayName(query.Folder)));
            printer.failed();
        }
        if (printer.stopped())
            break;
    }
    // Writes whatever output is still buffered before the stats and the exit code.
    printer.finish();
    total.Milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (options.stats) {
        QString text = total.Text();
        if (options.windows1251)
            text.prepend(QStringLiteral("только Windows-1251 · "));
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    }
    // When quiet mode finds something, the exit code is 0 even if errors occurred. Otherwise any
    // error gives 2, ahead of found (0) or not found (1).
    if (printer.found() && options.output == FindOptions::Output::Quiet)
        return 0;
    if (printer.hadErrors())
        return 2;
    return printer.found() ? 0 : 1;
}
