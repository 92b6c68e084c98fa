#include "DbErrors.h"

namespace zev::db {

EDatabaseError::EDatabaseError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), message_(message), code_(code)
{
}

// The path begins at the message's 36th code-page-932 byte: the prefix is 35 bytes.
EIndexOutOfDate::EIndexOutOfDate(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽが古くなっています。ﾌｧｲﾙ名: ") + tablePath, kErrIndexOutOfDate),
      path_(tablePath)
{
}

ETableInUse::ETableInUse(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙは使用中です。\nﾃｰﾌﾞﾙ: ") + tablePath, kErrTableInUse)
{
}

ETableLevel::ETableLevel(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙﾚﾍﾞﾙが古いため、この操作はできません。\nﾃｰﾌﾞﾙ: ") + tablePath, kErrTableLevel)
{
}

EKeyViolation::EKeyViolation(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ｷｰ違反です。\nﾃｰﾌﾞﾙ: ") + tablePath, kErrKeyViolation)
{
}

ERecordLocked::ERecordLocked(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています。\nﾃｰﾌﾞﾙ: ") + tablePath, kErrRecordLocked)
{
}

EBadTableFile::EBadTableFile(const QString &tablePath, const QString &reason, int code)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙを開けません: %1\nﾌｧｲﾙ: %2").arg(reason, tablePath), code)
{
}

} // namespace zev::db
