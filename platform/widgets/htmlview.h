#pragma once

#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace platform {

// A read-only HTML view that never reaches outside the program: it loads no
// resource (images from files or the network show nothing), runs no script
// and follows no link by itself. A click on an http, https or mailto link
// hands the address to the desktop; any other link does nothing.
//
// Like a browser control, it has no document until it has been navigated to
// an empty "about:" page; only then can HTML be loaded or written into it.
class HtmlView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HtmlView(QWidget *parent = nullptr);

    bool hasDocument() const { return m_state != State::None; }

    // Only "about:" addresses (an empty page) are navigated to; anything else
    // is refused and changes nothing. True when the view now shows the page.
    bool navigate(const QUrl &url);

    // Replaces the document with `html`; false (and nothing changes) when
    // there is no document yet.
    bool loadDocument(const QString &html);

    // The document.write() model: writing into a closed document starts a
    // new one, writing into an open one appends, and closeDocument() ends it.
    // Without a document both do nothing and return false.
    bool writeDocument(const QString &html);
    bool closeDocument();

    // The links this view hands out. A scheme outside these is never opened.
    static bool isOpenableLink(const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    enum class State { None, Closed, Open };
    void followLink(const QUrl &url);

    State m_state = State::None;
    QString m_written;
};

// Test seam: clicked links go to `opener` instead of QDesktopServices::openUrl;
// an empty function restores it. Never used by the product.
void setUrlOpenerOverride(std::function<bool(const QUrl &)> opener);

} // namespace platform
