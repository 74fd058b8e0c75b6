#include "app/unit1.h"

#include "platform/os/apptitle.h"
#include "platform/os/locale.h"
#include "platform/os/pathdelim.h"
#include "platform/widgets/application.h"
#include "platform/widgets/fixedrowdelegate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

const QString HistoryName = QStringLiteral("Список папок.ini");

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    // Labels size themselves to their text, as the toolkit's labels do.
    l->adjustSize();
    return l;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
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

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(472, 8, 433, 73);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new platform::FixedRowDelegate(14, ListBox1));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 80, 897, 337);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // A single status panel; the last panel runs to the bar's right edge.
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 421, 912, 19);
    StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->setContentsMargins(2, 0, 2, 0);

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
    // BitBtn1 is the window's cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, BitBtn1, &QPushButton::click);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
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
    LabeledEdit1.edit->setText(Lumvar->SL->StringsRead(HistoryList, 0));
    LabeledEdit2.edit->setText(Lumvar->SL->StringsRead(HistoryList, 1));
    ComboBox1Add();
    Memo1->clear();
    SearchState = StateIdle;

    Lumvar->FormPositionCenter(this);
}

void TForm1::ComboBox1Add()
{
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    for (int i = 3; i < HistoryList.size(); ++i)
        ComboBox1->addItem(HistoryList.at(i));
    const QString folder = Lumvar->SL->StringsRead(HistoryList, 2);
    ComboBox1->setEditText(folder.isEmpty() ? QString::fromUtf16(platform::RootFolder) : folder);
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
    Lumvar->SL->SaveToFile(HistoryList, HistoryFileName);
    ComboBox1Add();
}

void TForm1::FormCloseQuery(bool &CanClose)
{
    SearchState = StateStopAsked;
    CanClose = true;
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
