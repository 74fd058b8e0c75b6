/*
 * Routes each notice to one process-wide sink held in a function-local static, or prints it to
 * stderr when no sink is set.
 */
#include "lumvar/text/notice.h"

#include <cstdio>

namespace lumvar {

namespace {
NoticeSink &sink()
{
    static NoticeSink s;
    return s;
}
} // namespace

NoticeSink setNoticeSink(NoticeSink s)
{
    NoticeSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void notify(const Notice &notice)
{
    if (sink()) {
        sink()(notice);
        return;
    }
    // The caption prefixes the text only when it is set.
    const QByteArray text =
        (notice.caption.isEmpty() ? notice.text : notice.caption + QStringLiteral(": ") + notice.text).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace lumvar
