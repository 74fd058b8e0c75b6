#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/tformn.h"
#include "platform/widgets/htmlview.h"
#include "platform/widgets/workarea.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// Object names, for tests: "Form08WebBrowser", "WebBrowser".

namespace {

constexpr int BelowWorkArea = 16;

// Until the window is on the screen its frame is a guess; once the window
// manager has framed it, the client area is set again so that the window
// with its frame has the size asked for, and centred anew.
class OuterSize : public QObject
{
public:
    OuterSize(TFormN &form, QSize outer)
        : QObject(&form)
        , m_form(form)
        , m_outer(outer)
    {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_form && event->type() == QEvent::Show && m_form.windowHandle()) {
            m_form.windowHandle()->removeEventFilter(this);
            m_form.windowHandle()->installEventFilter(this);
        } else if (watched == m_form.windowHandle() && event->type() == QEvent::Expose
                   && m_form.windowHandle()->isExposed()) {
            m_form.windowHandle()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { fit(); });
        }
        return false;
    }

private:
    void fit()
    {
        const QSize frame = m_form.frameGeometry().size() - m_form.size();
        const QSize client = (m_outer - frame).expandedTo(QSize(0, 0));
        if (client == m_form.size())
            return;
        m_form.setClientSize(client.width(), client.height());
        if (auto *web = m_form.control(QStringLiteral("WebBrowser")))
            web->resize(client);
        TLumvar().FormPositionCenter(&m_form);
    }

    TFormN &m_form;
    QSize m_outer;
};

} // namespace

void TLumvar::Form08WebBrowser(const QString &Caption, const QString &TextHTML, int FormWidth) const
{
    TFormN form;
    form.setObjectName(QStringLiteral("Form08WebBrowser"));
    form.setWindowTitle(Form0Caption(Caption));

    // Width and height are the window's with its frame, as the work area is.
    const QRect area = platform::workArea();
    const QSize outer(FormWidth != 0 ? FormWidth : area.width() / 2, area.height() - BelowWorkArea);
    const QMargins frame = platform::frameMargins(&form);
    const QSize client(std::max(0, outer.width() - frame.left() - frame.right()),
                       std::max(0, outer.height() - frame.top() - frame.bottom()));

    TWebBrowser *web = new platform::HtmlView(&form);
    web->setObjectName(QStringLiteral("WebBrowser"));
    web->setGeometry(QRect(QPoint(0, 0), client));
    form.setClientSize(client.width(), client.height());
    new OuterSize(form, outer);
    WebBrowserAbout(web);
    WebBrowserText(web, TextHTML);
    form.showModal();
}

void TLumvar::WebBrowserAbout(TWebBrowser *&WebBrowser) const
{
    if (WebBrowser)
        WebBrowser->navigate(QUrl(QStringLiteral("about:")));
}

void TLumvar::WebBrowserText(TWebBrowser *&WebBrowser, const QString &TextHTML) const
{
    if (WebBrowser)
        WebBrowser->loadDocument(TextHTML);
}

void TLumvar::WebBrowserText2(TWebBrowser *&WebBrowser, const QString &TextHTML) const
{
    if (!WebBrowser || !WebBrowser->writeDocument(TextHTML))
        return;
    WebBrowser->closeDocument();
}
