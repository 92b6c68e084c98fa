#include "DbErrors.h"

#include <QRegularExpression>

namespace zev::db {

QString withoutPasswords(const QString &text)
{
    if (!text.contains(u'@') && !text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return text;
    QString out = text;
    // The user part of an address: "scheme://user:secret@host". The address ends at a blank,
    // a quote or a line's end; its user part at its last "@" (a password may hold "/" or "@").
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*:/+([^\\s'\"]*)@"));
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = address.match(out, from);
        if (!m.hasMatch())
            break;
        const qsizetype userStart = m.capturedStart(1);
        const qsizetype colon = out.indexOf(u':', userStart);
        const qsizetype at = m.capturedEnd(1);
        if (colon >= 0 && colon < at)
            out.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
        from = out.indexOf(u'@', userStart) + 1;
    }
    // "password=secret" as a parameter of an address or of connection settings, quoted or not.
    static const QRegularExpression parameter(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|[^&\\s]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    out.replace(parameter, QStringLiteral("\\1***"));
    return out;
}

EDatabaseError::EDatabaseError(const QString &message, int code)
    : std::runtime_error(withoutPasswords(message).toStdString()), message_(withoutPasswords(message)), code_(code)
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
