#include "lumvar/core/lumvar.h"
#include "lumvar/dialogs/authorphoto.h"
#include "lumvar/dialogs/tauthorbiography.h"
#include "lumvar/dialogs/tformn.h"

#include <QLabel>

// Object names, for tests: "Form24AuthorFoto", "Image".

void TLumvar::Form24AuthorFoto() const
{
    // The photos live on the library's picture form; without it there is nothing to show.
    if (!NewForm)
        return;
    TFormN form;
    form.setObjectName(QStringLiteral("Form24AuthorFoto"));
    form.setWindowTitle(QStringLiteral("Мое фото!"));
    const QLabel *image = authorphoto::image(form, false);
    form.setClientSize(image->width(), image->height());
    form.showModal();
}
