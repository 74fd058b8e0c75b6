#pragma once

#include <QLineEdit>
#include <QList>

namespace platform {

// A line edit driven by an edit mask. `text()` is the value, `editText()`
// what the field shows, literals and blanks included.
//
// Mask language, and how each part is done:
//
// | mask       | effect                                  | done by                                 |
// |------------|-----------------------------------------|-----------------------------------------|
// | `0`        | digit, required                         | Qt mask `9`                             |
// | `9`        | digit, optional                         | Qt mask `0`                             |
// | `#`        | digit or sign (+/-), optional           | Qt mask `#`                             |
// | `L` / `l`  | letter, required / optional             | Qt mask `A` / `a`                       |
// | `A` / `a`  | letter or digit, required / optional    | Qt mask `N` / `n`                       |
// | `C` / `c`  | any character, required / optional      | Qt mask `X` / `x`                       |
// | `>` / `<`  | upper / lower-case what follows         | Qt `>` / `<`; with no positions in the  |
// |            |                                         | mask, a validator folds the whole text  |
// | `<>`       | stop case folding                       | Qt `!`                                  |
// | `\x`       | `x` is a literal                        | Qt `\x`                                 |
// | `/` / `:`  | date / time separator, shown "." / ":"  | own: literal "." / ":"                  |
// | other      | literal                                 | Qt `\x` (escaped, so never a Qt code)   |
// | `!`        | value right-aligned: set text fills the | own: setText() pads on the left,        |
// |            | last positions, text() drops leading    | text() trims leading blanks             |
// |            | blanks instead of trailing ones         |                                         |
// | `;1`/`;0`  | literals kept in / dropped from text()  | own: text() and setText() (default `1`) |
// | `;_`       | character shown for a blank position    | Qt `;_` (default `_`)                   |
//
// Typing and pasting are Qt's: a character is put in the next position that
// takes it, characters of the wrong kind are rejected and what does not fit
// is dropped. Deleting (keys, cut, the context menu) in a run of adjacent
// letter or any-character positions closes up the run as a text field does,
// each character moving left refolded for its new position; digit positions
// (dates, times, angles) keep their places and are blanked. setText() is positional instead, so that text() read back
// and set again gives the same field: with `;1` each character of the value stands for one position (the value's own
// literal characters are skipped, whatever they are), with `;0` for one editing position; a space or a character of the
// wrong kind leaves its position blank.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString editText READ editText WRITE setEditText)
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit MaskEdit(QWidget *parent = nullptr);

    // Keeps the value where it still fits the new mask.
    void setEditMask(const QString &mask);
    QString editMask() const { return mask_; }

    // The value: blanks as spaces, literals as `;1`/`;0` say, trailing (with
    // `!` leading) blanks dropped. Without a mask, the plain text.
    QString text() const;
    void setText(const QString &value);

    // What the field shows: one character per position, blanks as the blank
    // character. Setting it is positional over all positions.
    QString editText() const;
    void setEditText(const QString &shown);

    // A null character shows the text itself.
    void setPasswordChar(QChar c);
    QChar passwordChar() const { return passwordChar_; }

    // Every required position is filled.
    bool isValidText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case { None, Upper, Lower };
    struct Position
    {
        Kind kind = Kind::Literal;
        bool required = false;
        QChar ch; // the literal
        Case fold = Case::None;
    };

    bool accepts(const Position &p, QChar c) const;
    QChar folded(const Position &p, QChar c) const;
    // Puts the characters of `chars` into the positions `targets` names, in
    // order; every other editing position becomes blank.
    void fill(const QString &chars, const QList<int> &targets);
    // The end of the run of text positions holding [from, to); -1 when the
    // range is not inside one.
    int textRunEnd(int from, int to) const;
    // Deletes positions [from, to) of a text run as one edit, moving the rest
    // of the run left; false, and nothing done, outside a text run.
    bool closeUp(int from, int to);

    QString mask_;
    QList<Position> positions_;
    bool keepLiterals_ = true;
    bool rightAligned_ = false;
    QChar blank_ = u'_';
    Case wholeFold_ = Case::None; // for a mask without positions
    QChar passwordChar_;
    QValidator *foldValidator_ = nullptr;
    QStyle *passwordStyle_ = nullptr;
};

} // namespace platform
