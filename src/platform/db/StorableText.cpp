#include "StorableText.h"
#include "DbErrors.h"
#include "platform/text/Sjis.h"

namespace zev::db {

QString unstorableTextMessage(const QString &fieldName, const QString &text)
{
    const char32_t bad = zev::sjis::firstUnencodable(text);
    if (!bad)
        return {};
    return QStringLiteral("ﾌｨｰﾙﾄﾞ %1 に使えない文字 \"%2\" が含まれています。").arg(fieldName, QString::fromUcs4(&bad, 1));
}

void checkStorableText(const QString &fieldName, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString message = unstorableTextMessage(fieldName, value.toString());
    if (!message.isEmpty())
        throw EDatabaseError(message);
}

} // namespace zev::db
