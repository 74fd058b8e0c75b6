#include "lumvar/dialogs/tauthorbiography.h"

TNewForm *NewForm = nullptr;
TAuthorBiography *AuthorBiography = nullptr;

TNewForm::TNewForm(QWidget *parent)
    : QWidget(parent)
{
}

TAuthorBiography::TAuthorBiography(QWidget *parent)
    : TFormN(parent)
{
}
