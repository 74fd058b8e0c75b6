/*
 * Builds a right-aligned HTML signature block: a greeting with the maker's name, two mailto links,
 * a site link and a handle, all taken from the maker constants.
 */
#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/maker.h"

QString TLumvar::Form0WebAuthorSignature() const
{
    // Each value is escaped before it fills both the link text and the href, so a quote or angle
    // bracket cannot break the markup.
    const auto e = [](const QString &s) { return s.toHtmlEscaped(); };
    return QStringLiteral("<p>&nbsp;</p>"
                          "<div align=\"right\">"
                          "<i>С уважением, автор этой программы</i> <font color=\"green\">%1</font>!<br>"
                          "E-mail: <a href=\"mailto:%2\">%2</a><br>"
                          "E-mail: <a href=\"mailto:%3\">%3</a><br>"
                          "Сайт: <a href=\"%4\" target=\"_blank\">%4</a><br>"
                          "<font color=\"blue\">%5</font>"
                          "</div>")
        .arg(e(maker::Name), e(maker::Email1), e(maker::Email2), e(maker::Site), e(maker::Handle));
}
