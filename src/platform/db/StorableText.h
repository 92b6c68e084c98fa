#pragma once
// The one check every write path makes on texts: the tables keep code page 932, and a text it
// cannot hold would be stored as typed yet compared (and keyed) as "?", colliding with a real
// "?". Fields, table posts, batch moves and local SQL all refuse such a text with this message.
#include <QString>
#include <QVariant>

namespace zev::db {

// The message for a text of field `fieldName` holding `bad`; "" when the text is storable.
QString unstorableTextMessage(const QString &fieldName, const QString &text);
// Throws EDatabaseError when `value` is a text code page 932 cannot hold.
void checkStorableText(const QString &fieldName, const QVariant &value);

} // namespace zev::db
