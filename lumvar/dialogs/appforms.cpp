#include "lumvar/dialogs/appforms.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>> &forms()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

} // namespace

namespace lumvar {

void keepApplicationForm(QWidget *form)
{
    if (form)
        forms().append(form);
}

void releaseApplicationForms()
{
    // Newest first: a later window may have been opened from an earlier one.
    QList<QPointer<QWidget>> list;
    list.swap(forms());
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        delete list.at(i).data();
}

} // namespace lumvar
