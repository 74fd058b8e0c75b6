#pragma once

#include "lumvar/text/notice.h"

#include <QList>
#include <QStringList>

// Keeps every notice the lower areas raise while it lives, in place of the
// dialogs the library's start-up would connect; the sink that was there
// before comes back when it goes.
class Notices
{
public:
    Notices()
        : m_previous(lumvar::setNoticeSink([this](const lumvar::Notice &n) { all.append(n); }))
    {
    }
    ~Notices() { lumvar::setNoticeSink(std::move(m_previous)); }
    Notices(const Notices &) = delete;
    Notices &operator=(const Notices &) = delete;

    bool isEmpty() const { return all.isEmpty(); }
    qsizetype size() const { return all.size(); }
    QStringList captions() const
    {
        QStringList r;
        for (const lumvar::Notice &n : all)
            r << n.caption;
        return r;
    }
    QStringList texts() const
    {
        QStringList r;
        for (const lumvar::Notice &n : all)
            r << n.text;
        return r;
    }

    QList<lumvar::Notice> all;

private:
    lumvar::NoticeSink m_previous;
};
