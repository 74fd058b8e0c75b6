#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/generalformat.h"

#include "platform/os/apptitle.h"

#include <QMessageBox>

void TLumvar::MessageBoxS(const QString &zagolowok, const QString &soobschenie) const
{
    QMessageBox box(QMessageBox::NoIcon, zagolowok.isEmpty() ? platform::applicationTitle() : zagolowok, soobschenie,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBoxS"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TLumvar::MessageBoxS(const QString &soobschenie) const
{
    MessageBoxS(QString(), soobschenie);
}

void TLumvar::MessageBoxI(int chislo) const
{
    MessageBoxS(QStringLiteral("Число"), QString::number(chislo));
}

void TLumvar::MessageBoxR(double chislo) const
{
    MessageBoxS(QStringLiteral("Число"), generalFormat(chislo));
}

void TLumvar::MessageBoxB(bool value) const
{
    MessageBoxS(QStringLiteral("Логика"), value ? QStringLiteral("true") : QStringLiteral("false"));
}
