// The error log, the program's settings file and the reaction timer.
#include "examples/gallery/gallery.h"

#include "lumvar/core/errorlog.h"
#include "lumvar/core/lumvar.h"
#include "lumvar/core/reaction.h"
#include "lumvar/files/tiniprogram.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

// The library's start-up creates these globals; should an operation run
// before it does, a local instance of the same kind stands in.
template<typename T> T &global(T *instance, std::unique_ptr<T> &local)
{
    // Prefers the library's global when it exists.
    if (instance)
        return *instance;
    if (!local)
        local = std::make_unique<T>();
    return *local;
}

TError &errorLog()
{
    static std::unique_ptr<TError> local;
    return global(ErrorLog, local);
}

TIniProgram &iniProgram()
{
    static std::unique_ptr<TIniProgram> local;
    return global(IniProgram, local);
}

TReaction &reaction()
{
    static std::unique_ptr<TReaction> local;
    return global(Reaction, local);
}

// The notepad outlives the call that opens it: stay until its window closes.
void runWhileWindowsShown()
{
    // The event loop is entered only when some top-level window is visible; otherwise the call
    // returns at once.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            // Blocks until the application quits, then stops scanning.
            QApplication::exec();
            return;
        }
    }
}

const GalleryRegistrar errorLogWrite("ErrorLog.Write", "TEXT SHOW", 2, 2,
                                     [](const QStringList &args, QTextStream &out) {
                                         TError &log = errorLog();
                                         const bool show = gallery::boolean(args, 1);
                                         // Message is set before Write. Printing it afterwards
                                         // shows the text as Write left it.
                                         log.Message = gallery::text(args, 0);
                                         log.Write(show);
                                         out << log.Message << "\n";
                                         // Flushed before the event loop may block, so the text
                                         // appears while a window is open.
                                         out.flush();
                                         runWhileWindowsShown();
                                         return 0;
                                     });

const GalleryRegistrar errorLogShow("ErrorLog.Show", "", 0, 0, [](const QStringList &, QTextStream &) {
    errorLog().Show();
    runWhileWindowsShown();
    return 0;
});

const GalleryRegistrar
    iniReadString("IniProgram.ReadString", "IDENT DEFAULT LOAD", 3, 3, [](const QStringList &args, QTextStream &out) {
        // The LOAD flag is passed straight through to ReadString, and the value read is printed.
        const bool load = gallery::boolean(args, 2);
        out << iniProgram().ReadString(gallery::text(args, 0), gallery::text(args, 1), load) << "\n";
        return 0;
    });

const GalleryRegistrar
    iniWriteString("IniProgram.WriteString", "IDENT VALUE SAVE", 3, 3, [](const QStringList &args, QTextStream &) {
        // The SAVE flag is passed straight through to WriteString; nothing is printed.
        const bool save = gallery::boolean(args, 2);
        iniProgram().WriteString(gallery::text(args, 0), gallery::text(args, 1), save);
        return 0;
    });

const GalleryRegistrar reactionOp("Reaction", "", 0, 0, [](const QStringList &, QTextStream &out) {
    // gallery::print formats whatever Reaction() returns.
    gallery::print(out, reaction().Reaction());
    return 0;
});

} // namespace
