/*
 * Edits a single line under an edit mask. setEditMask() reads the mask into a list of positions,
 * each a literal or an input class with a required flag and a case fold, and builds the matching
 * Qt input mask from that list. text() and setText() convert between the value and Qt's display
 * text one position at a time; the value keeps or drops literals, shows blanks as spaces and is
 * trimmed at one end. Deleting inside a run of text positions closes the run up to the left
 * instead of leaving blanks, both from the keyboard and from the context menu. A mask that has
 * only case markers is applied through a folding validator, and a password character is drawn
 * through a proxy style.
 */
#include "platform/widgets/maskedit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QValidator>

namespace platform {

namespace {

// Unescaped, "/" and ":" stand for the date and time separators, as in every
// edit mask; the program writes its dates "dd.mm.yyyy" and its times "hh:nn:ss".
constexpr QChar DateSeparator = u'.';
constexpr QChar TimeSeparator = u':';

// Case folding for a mask that has no positions, so no Qt mask to carry it.
class CaseFold : public QValidator
{
public:
    CaseFold(bool upper, QObject *parent)
        : QValidator(parent)
        , upper_(upper)
    {
    }

    // Every input is Acceptable: the text is folded in place, and the cursor is clamped because
    // folding can change the string's length.
    State validate(QString &input, int &pos) const override
    {
        input = upper_ ? input.toUpper() : input.toLower();
        pos = qMin(pos, int(input.size()));
        return Acceptable;
    }

private:
    bool upper_;
};

// The echo mode's password character is a style hint; answering it here makes
// the field show exactly the character asked for, and never the last typed one.
class PasswordStyle : public QProxyStyle
{
public:
    explicit PasswordStyle(QChar c)
        : c_(c)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return c_.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar c_;
};

} // namespace

MaskEdit::MaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

// The value is read under the old mask first, so that setText() at the end can place it again
// under the new one. Every setting then returns to its default before the mask is read.
void MaskEdit::setEditMask(const QString &mask)
{
    const QString value = text();
    mask_ = mask;
    positions_.clear();
    keepLiterals_ = true;
    rightAligned_ = false;
    blank_ = u'_';
    Case fold = Case::None;

    // Each input position takes the case fold in force at its place in the mask.
    auto add = [&](Kind kind, bool required) {
        Position p;
        p.kind = kind;
        p.required = required;
        p.fold = fold;
        positions_.append(p);
    };
    auto literal = [&](QChar c) {
        Position p;
        p.ch = c;
        positions_.append(p);
    };

    qsizetype i = 0;
    for (; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // The first unescaped ';' ends the positions; what follows are the keep and blank fields.
        if (c == u';')
            break;
        switch (c.unicode()) {
        case u'\\':
            // A trailing backslash with nothing after it adds nothing.
            if (i + 1 < mask.size())
                literal(mask[++i]);
            break;
        case u'>':
            fold = Case::Upper;
            break;
        case u'<':
            // "<>" turns folding off; a lone '<' folds to lower case.
            if (i + 1 < mask.size() && mask[i + 1] == u'>') {
                fold = Case::None;
                ++i;
            } else {
                fold = Case::Lower;
            }
            break;
        case u'!':
            rightAligned_ = true;
            break;
        case u'0':
            add(Kind::Digit, true);
            break;
        case u'9':
            add(Kind::Digit, false);
            break;
        case u'#':
            add(Kind::DigitOrSign, false);
            break;
        // Upper-case class letters, like '0', require a character; lower-case ones, '9' and '#'
        // allow a blank.
        case u'L':
        case u'l':
            add(Kind::Letter, c == u'L');
            break;
        case u'A':
        case u'a':
            add(Kind::LetterOrDigit, c == u'A');
            break;
        case u'C':
        case u'c':
            add(Kind::Any, c == u'C');
            break;
        case u'/':
            literal(DateSeparator);
            break;
        case u':':
            literal(TimeSeparator);
            break;
        default:
            literal(c);
        }
    }
    // ";keep;blank": the blank may itself be ';', so the fields are taken by place.
    if (i < mask.size()) {
        // E.g. ";0;*" gives rest "0;*": literals are dropped, sep is 1 and the blank is '*'.
        // ";1;;" gives a blank of ';'.
        const QString rest = mask.mid(i + 1);
        // An empty keep field leaves literals kept; only '0' drops them.
        if (!rest.isEmpty() && rest[0] != u';')
            keepLiterals_ = rest[0] != u'0';
        const qsizetype sep = rest.indexOf(u';');
        if (sep >= 0 && sep + 1 < rest.size())
            blank_ = rest[sep + 1];
    }
    // Only a mask with no positions at all, such as ">" alone, folds the whole text; otherwise the
    // folds travel with the positions.
    wholeFold_ = positions_.isEmpty() ? fold : Case::None;

    // Qt's letters differ from this mask's: in Qt '9' is the required digit and '0' the optional
    // one, and '!' ends folding.
    QString qt;
    Case current = Case::None;
    for (const Position &p : std::as_const(positions_)) {
        if (p.kind == Kind::Literal) {
            qt += u'\\';
            qt += p.ch;
            continue;
        }
        // A case marker is written only where the fold changes, starting from none.
        if (p.fold != current) {
            current = p.fold;
            qt += current == Case::Upper ? u'>' : current == Case::Lower ? u'<' : u'!';
        }
        switch (p.kind) {
        case Kind::Digit:
            qt += p.required ? u'9' : u'0';
            break;
        case Kind::DigitOrSign:
            qt += u'#';
            break;
        case Kind::Letter:
            qt += p.required ? u'A' : u'a';
            break;
        case Kind::LetterOrDigit:
            qt += p.required ? u'N' : u'n';
            break;
        case Kind::Any:
            qt += p.required ? u'X' : u'x';
            break;
        case Kind::Literal:
            break;
        }
    }
    // An empty Qt mask removes the input mask, so no blank field is added.
    if (!qt.isEmpty()) {
        qt += u';';
        qt += blank_;
    }

    {
        // Signals stay blocked while the mask and validator change; setText() below then emits
        // once with the refilled text.
        const QSignalBlocker block(this);
        QLineEdit::setInputMask(qt);
        // The old folding validator belongs to this widget and is replaced, or none is set when
        // the positions carry the folds.
        delete foldValidator_;
        foldValidator_ = wholeFold_ == Case::None ? nullptr : new CaseFold(wholeFold_ == Case::Upper, this);
        setValidator(foldValidator_);
    }
    setText(value);
}

bool MaskEdit::accepts(const Position &p, QChar c) const
{
    // The same classes Qt's mask checks typed characters against.
    switch (p.kind) {
    case Kind::Digit:
        return c.isNumber();
    case Kind::DigitOrSign:
        return c.isNumber() || c == u'+' || c == u'-';
    case Kind::Letter:
        return c.isLetter();
    case Kind::LetterOrDigit:
        return c.isLetterOrNumber();
    case Kind::Any:
        return c.isPrint();
    // A literal accepts nothing.
    case Kind::Literal:
        break;
    }
    return false;
}

QChar MaskEdit::folded(const Position &p, QChar c) const
{
    switch (p.fold) {
    case Case::Upper:
        return c.toUpper();
    case Case::Lower:
        return c.toLower();
    case Case::None:
        break;
    }
    return c;
}

// chars[j] goes to positions_[targets[j]], and extra characters on either side are dropped. Spaces
// and blanks leave their position empty, and a character the position rejects is skipped rather
// than moved on.
void MaskEdit::fill(const QString &chars, const QList<int> &targets)
{
    {
        const QSignalBlocker block(this);
        QLineEdit::clear();
        // One position at a time: handing Qt the whole string would let a
        // blank in a required position slide on to a later optional one.
        const qsizetype n = qMin(chars.size(), targets.size());
        for (qsizetype j = 0; j < n; ++j) {
            const Position &p = positions_[targets[j]];
            const QChar c = chars[j];
            if (p.kind == Kind::Literal || c == u' ' || c == blank_ || !accepts(p, c))
                continue;
            setCursorPosition(targets[j]);
            QLineEdit::insert(QString(folded(p, c)));
        }
        // The cursor returns to the start after filling.
        setCursorPosition(0);
    }
    // The inserts ran with signals blocked, so one textChanged carries the final text.
    Q_EMIT textChanged(QLineEdit::text());
}

// Literals are added only when kept, and blanks become spaces. Blanks at one end are then trimmed:
// leading ones when right-aligned, trailing ones otherwise. A kept literal counts as non-blank and
// stops the trim. E.g. mask "99-99;1;_" showing "1_-__" gives "1 -  ", trimmed to "1 -".
QString MaskEdit::text() const
{
    if (positions_.isEmpty())
        return QLineEdit::text();
    const QString shown = editText();
    QString out;
    QList<bool> blank;
    for (qsizetype i = 0; i < positions_.size(); ++i) {
        const Position &p = positions_[i];
        if (p.kind == Kind::Literal) {
            if (keepLiterals_) {
                out += p.ch;
                blank.append(false);
            }
            continue;
        }
        // A position past the display text counts as blank.
        const QChar c = (i < shown.size() ? shown[i] : blank_);
        blank.append(c == blank_);
        out += c == blank_ ? QChar(u' ') : c;
    }
    qsizetype k = 0;
    if (rightAligned_) {
        while (k < blank.size() && blank[k])
            ++k;
        out.remove(0, k);
    } else {
        while (k < blank.size() && blank[blank.size() - 1 - k])
            ++k;
        out.chop(k);
    }
    return out;
}

void MaskEdit::setText(const QString &value)
{
    if (positions_.isEmpty()) {
        // QLineEdit::setText() does not run the validator, so a whole-text fold is applied here.
        QLineEdit::setText(wholeFold_ == Case::Upper   ? value.toUpper()
                           : wholeFold_ == Case::Lower ? value.toLower()
                                                       : value);
        return;
    }
    QList<int> targets;
    // When literals are kept the value carries them in their places, so every position is a
    // target; otherwise only input positions are.
    for (qsizetype i = 0; i < positions_.size(); ++i)
        if (keepLiterals_ || positions_[i].kind != Kind::Literal)
            targets.append(int(i));
    QString v = value;
    // E.g. mask "!999" with value "12": v becomes " 12", fill() skips the space and puts 1 and 2
    // at positions 1 and 2, and text() reads "_12" and strips it back to "12".
    if (rightAligned_ && v.size() < targets.size())
        v.prepend(QString(targets.size() - v.size(), u' '));
    fill(v, targets);
}

// Gives the display form: one character per position, with blanks in empty input positions and
// literals in place.
QString MaskEdit::editText() const
{
    if (positions_.isEmpty())
        return QLineEdit::text();
    if (echoMode() == Normal)
        return displayText();
    // Under a password the shown text is all password characters; only the
    // normal echo gives the positions with their blanks.
    auto *self = const_cast<MaskEdit *>(this);
    // Signals are blocked while the echo mode is switched and restored.
    const QSignalBlocker block(self);
    const EchoMode mode = echoMode();
    self->setEchoMode(Normal);
    const QString shown = displayText();
    self->setEchoMode(mode);
    return shown;
}

// Takes the display form: its characters match positions one to one, literals included, and fill()
// skips the literals.
void MaskEdit::setEditText(const QString &shown)
{
    if (positions_.isEmpty()) {
        setText(shown);
        return;
    }
    QList<int> targets;
    for (qsizetype i = 0; i < positions_.size(); ++i)
        targets.append(int(i));
    fill(shown, targets);
}

void MaskEdit::setPasswordChar(QChar c)
{
    passwordChar_ = c;
    // A null character returns echo to normal; the proxy style stays set.
    if (c.isNull()) {
        setEchoMode(Normal);
        return;
    }
    auto *style = new PasswordStyle(c);
    // The style is parented to the widget and so deleted with it. The old style is deleted only
    // after the new one is set, so the widget never holds a deleted style.
    style->setParent(this);
    setStyle(style);
    delete passwordStyle_;
    passwordStyle_ = style;
    setEchoMode(Password);
}

// Returns where the run of text positions (letter, letter-or-digit, any) holding [from, to) ends
// on the right. It returns -1 when the range is empty or out of bounds, or holds any other
// position. E.g. for "LLL-LL", (0, 1) gives 3 and (2, 4) gives -1 because of the literal at 3.
int MaskEdit::textRunEnd(int from, int to) const
{
    // Right-aligned values fill from the end: closing up leftwards would
    // move them off their places.
    if (rightAligned_ || from < 0 || from >= to || to > positions_.size())
        return -1;
    auto isText = [this](qsizetype i) {
        const Kind k = positions_[i].kind;
        return k == Kind::Letter || k == Kind::LetterOrDigit || k == Kind::Any;
    };
    for (int i = from; i < to; ++i)
        if (!isText(i))
            return -1;
    int end = to;
    while (end < positions_.size() && isText(end))
        ++end;
    return end;
}

// Removes [from, to) and shifts the rest of its run left, leaving blanks at the run's end. E.g.
// "LLLL" showing "abcd", closeUp(1, 2): "cd" replaces positions 1 to 4, giving "acd_". Blanks
// inside the rest are squeezed out too. It returns false, changing nothing, wherever textRunEnd()
// refuses.
bool MaskEdit::closeUp(int from, int to)
{
    const int end = textRunEnd(from, to);
    if (end < 0)
        return false;
    QString rest = editText().mid(to, end - to);
    rest.remove(blank_);
    // One edit of Qt's own, so that undo takes it back in one step; the
    // characters inserted are folded for the positions they land in.
    setSelection(from, end - from);
    if (rest.isEmpty())
        QLineEdit::del();
    else
        QLineEdit::insert(rest);
    setCursorPosition(from);
    return true;
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    // With no positions, or when read-only, Qt handles every key unchanged.
    if (positions_.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int cursor = cursorPosition();
    const bool selected = hasSelectedText();
    const int selFrom = selected ? selectionStart() : cursor;
    const int selTo = selected ? selectionEnd() : cursor;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Marks the event handled; returning it skips Qt's default handling.
    auto done = [event] {
        event->accept();
        return;
    };

    // Any deletion below that closeUp() refuses falls through to Qt, which blanks the positions
    // instead.
    if (event->matches(QKeySequence::Cut)) {
        if (selected && textRunEnd(selFrom, selTo) >= 0) {
            // The copy is made before closing up, while the selection still holds the text.
            copy();
            closeUp(selFrom, selTo);
            return done();
        }
    } else if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (selected ? closeUp(selFrom, selTo) : closeUp(cursor, cursor + 1))
            return done();
    } else if (event->key() == Qt::Key_Backspace && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        if (selected ? closeUp(selFrom, selTo) : closeUp(cursor - 1, cursor))
            return done();
    } else if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
        if (selected) {
            if (closeUp(selFrom, selTo))
                return done();
        } else {
            // A word here is a stretch without blanks or spaces, with the
            // blanks before it (going back) or after it (going on).
            const QString shown = editText();
            auto space = [&](int i) { return shown[i] == blank_ || shown[i].isSpace(); };
            int a = cursor, b = cursor;
            // E.g. display "ab_cd" with the cursor at 5: Ctrl+Backspace moves a back to 3, just
            // after the blank, and closes up "cd".
            if (event->matches(QKeySequence::DeleteStartOfWord)) {
                while (a > 0 && space(a - 1))
                    --a;
                while (a > 0 && !space(a - 1))
                    --a;
            } else {
                while (b < shown.size() && !space(b))
                    ++b;
                while (b < shown.size() && space(b))
                    ++b;
            }
            if (a < b && closeUp(a, b))
                return done();
        }
    } else if (selected && selTo - selFrom > 1 && !event->text().isEmpty() && event->text().at(0).isPrint()
               && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
               && textRunEnd(selFrom, selTo) >= 0) {
        // Typing over a selection: the first selected position takes the
        // character, the rest of the selection closes up.
        closeUp(selFrom + 1, selTo);
        // Qt's handler then types over the position at the cursor.
        setCursorPosition(selFrom);
    }
    // Qt also handles every key not taken above.
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's Cut and Delete blank the selection as Qt's masks do; such a
    // deletion inside a text run is taken back and made a closing up.
    const bool selected = hasSelectedText();
    const int from = selected ? selectionStart() : -1;
    const int to = selected ? selectionEnd() : -1;
    // The text before the menu is compared with the text after it to find what the chosen action
    // did.
    const QString before = editText();
    QPointer<QMenu> menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->exec(event->globalPos());
    const QString after = editText();
    // Only a change that blanks exactly the selected positions counts as Cut or Delete. Any other
    // change, or a selection outside a text run, is left as it is.
    if (!selected || after == before || textRunEnd(from, to) < 0 || isReadOnly())
        return;
    QString blanked = before;
    for (int i = from; i < to; ++i)
        blanked[i] = blank_;
    if (after != blanked)
        return;
    // Closing up happens only if undo gives back exactly the text from before the menu.
    undo();
    if (editText() == before)
        closeUp(from, to);
}

// The text is valid when every required position holds a character; optional positions and
// literals are not checked. With no positions, any text is valid.
bool MaskEdit::isValidText() const
{
    if (positions_.isEmpty())
        return true;
    const QString shown = editText();
    for (qsizetype i = 0; i < positions_.size(); ++i)
        if (positions_[i].required && (i < shown.size() ? shown[i] : blank_) == blank_)
            return false;
    return true;
}

} // namespace platform
