#include "app/unit1.h"

#include "app/foundfileslist.h"
#include "platform/os/ansi.h"
#include "platform/os/apptitle.h"
#include "platform/os/locale.h"
#include "platform/os/nativename.h"
#include "platform/os/pathdelim.h"
#include "platform/widgets/application.h"
#include "platform/widgets/fixedrowdelegate.h"
#include "platform/widgets/linesview.h"
#include "platform/widgets/workarea.h"
#include "search/foundlines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include <algorithm>

namespace {

const QString HistoryName = QStringLiteral("Список папок.ini");

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool hasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

QString escapeLineBreaks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            out += QChar(0x240A); // SYMBOL FOR LINE FEED
            break;
        case u'\v':
            out += QChar(0x240B);
            break;
        case u'\f':
            out += QChar(0x240C);
            break;
        case u'\r':
            out += QChar(0x240D);
            break;
        default:
            out += isLineBreak(c) ? QChar(0x2424) : c; // SYMBOL FOR NEWLINE
        }
    }
    return out;
}

// Keeps a one-line field one line: text put in (typed, pasted, set) is cut
// at its first line break or zero, and the text around it stays.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const qsizetype common = std::min(input.size(), m_last.size());
        qsizetype head = 0;
        while (head < common && input.at(head) == m_last.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < common - head && input.at(input.size() - 1 - tail) == m_last.at(m_last.size() - 1 - tail))
            ++tail;
        const QStringView put = QStringView(input).mid(head, input.size() - head - tail);
        const auto cut = std::find_if(put.begin(), put.end(), [](QChar c) { return c.isNull() || isLineBreak(c); });
        if (cut != put.end()) {
            const qsizetype kept = cut - put.begin();
            input = input.left(head + kept) + input.right(tail);
            pos = int(head + kept);
        }
        m_last = input;
        return Acceptable;
    }

private:
    mutable QString m_last;
};

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    // Labels size themselves to their text, as the toolkit's labels do.
    l->adjustSize();
    return l;
}

// The counts take a fixed share of the bar, enough for their longest usual text.
void placeStatusPanels(TForm1 &f, int top, int width, int height)
{
    const int counts = width * 470 / 912;
    f.StatusBar1->setGeometry(0, top, width - counts, height);
    f.StatusCounts->setGeometry(width - counts, top, counts, height);
}

// How much larger the window's font draws than at the 96 dpi the design was
// drawn for; 1 there.
qreal fontScale(const QWidget &w)
{
    QImage design(1, 1, QImage::Format_RGB32);
    design.setDotsPerMeterX(3780); // 96 dpi
    design.setDotsPerMeterY(3780);
    return QFontMetricsF(w.font(), &w).height() / QFontMetricsF(w.font(), &design).height();
}

