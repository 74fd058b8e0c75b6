#pragma once

// The author's photos on NewForm and the image that shows them in the photo
// window and the author window.

#include "lumvar/dialogs/tformn.h"

#include <QPixmap>
#include <QString>

class QLabel;

namespace authorphoto {

// The photo a window shows first.
constexpr int First = 6;

inline const QString Hint = QStringLiteral("Щелкните по картинке для смены фото");

// The picture of "ImageFIO<k>" on NewForm, drawn when first asked for; null
// when there is no such image.
QPixmap photo(int k);

// The number of the last photo: from First on, as long as the next one exists.
int count();

// An image "Image" at (0, 0) on `form` with the first photo and the hint; a
// click shows the next photo, after the last the first, and keeps its number
// in form.i1. With `autoSize` the image takes each photo's size, otherwise it
// keeps the first one's.
QLabel *image(TFormN &form, bool autoSize);

} // namespace authorphoto
