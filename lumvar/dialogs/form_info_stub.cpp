// Placeholder until the information windows land.
#include "lumvar/core/lumvar.h"

// Each information-window entry point below has an empty body, so a call returns at once and shows
// nothing.
void TLumvar::Form08WebBrowser(const QString &, const QString &, int) const {}
void TLumvar::WebBrowserAbout(TWebBrowser *&) const {}
void TLumvar::WebBrowserText(TWebBrowser *&, const QString &) const {}
void TLumvar::WebBrowserText2(TWebBrowser *&, const QString &) const {}
void TLumvar::Form23ProgramInfo(const QString &, const QString &, const QString &, const QString &, const QString &,
                                const TNotifyEvent &) const
{
}
void TLumvar::Form23ProgramInfo(const QString &, const QString &, const QString &, const TNotifyEvent &) const {}
void TLumvar::Form24AuthorFoto() const {}
// Returns an empty string, so text that has the signature appended to it gains nothing.
QString TLumvar::Form0WebAuthorSignature() const
{
    return QString();
}
