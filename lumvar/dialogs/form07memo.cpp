#include "lumvar/dialogs/form07memo.h"

#include "lumvar/dialogs/appforms.h"
#include "lumvar/dialogs/formlayout.h"
#include "platform/os/codepage.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <limits>
#include <optional>

// Object names, for handlers and tests: "Form07Memo", "MenuBar", "Memo",
// "StatusBar" with its one panel "StatusBarPanel"; the file dialogs are
// "OpenDialog" and "SaveDialog". Menu actions are known by their captions.

namespace {

const QString DefaultCaption = QStringLiteral("Блокнот");
const QString MessageCaption = QStringLiteral("+блокнот");
const QString WidthName = QStringLiteral("Width");
const QString HeightName = QStringLiteral("Height");
const QString SizeName = QStringLiteral("Size");
const QString ScrollBarsName = QStringLiteral("ScrollBars");
const QString Wrapped = QStringLiteral("Vertical");
const QString Unwrapped = QStringLiteral("Both");
constexpr int DefaultWidth = 600;
constexpr int DefaultHeight = 400;
constexpr int DefaultSize = 8;

const QString OpenFilter = QStringLiteral("Текстовые документы (*.txt);;Все файлы (*.*)");
const QString SaveFilter = QStringLiteral("Текстовые документы (*.txt)");
const QString OtherSize = QStringLiteral("Другой...");
const QStringList SizeCaptions = {QStringLiteral("8 пт"),
                                  QStringLiteral("10 пт"),
                                  QStringLiteral("12 пт"),
                                  QStringLiteral("14 пт"),
                                  QStringLiteral("18 пт"),
                                  QStringLiteral("20 пт"),
                                  OtherSize};

memo::FileDialog &fileDialogSeam()
{
    static memo::FileDialog seam;
    return seam;
}

QString askFile(QWidget *parent, const memo::FileQuestion &question)
{
    if (const memo::FileDialog &seam = fileDialogSeam())
        return seam(parent, question);
    QFileDialog dialog(parent, QString(), question.directory, question.filter);
    dialog.setObjectName(question.save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The program's own key, as the registry's program operations name it, with
// the notepad's sub-key.
QString notepadKey()
{
    return lumvar::programKey() + QStringLiteral("\\NotePad");
}

// The memo's lines as the caller and the file get them: every line break is
// one, and a final empty line is only the end of the line before it.
TStringList memoLines(const QPlainTextEdit *memo)
{
    TStringList sl;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        sl << b.text().split(QChar::LineSeparator);
    if (!sl.isEmpty() && sl.constLast().isEmpty())
        sl.removeLast();
    return sl;
}

// The characters of the lines that the 8-bit page has no byte for, each
// once, in the order they first occur; at most `limit` of them.
QStringList missingFromPage(platform::codepage::CodePage page, const TStringList &sl, qsizetype limit)
{
    QStringList missing;
    for (const QString &line : sl) {
        for (qsizetype i = 0; i < line.size() && missing.size() < limit; ++i) {
            unsigned char byte = 0;
            // A character beyond the 16-bit range is a pair of units and never in the code page.
            const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate();
            if (!pair && platform::codepage::fromUnicode(page, line.at(i).unicode(), byte))
                continue;
            const QString c = line.mid(i, pair ? 2 : 1);
            if (!missing.contains(c))
                missing << c;
            if (pair)
                ++i;
        }
        if (missing.size() >= limit)
            break;
    }
    return missing;
}

class MemoForm : public TFormN
{
public:
    MemoForm()
    {
        setObjectName(QStringLiteral("Form07Memo"));
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *bar = new QMenuBar(this);
        bar->setObjectName(QStringLiteral("MenuBar"));
        // A desktop's global menu would take the notepad's menu out of its window.
        bar->setNativeMenuBar(false);
        layout->setMenuBar(bar);

        m_memo = new QPlainTextEdit(this);
        m_memo->setObjectName(QStringLiteral("Memo"));
        layout->addWidget(m_memo, 1);

        auto *status = new QStatusBar(this);
        status->setObjectName(QStringLiteral("StatusBar"));
        m_panel = new QLabel(status);
        m_panel->setObjectName(QStringLiteral("StatusBarPanel"));
        m_panel->setTextFormat(Qt::PlainText);
        status->addWidget(m_panel, 1);
        layout->addWidget(status);

        QMenu *file = bar->addMenu(QStringLiteral("Файл"));
        connect(file->addAction(QStringLiteral("Создать")), &QAction::triggered, this, [this] { newText(); });
        connect(file->addAction(QStringLiteral("Открыть...")), &QAction::triggered, this, [this] { open(); });
        connect(file->addAction(QStringLiteral("Сохранить")), &QAction::triggered, this, [this] { save(); });
        connect(file->addAction(QStringLiteral("Сохранить как...")), &QAction::triggered, this, [this] { saveAs(); });
        file->addSeparator();
        connect(file->addAction(QStringLiteral("Выход")), &QAction::triggered, this, [this] { close(); });

        QMenu *format = bar->addMenu(QStringLiteral("Формат"));
        QMenu *sizes = format->addMenu(QStringLiteral("Размер"));
        for (const QString &caption : SizeCaptions)
            connect(sizes->addAction(caption), &QAction::triggered, this, [this, caption] { chooseSize(caption); });
        m_wrap = format->addAction(QStringLiteral("Перенос по словам"));
        m_wrap->setCheckable(true);
        connect(m_wrap, &QAction::triggered, this, [this](bool checked) { wrapToggled(checked); });

        QMenu *help = bar->addMenu(QStringLiteral("Справка"));
        connect(help->addAction(QStringLiteral("О программе...")), &QAction::triggered, this, [this] {
            Lumvar->Form23ProgramInfo(
                DefaultCaption, QStringLiteral("Это подпрограмма, входящая в компект основных программ"),
                QStringLiteral("2.1"), QStringLiteral("14.07.2015"), QStringLiteral("21.04.2024"), TNotifyEvent());
        });

        const QString key = notepadKey();
        resize(lumvar::registryReadI(key, WidthName, DefaultWidth),
               lumvar::registryReadI(key, HeightName, DefaultHeight));
        const int size = lumvar::registryReadI(key, SizeName, DefaultSize);
        setFontSize(size > 0 ? size : DefaultSize);
        const bool wrap = lumvar::registryReadS(key, ScrollBarsName, Wrapped) == Wrapped;
        m_wrap->setChecked(wrap);
        applyWrap(wrap);
    }

    void setLines(const TStringList &sl)
    {
        m_memo->setPlainText(sl.join(u'\n'));
        m_memo->document()->setModified(false);
    }
    TStringList lines() const { return memoLines(m_memo); }
    // The title the caller gave; the window's names the text's 8-bit page
    // beside it when that is not the program's own.
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        showCaption();
    }
    void setFileName(const QString &name) { m_panel->setText(name); }
    QString fileName() const { return m_panel->text(); }

    // Reads a file into the memo; a file that is there but cannot be read
    // changes nothing, since saving the empty text would overwrite it.
    bool load(const QString &name)
    {
        TStringList sl;
        NStringList::TTextFormat format;
        if (!Lumvar->SL->LoadTextFile(sl, name, format) && QFileInfo(name).isFile()) {
            Lumvar->Form01MessageError(MessageCaption, QStringLiteral("Не удалось открыть файл \"%1\"!").arg(name),
                                       QString());
            return false;
        }
        setLines(sl);
        setFileName(name);
        setFormat(format);
        return true;
    }
    // The encoding and line breaks the text is saved in: a text read from a
    // file keeps the file's.
    void setFormat(const NStringList::TTextFormat &format)
    {
        m_format = format;
        showCaption();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        const QString key = notepadKey();
        lumvar::registryWrite(key, WidthName, width());
        lumvar::registryWrite(key, HeightName, height());
        // A modal notepad hands its text to the caller, so closing it loses
        // nothing. A closed non-modal one can never be shown again.
        if (!isModal() && !mayDropText()) {
            event->ignore();
            return;
        }
        TFormN::closeEvent(event);
    }

private:
    // Whether the memo's text may be replaced or dropped: nothing was typed
    // since it was loaded or saved, or the user said "Нет" to saving it, or
    // said "Да" and it was saved. A question closed unanswered, or a save
    // that was cancelled or failed, keeps the text where it is.
    bool mayDropText()
    {
        if (!m_memo->document()->isModified())
            return true;
        switch (Lumvar->Form01MessageConf(MessageCaption, QStringLiteral("Сохранить изменения?"), QString())) {
        case 1:
            return save();
        case 2:
            return true;
        default:
            return false;
        }
    }

    void newText()
    {
        if (!mayDropText())
            return;
        m_memo->clear();
        m_memo->document()->setModified(false);
        setFileName(QString());
        setFormat(NStringList::TTextFormat());
    }

    QString startFolder() const
    {
        const QString name = fileName();
        return name.isEmpty() ? QString() : QFileInfo(name).absolutePath();
    }

    void open()
    {
        if (!mayDropText())
            return;
        const QString name = askFile(this, {false, OpenFilter, startFolder()});
        if (!name.isEmpty())
            load(name);
    }

    // An 8-bit page would write "?" for the characters it lacks while the
    // window still shows them; the user picks UTF-8 instead, or no save.
    // Null for no save.
    std::optional<NStringList::TTextFormat> formatFor(const TStringList &sl) const
    {
        if (m_format.kind != NStringList::TTextFormat::Ansi)
            return m_format;
        constexpr qsizetype Shown = 5;
        const QStringList missing = missingFromPage(m_format.page, sl, Shown + 1);
        if (missing.isEmpty())
            return m_format;
        QString list = QStringList(missing.mid(0, Shown)).join(u' ');
        if (missing.size() > Shown)
            list += QStringLiteral(" …");
        const quint8 answer =
            Lumvar->Form01Message(MessageCaption,
                                  QStringLiteral("В кодировке %1 нет символов: %2\nСохранить файл в UTF-8?")
                                      .arg(platform::codepage::name(m_format.page), list),
                                  QStringLiteral("В UTF-8"), QStringLiteral("Отмена"), QString(), mtWarning, QString());
        if (answer != 1)
            return std::nullopt;
        // The file's line breaks (a Windows-1251 text's are the library's);
        // the text's multi-byte characters tell the reader it is UTF-8, no
        // mark needed.
        NStringList::TTextFormat utf8 = m_format;
        utf8.kind = NStringList::TTextFormat::Utf8;
        utf8.mark = false;
        return utf8;
    }

    // The typed text exists nowhere else, so a save that fails is reported.
    bool saveTo(const QString &name)
    {
        const TStringList sl = lines();
        const std::optional<NStringList::TTextFormat> format = formatFor(sl);
        if (!format)
            return false;
        if (!Lumvar->SL->SaveTextFile(sl, name, *format)) {
            Lumvar->Form01MessageError(MessageCaption, QStringLiteral("Не удалось сохранить файл \"%1\"!").arg(name),
                                       QString());
            return false;
        }
        setFormat(*format);
        m_memo->document()->setModified(false);
        return true;
    }

    bool save()
    {
        const QString name = fileName();
        return name.isEmpty() ? saveAs() : saveTo(name);
    }

    bool saveAs()
    {
        const QString chosen = askFile(this, {true, SaveFilter, startFolder()});
        if (chosen.isEmpty())
            return false;
        const QString name = Lumvar->F->SaveDialog(chosen, QStringLiteral("txt"));
        if (!saveTo(name))
            return false;
        setFileName(name);
        return true;
    }

    void setFontSize(int size)
    {
        QFont font = m_memo->font();
        font.setPointSize(size);
        m_memo->setFont(font);
    }

    void chooseSize(const QString &caption)
    {
        const qsizetype blank = caption.indexOf(u' ');
        const qint64 size =
            blank >= 0 ? Lumvar->N->StrToInt(caption.left(blank))
                       : Lumvar->Form02InputNumber(DefaultCaption, QStringLiteral("Пожалуйста, введите размер шрифта:"),
                                                   m_memo->font().pointSize());
        // An answer beyond the font's integer would come out as some other size.
        if (size <= 0 || size > std::numeric_limits<int>::max())
            return;
        setFontSize(int(size));
        lumvar::registryWrite(notepadKey(), SizeName, int(size));
    }

    void applyWrap(bool wrap)
    {
        m_memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    }

    void wrapToggled(bool checked)
    {
        applyWrap(checked);
        lumvar::registryWrite(notepadKey(), ScrollBarsName, checked ? Wrapped : Unwrapped);
    }

    void showCaption()
    {
        const bool otherPage = m_format.kind == NStringList::TTextFormat::Ansi
                               && m_format.page != platform::codepage::CodePage::Windows1251;
        setWindowTitle(otherPage ? m_caption + QStringLiteral(" — ") + platform::codepage::name(m_format.page)
                                 : m_caption);
    }

    QString m_caption;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_panel = nullptr;
    QAction *m_wrap = nullptr;
    NStringList::TTextFormat m_format;
};

MemoForm *showMemo(const QString &Caption, TStringList &sl, const QString &FileName, bool Modal,
                   const NStringList::TTextFormat &format)
{
    auto *form = new MemoForm;
    lumvar::keepApplicationForm(form);
    form->setCaption(Lumvar->Form0Caption(Caption.isEmpty() ? DefaultCaption : Caption));
    form->setFileName(FileName);
    form->setLines(sl);
    form->setFormat(format);
    if (Modal) {
        form->showModal();
    } else {
        form->setModal(false);
        Lumvar->FormPositionCenter(form);
        form->show();
    }
    sl = form->lines();
    return form;
}

} // namespace

namespace memo {

void setFileDialog(FileDialog dialog)
{
    fileDialogSeam() = std::move(dialog);
}

} // namespace memo

void TLumvar::Form07Memo(const QString &Caption, TStringList &sl, const QString &FileName, bool Modal) const
{
    showMemo(Caption, sl, FileName, Modal, NStringList::TTextFormat());
}

void TLumvar::Form07Memo(const QString &FileName) const
{
    TStringList sl;
    NStringList::TTextFormat format;
    // A missing file is a new text under that name; one that cannot be read
    // is shown without its name, so that saving cannot overwrite it.
    if (!SL->LoadTextFile(sl, FileName, format) && QFileInfo(FileName).isFile()) {
        Form01MessageError(MessageCaption, QStringLiteral("Не удалось открыть файл \"%1\"!").arg(FileName), QString());
        showMemo(QString(), sl, QString(), false, NStringList::TTextFormat());
        return;
    }
    showMemo(QString(), sl, FileName, false, format);
}