// The design's pixel layout holds at 96 dpi. On a denser screen the controls
// grow with the font, the labels take the width their text needs, and the
// window is kept within the work area: the found-files list and then the
// edits give up width, the memo height.
void layOutForDensity(TForm1 &f)
{
    const qreal k = fontScale(f);
    const QScreen *screen = f.screen();
    if (qFuzzyCompare(k, 1.0) && (!screen || qFuzzyCompare(screen->devicePixelRatio(), 1.0)))
        return;
    const qreal s = std::max<qreal>(k, 1.0);
    auto sc = [s](int v) { return qRound(v * s); };
    const QFontMetrics fm(f.font(), &f);

    QLabel *labels[] = {f.Label1, f.LabeledEdit1.EditLabel, f.LabeledEdit2.EditLabel};
    int labelWidth = 0;
    for (QLabel *l : labels) {
        l->adjustSize();
        l->resize(std::max(l->width(), fm.horizontalAdvance(l->text())), l->height());
        labelWidth = std::max(labelWidth, l->width());
    }
    const int rowH = std::max({sc(22), f.ComboBox1->sizeHint().height(), f.LabeledEdit1.edit->sizeHint().height()});
    const int btnH = std::max(sc(25), f.Button1->sizeHint().height());
    const int btnW = std::max(sc(75), f.Button1->sizeHint().width());
    const int gap = sc(2);
    const int editX = std::max(sc(104), 8 + labelWidth + 3);
    const int top0 = sc(8);
    const int top1 = top0 + rowH + gap;
    const int top2 = top1 + rowH + gap;
    const int memoTop = top2 + rowH + gap;
    const int statusH = std::max(sc(19), fm.height() + 6);
    const int stop2W = std::max(btnW + sc(5) + btnH, f.Button2->sizeHint().width());
    int editW = sc(249);
    int listW = sc(433);
    int memoH = sc(337);
    auto clientWidth = [&] { return editX + editW + sc(7) + stop2W + sc(7) + listW + sc(7); };
    auto clientHeight = [&] { return memoTop + memoH + sc(4) + statusH; };

    // Before the first show the frame is not known; leave room for a usual one.
    QMargins frame = platform::frameMargins(&f);
    if (frame.isNull())
        frame = QMargins(8, 8 + fm.height() * 2, 8, 8);
    const QRect area = platform::workArea();
    if (!area.isEmpty()) {
        const int roomW = area.width() - frame.left() - frame.right();
        const int roomH = area.height() - frame.top() - frame.bottom();
        const int minList = std::min(listW, sc(100));
        const int minEdit = std::min(editW, sc(120));
        listW = std::max(minList, listW - std::max(0, clientWidth() - roomW));
        editW = std::max(minEdit, editW - std::max(0, clientWidth() - roomW));
        memoH = std::max(4 * fm.lineSpacing(), memoH - std::max(0, clientHeight() - roomH));
    }
    const int width = clientWidth();
    const int btnX = editX + editW + sc(7);
    const int listX = btnX + stop2W + sc(7);

    f.setFixedSize(width, clientHeight());
    f.ComboBox1->setGeometry(editX, top0, editW, rowH);
    f.LabeledEdit1.edit->setGeometry(editX, top1, editW, rowH);
    f.LabeledEdit2.edit->setGeometry(editX, top2, editW, rowH);
    f.Button1->setGeometry(btnX, top0, btnW, btnH);
    f.BitBtn1->setGeometry(btnX + stop2W - btnH, top0, btnH, btnH);
    f.Button2->setGeometry(btnX, std::max(top0 + btnH + gap, top2 + rowH - btnH - sc(5)), stop2W, btnH);
    f.ListBox1->setGeometry(listX, top0, listW, memoTop - gap - top0);
    f.ListBox1->setItemDelegate(new platform::FixedRowDelegate(std::max(14, fm.height() + 1), f.ListBox1));
    f.Memo1->setGeometry(8, memoTop, width - 15, memoH);
    placeStatusPanels(f, clientHeight() - statusH, width, statusH);
    const QWidget *const controls[] = {f.ComboBox1, f.LabeledEdit1.edit, f.LabeledEdit2.edit};
    for (int i = 0; i < 3; ++i)
        Lumvar->LabelPosition(labels[i], controls[i], lpLeft, 3);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_lines(std::make_unique<FoundLines>())
{
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(912, 440);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Label1 = makeLabel(this, QStringLiteral("Исходная папка:"), QRect(8, 8, 86, 14));
    Label1->setObjectName(QStringLiteral("Label1"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(30);
    ComboBox1->setGeometry(104, 8, 249, 22);
    ComboBox1->setValidator(new OneLineValidator(ComboBox1));
    // The history entries that extend what was typed are offered in a pop-up
    // list when asked for with Down, never while typing: the list hangs over
    // the fields below, and a click meant for one of them must reach it. An
    // entry goes into the field only when picked.
    ComboBox1->setCompleter(nullptr);
    FolderHistory = new QCompleter(ComboBox1->model(), this);
    FolderHistory->setCompletionMode(QCompleter::PopupCompletion);
    FolderHistory->setCaseSensitivity(Qt::CaseInsensitive);
    FolderHistory->setWidget(ComboBox1->lineEdit());
    FolderHistory->setMaxVisibleItems(ComboBox1->maxVisibleItems());
    // A pop-up is a window of its own and takes no font from this one.
    FolderHistory->popup()->setFont(font());
    FolderHistory->popup()->installEventFilter(this);
    // The keys reach the box, which hands what it does not use to its field.
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    connect(FolderHistory, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &entry) { ComboBox1->setEditText(entry); });
    // Typing on with the list open narrows it down.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (FolderHistory->popup()->isVisible())
            OfferFolderHistory(text);
    });

    Button1 = new QPushButton(QStringLiteral("Обзор..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(360, 8, 75, 25);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(440, 8, 25, 25);

    auto labeled = [this](TLabeledEdit &le, const char *name, const QString &caption, int top) {
        le.edit = new QLineEdit(this);
        le.edit->setObjectName(QLatin1String(name));
        le.edit->setGeometry(104, top, 249, 22);
        le.edit->setValidator(new OneLineValidator(le.edit));
        le.EditLabel = makeLabel(this, caption, QRect(104, top - 16, 80, 13));
        le.EditLabel->setObjectName(QLatin1String(name) + QLatin1String("SubLabel"));
        le.EditLabel->setBuddy(le.edit);
        Lumvar->LabelPosition(le.EditLabel, le.edit, lpLeft, 3);
    };
    labeled(LabeledEdit1, "LabeledEdit1", QStringLiteral("Имя файла:"), 32);
    labeled(LabeledEdit2, "LabeledEdit2", QStringLiteral("Слово или фраза:"), 56);

    Button2 = new QPushButton(QStringLiteral("Найти"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(360, 48, 105, 25);
    Button2->setDefault(true);

    ListBox1 = new FoundFilesList(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(472, 8, 433, 73);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new platform::FixedRowDelegate(14, ListBox1));

    // The lines are only read, and may be millions: a view that lays out
    // only what is on screen. Tab leaves it.
    Memo1 = new platform::LinesView(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 80, 897, 337);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Two status panels: the folder and the outcome, then the counts, which
    // run to the bar's right edge.
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->setContentsMargins(2, 0, 2, 0);
    StatusCounts = new QLabel(this);
    StatusCounts->setObjectName(QStringLiteral("StatusCounts"));
    StatusCounts->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusCounts->setContentsMargins(2, 0, 2, 0);
    placeStatusPanels(*this, 421, 912, 19);

    setTabOrder(ComboBox1, LabeledEdit1.edit);
    setTabOrder(LabeledEdit1.edit, LabeledEdit2.edit);
    setTabOrder(LabeledEdit2.edit, Button2);
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, BitBtn1);
    setTabOrder(BitBtn1, ListBox1);
    setTabOrder(ListBox1, Memo1);

    // Enter in the folder, mask or phrase field presses the default button.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, Button2, &QPushButton::click);
    connect(LabeledEdit1.edit, &QLineEdit::returnPressed, Button2, &QPushButton::click);
    connect(LabeledEdit2.edit, &QLineEdit::returnPressed, Button2, &QPushButton::click);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // A move of the current row, by key or by the mouse going down, shows
    // the lines; a click on the row already current shows them again.
    ListBox1->viewport()->installEventFilter(this);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (ListBox1->row(item) == RowAtPress)
            ListBox1Click();
    });

    connectDesktopActions();

    layOutForDensity(*this);
    // The window lays itself out to fit; its frame is only known once shown.
    platform::keepInWorkArea(this, false);
}

void TForm1::FormCreate()
{
    setWindowTitle(platform::applicationTitle());
    Lumvar->LabelPosition(Label1, ComboBox1, lpLeft, 3);
    Lumvar->C->BitBtnGlyph(BitBtn1, bkCancel);
    WorkList.clear();
    HistoryFileName = Lumvar->F->ProgramFileName(HistoryName);
    HistoryList.clear();
    Lumvar->SL->LoadFromFile(HistoryList, HistoryFileName);
    HistoryOnDisk = HistoryList;
    RecogniseUnicode = StoredRecogniseUnicode();
    // Seconds a dead share or hung FUSE daemon is waited for, per call.
    if (const int wait = Lumvar->RegistryProgReadI(QStringLiteral("WaitSeconds"), 10); wait > 0)
        UnsureCallLimit = std::chrono::seconds(wait);
    // With no history yet the mask lets every file through: an empty one
    // would find nothing, and a first search would seem to say the phrase
    // is nowhere.
    LabeledEdit1.edit->setText(HistoryList.isEmpty() ? QStringLiteral("*") : Lumvar->SL->StringsRead(HistoryList, 0));
    LabeledEdit2.edit->setText(Lumvar->SL->StringsRead(HistoryList, 1));
    ComboBox1Add();
    Memo1->clear();
    SearchState = StateIdle;
    ShowCounts();

    Lumvar->FormPositionCenter(this);
}

// Kept with the program's other values in the registry store: 1 (the
// default) recognises UTF-8 and UTF-16 beside Windows-1251, 0 reads every
// file as Windows-1251 alone.
bool TForm1::StoredRecogniseUnicode()
{
    return Lumvar->RegistryProgReadI(QStringLiteral("Unicode"), 1) != 0;
}

void TForm1::StoreRecogniseUnicode(bool on)
{
    Lumvar->RegistryProgWrite(QStringLiteral("Unicode"), on ? 1 : 0);
}

void TForm1::ComboBox1Add()
{
    EscapedFolder.clear();
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    for (int i = 3; i < HistoryList.size(); ++i)
        ComboBox1->addItem(HistoryList.at(i));
    const QString folder = Lumvar->SL->StringsRead(HistoryList, 2);
    ComboBox1->setEditText(folder.isEmpty() ? QString::fromUtf16(platform::RootFolder) : folder);
}

QString TForm1::ShownName(QStringView name)
{
    return escapeLineBreaks(platform::displayName(name));
}

bool TForm1::FitsHistoryFile(const QString &line)
{
    for (const QChar c : line) {
        unsigned char byte = 0;
        if (c.isNull() || c == u'\r' || c == u'\n' || !platform::ansi::fromUnicode(c.unicode(), byte))
            return false;
    }
    return true;
}

QString TForm1::ComboBox1Folder() const
{
    const QString text = ComboBox1->currentText();
    if (!EscapedFolder.isEmpty() && text == escapeLineBreaks(EscapedFolder))
        return EscapedFolder;
    return text;
}

void TForm1::ShowFolder(const QString &folder)
{
    const QString shown = escapeLineBreaks(folder);
    ComboBox1->setEditText(shown);
    EscapedFolder = shown == folder ? QString() : folder;
}

void TForm1::SaveHistory()
{
    // The file is 8-bit text, one entry a line: a line it cannot hold would
    // come back as another folder or as two lines. The mask, the phrase and
    // the last folder then stay as last written; such a folder is left out
    // of the list.
    TStringList lines;
    for (qsizetype i = 0; i < HistoryList.size(); ++i) {
        const QString &line = HistoryList.at(i);
        if (FitsHistoryFile(line))
            lines.append(line);
        else if (i < 3)
            lines.append(Lumvar->SL->StringsRead(HistoryOnDisk, int(i)));
    }
    if (Lumvar->SL->SaveToFile(lines, HistoryFileName))
        HistoryOnDisk = lines;
}

TStringList TForm1::ComboBox1Items() const
{
    TStringList items;
    for (int i = 0; i < ComboBox1->count(); ++i)
        items.append(ComboBox1->itemText(i));
    return items;
}

void TForm1::RecordSearch()
{
    Lumvar->SL->StringsWrite(HistoryList, 0, LabeledEdit1.edit->text());
    Lumvar->SL->StringsWrite(HistoryList, 1, LabeledEdit2.edit->text());
    // A folder with a line break in its name is searched but never listed:
    // the list and the file hold one folder a line.
    if (hasLineBreak(SearchDir)) {
        SaveHistory();
        return;
    }

    WorkList = ComboBox1Items();
    if (!WorkList.contains(SearchDir, Qt::CaseInsensitive))
        WorkList.append(SearchDir);
    std::stable_sort(WorkList.begin(), WorkList.end(),
                     [](const QString &a, const QString &b) { return platform::compareTextIgnoreCase(a, b) < 0; });

    while (HistoryList.size() > 3)
        HistoryList.removeLast();
    while (HistoryList.size() < 3)
        HistoryList.append(QString());
    HistoryList.append(WorkList);
    HistoryList[2] = SearchDir;
    SaveHistory();
    ComboBox1Add();
}

void TForm1::FormCloseQuery(bool &CanClose)
{
    SearchState = StateStopAsked;
    CanClose = true;
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // BitBtn1 is the window's cancel button: Escape that no control took
    // (an open drop-down list takes it to close itself) presses it.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (desktopEventFilter(watched, event))
        return true;
    // Enter in the history pop-up closes it and searches the field: what was
    // typed, or the entry picked with the arrow keys.
    if (FolderHistory && watched == FolderHistory->popup() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QModelIndex picked = FolderHistory->popup()->currentIndex();
            if (picked.isValid())
                ComboBox1->setEditText(picked.data(FolderHistory->completionRole()).toString());
            FolderHistory->popup()->hide();
            Button2->click();
            return true;
        }
    }
    // A click beside the open list closes it and still lands: the field
    // clicked takes the focus, not the folder field behind the list.
    if (FolderHistory && watched == FolderHistory->popup() && event->type() == QEvent::MouseButtonPress) {
        const auto *click = static_cast<QMouseEvent *>(event);
        QWidget *list = FolderHistory->popup();
        if (!list->rect().contains(list->mapFromGlobal(click->globalPosition().toPoint()))) {
            list->hide();
            QWidget *target = QApplication::widgetAt(click->globalPosition().toPoint());
            if (target && target->window() == this && target->focusPolicy() & Qt::ClickFocus)
                target->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    // Down in the folder field opens the list of entries that extend it;
    // with none, Down steps through the history as it always does.
    if (FolderHistory && (watched == ComboBox1 || watched == ComboBox1->lineEdit())
        && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && OfferFolderHistory(ComboBox1->lineEdit()->text()))
            return true;
    }
    if (ListBox1 && watched == ListBox1->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        RowAtPress = ListBox1->currentRow();
    return QWidget::eventFilter(watched, event);
}

bool TForm1::OfferFolderHistory(const QString &typed)
{
    FolderHistory->setCompletionPrefix(typed);
    if (FolderHistory->completionCount() == 0) {
        FolderHistory->popup()->hide();
        return false;
    }
    FolderHistory->complete();
    return true;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}
