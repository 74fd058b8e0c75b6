#include "lumvar/dialogs/tauthorbiography.h"

#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/authorphoto.h"
#include "lumvar/dialogs/maker.h"
#include "platform/widgets/htmlview.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <algorithm>

TAuthorBiography *AuthorBiography = nullptr;

namespace {

constexpr int WatchInterval = 10;
constexpr int WebWidth = 500;
constexpr TDateTime KeyPause = 5.0 / 86400.0;

// Whether every window shown so far has been mapped and drawn once.
bool shownWindowsExposed()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::none_of(windows.cbegin(), windows.cend(),
                        [](const QWindow *w) { return w->isVisible() && !w->isExposed(); });
}

TDateTime localNow()
{
    const QDateTime t = QDateTime::currentDateTime();
    return TDateTime(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Which keys are down, as this program's own windows heard them: the desktop's
// keyboard is never asked. A key pressed and released between two ticks still
// counts as down at the next one, or quick typing would slip through.
class TAuthorBiography::KeyRecorder : public QObject
{
public:
    explicit KeyRecorder(QObject *parent)
        : QObject(parent)
    {
        if (qApp)
            qApp->installEventFilter(this);
    }

    bool isDown(int key) const { return m_down.contains(key) || m_tapped.contains(key); }
    void forgetTaps() { m_tapped.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *e = static_cast<const QKeyEvent *>(event);
            m_down.insert(e->key());
            m_tapped.insert(e->key());
            followShift(e);
            // Shift held for this key counts with it, even when Shift goes
            // up before the next tick.
            if (e->modifiers() & Qt::ShiftModifier)
                m_tapped.insert(Qt::Key_Shift);
            break;
        }
        case QEvent::KeyRelease: {
            const auto *e = static_cast<const QKeyEvent *>(event);
            if (!e->isAutoRepeat())
                m_down.remove(e->key());
            followShift(e);
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Releases then go to other programs.
            m_down.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Shift may have gone down or up while another program had the keyboard.
    void followShift(const QKeyEvent *e)
    {
        if (e->key() == Qt::Key_Shift)
            return;
        if (e->modifiers() & Qt::ShiftModifier)
            m_down.insert(Qt::Key_Shift);
        else
            m_down.remove(Qt::Key_Shift);
    }

    QSet<int> m_down;
    QSet<int> m_tapped;
};

TAuthorBiography::TAuthorBiography(QWidget *parent)
    : TFormN(parent)
    , Key(KeyCount, false)
{
    setObjectName(QStringLiteral("AuthorBiography"));
    setWindowTitle(maker::Name);
    // The library starts while the application object is still being made,
    // when a browser cannot be made yet: the watcher then starts as soon as
    // the event loop runs, before any key can reach it, and the window is
    // completed by one of its ticks (see watchKeys).
    if (QCoreApplication::startingUp()) {
        QMetaObject::invokeMethod(this, &TAuthorBiography::startWatcher, Qt::QueuedConnection);
    } else {
        build();
        startWatcher();
    }
}

void TAuthorBiography::build()
{
    const QLabel *image = authorphoto::image(*this, true);
    Web = new platform::HtmlView(this);
    Web->setObjectName(QStringLiteral("Web"));
    Web->setGeometry(image->width(), 0, WebWidth, image->height());
    setClientSize(image->width() + WebWidth, image->height());
}

void TAuthorBiography::startWatcher()
{
    m_keys = new KeyRecorder(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(WatchInterval);
    connect(m_timer, &QTimer::timeout, this, &TAuthorBiography::watchKeys);
    m_timer->start();
}

TAuthorBiography::~TAuthorBiography() = default;

void TAuthorBiography::setClock(std::function<TDateTime()> clock)
{
    m_clock = std::move(clock);
}

TDateTime TAuthorBiography::now() const
{
    return m_clock ? m_clock() : localNow();
}

void TAuthorBiography::watchKeys()
{
    // Drawing the picture and making the browser take longer than anything
    // else the library does at start: they wait until every window the
    // program has shown is on the screen, so that none is kept from
    // appearing, and are made before this window can open in any case.
    if (!Web && shownWindowsExposed())
        build();
    const TLumvar lumvar;
    const TDateTime t = now();
    const auto down = [this](int key) { return m_keys->isDown(key); };

    if (down(Qt::Key_Shift) && down(SecretKeys[0])) {
        Key[0] = true;
        DT = t;
    }
    if (t < DT + KeyPause) {
        for (int s = 1; s < KeyCount; ++s) {
            if (down(SecretKeys[s]) && lumvar.KeyState(Key, 0, s - 1)) {
                Key[s] = true;
                DT = t;
            }
        }
        if (!isVisible() && lumvar.KeyState(Key, 0, KeyCount - 1)) {
            lumvar.KeyState(&Key, false);
            if (!Web)
                build();
            if (!AWeb) {
                AWeb = true;
                lumvar.WebBrowserAbout(Web);
                lumvar.WebBrowserText(Web, authorBiographyHtml());
            }
            // Qt holds back a timer's ticks while its last tick is still
            // running, and the watcher must go on ticking to close the window
            // again: the modal run starts just after this tick instead.
            QMetaObject::invokeMethod(
                this, [this] { showModal(); }, Qt::QueuedConnection);
        }
    } else {
        lumvar.KeyState(&Key, false);
    }
    if (isVisible() && down(Qt::Key_Shift) && down(Qt::Key_Escape))
        close();
    m_keys->forgetTaps();
}

QString authorBiographyHtml()
{
    // The view's style sheets know no "justify", so each paragraph says it too.
    const QString name = maker::Name.toHtmlEscaped();
    const QString site = maker::Site.toHtmlEscaped();
    return QStringLiteral(
               "<html><head><style>p { text-align: justify; text-indent: 24px; margin: 0; }</style>"
               "</head><body>"
               "<p align=\"justify\"><b>%1</b> — небольшая команда, которая пишет простые программы для повседневной "
               "работы с файлами и текстами: поиск слов и фраз в папках, записные книжки, календари, "
               "пересчёт чисел и углов.</p>"
               "<p align=\"justify\">Все наши программы стоят на одной общей библиотеке Lumvar. В ней собраны диалоги, "
               "работа с файлами и папками, строками, числами и датами, поэтому каждая новая программа "
               "начинается не с нуля, а с уже проверенных деталей.</p>"
               "<p align=\"justify\">Мы стараемся, чтобы программа делала одно дело и делала его хорошо: открывалась "
               "быстро, не требовала настройки и говорила с пользователем понятным языком.</p>"
               "<p align=\"justify\">Замечания и пожелания мы читаем внимательно: пишите по адресу %2 или заходите на "
               "наш сайт %3.</p>"
               "</body></html>")
        .arg(name, maker::Email1.toHtmlEscaped(), site);
}
