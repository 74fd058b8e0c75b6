#pragma once

#include <QString>

#include <functional>

// How the lower areas (text, dates, files) tell the user of a problem they
// cannot return: a typed-in number or date that does not read, a folder that
// cannot be entered. The library's start-up connects the sink to its message
// dialogs; without a sink a notice goes to the standard error stream.
namespace lumvar {

enum class NoticeKind {
    Error,       // the library's error dialog, with an optional "do not show again" box
    SystemError, // the system's own message box
};

struct Notice
{
    NoticeKind kind = NoticeKind::Error;
    QString caption; // empty: the application title
    QString text;
    QString checkBoxCaption;
};

using NoticeSink = std::function<void(const Notice &)>;

// Returns the sink that was there before.
NoticeSink setNoticeSink(NoticeSink sink);
void notify(const Notice &notice);

inline void notifyError(const QString &caption, const QString &text, const QString &checkBoxCaption = QString())
{
    notify({NoticeKind::Error, caption, text, checkBoxCaption});
}

} // namespace lumvar
