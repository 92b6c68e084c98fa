#pragma once
// The one check every write path makes on texts: the tables keep code page 932, and a text it
// cannot hold would be stored as typed yet compared (and keyed) as "?", colliding with a real
// "?". A NUL character ends a text on a database server: a text holding one would be stored
// cut. Fields, table posts, batch moves and local SQL all refuse such a text with this
// message, and a search for one finds nothing.
#include <QString>
#include <QStringView>
#include <QVariant>

namespace zev::db {

// The message for a text of field `fieldName` holding a character no table can hold; "" when
// the text is storable.
QString unstorableTextMessage(const QString &fieldName, const QString &text);
// Throws EDatabaseError when `value` is a text code page 932 cannot hold.
void checkStorableText(const QString &fieldName, const QVariant &value);
// Where the first character no table can hold stands in `text`; -1 when there is none.
qsizetype firstUnstorable(QStringView text);
inline bool isStorableText(QStringView text) { return firstUnstorable(text) < 0; }

} // namespace zev::db
