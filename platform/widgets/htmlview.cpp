/*
 * Shows HTML in a text browser that loads nothing on its own and opens only certain links. The
 * view starts with no document; navigate to an "about:" address moves it to Closed, and only then
 * can documents be loaded or written. Writes gather in m_written and the whole gathered text is
 * set again on each write. Clicks reach followLink, which checks the scheme and hands the address
 * to the override, if one is set, or otherwise to the desktop.
 */
#include "platform/widgets/htmlview.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextDocument>

namespace platform {

namespace {

std::function<bool(const QUrl &)> &urlOpener()
{
    // A single function-local static shared by every view in the process; it starts empty.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

void setUrlOpenerOverride(std::function<bool(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

HtmlView::HtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

bool HtmlView::navigate(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) != 0)
        return false;
    m_written.clear();
    // Clears both the shown text and the gathered writes. It works from any state, so navigating
    // again starts afresh.
    clear();
    m_state = State::Closed;
    return true;
}

bool HtmlView::loadDocument(const QString &html)
{
    if (m_state == State::None)
        return false;
    m_written.clear();
    setHtml(html);
    m_state = State::Closed;
    return true;
}

bool HtmlView::writeDocument(const QString &html)
{
    if (m_state == State::None)
        return false;
    if (m_state == State::Closed)
        m_written.clear();
    m_written += html;
    m_state = State::Open;
    // The whole gathered text is set each time, so markup split across writes shows once
    // completed: "<b>a" then "b</b>" shows "<b>ab</b>".
    setHtml(m_written);
    return true;
}

bool HtmlView::closeDocument()
{
    if (m_state == State::None)
        return false;
    // The text stays shown; the next write replaces it.
    m_state = State::Closed;
    return true;
}

bool HtmlView::isOpenableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    (void)name;
    // A null answer would let the document read local files itself; a blank
    // image and empty text leave nothing for it to fall back on.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QByteArray();
}

void HtmlView::followLink(const QUrl &url)
{
    if (!isOpenableLink(url))
        return;
    if (const auto &opener = urlOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace platform
