#pragma once

// Who made the library and its programs, as the information windows, the
// author window and the error report name them. Neutral on purpose: a team
// and addresses in the documentation domain, no person's data.

#include <QString>

namespace maker {

inline const QString Name = QStringLiteral("Команда Quillomb");
// "сообщите автору этой программы ..." takes the dative.
inline const QString NameDative = QStringLiteral("команде Quillomb");
inline const QString Handle = QStringLiteral("quillomb");
inline const QString Email1 = QStringLiteral("quillomb@example.org");
inline const QString Email2 = QStringLiteral("support@example.org");
inline const QString Site = QStringLiteral("https://example.org/quillomb");

} // namespace maker
