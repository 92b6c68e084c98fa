#include "DbErrors.h"

#include "ServerLocation.h"

#include <QRegularExpression>
#include <QUrl>

#include <utility>
#include <vector>

namespace zev::db {

namespace {

// A connection parameter that holds a secret, whatever spelling names it: the server's client
// library reads a name percent-encoded in an address ("passw%6Frd").
bool secretParameter(const QString &name)
{
    const QString plain = QUrl::fromPercentEncoding(name.toUtf8()).toLower();
    return plain == QLatin1String("password") || plain == QLatin1String("sslpassword");
}

// A table's path as a message names it (store::shownLocation); lines a caller put after it stay.
QString shownPath(const QString &tablePath)
{
    const qsizetype lineEnd = tablePath.indexOf(u'\n');
    return lineEnd < 0 ? store::shownLocation(tablePath) : store::shownLocation(tablePath.left(lineEnd)) + tablePath.mid(lineEnd);
}

} // namespace

QString withoutPasswords(const QString &text)
{
    if (!text.contains(u'@') && !text.contains(u'='))
        return text;
    QString out = text;
    // The user part of an address: "scheme://user:secret@host". The address ends at a blank or a
    // line's end; its user part at its last "@" (a password may hold "/", "@" or a quote).
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*:/+(\\S*)@"));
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
    // "password=secret" as a parameter of an address or of connection settings, quoted or not,
    // its name in any case and percent-encoding.
    static const QRegularExpression parameter(
        QStringLiteral("(?:^|(?<=[\\s?&'\"(;,]))([A-Za-z0-9_.%-]+)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|[^&\\s]*)"));
    std::vector<std::pair<qsizetype, qsizetype>> secrets;
    for (auto it = parameter.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (secretParameter(m.captured(1)))
            secrets.emplace_back(m.capturedStart(2), m.capturedLength(2));
    }
    for (auto s = secrets.rbegin(); s != secrets.rend(); ++s)
        out.replace(s->first, s->second, QStringLiteral("***"));
    return out;
}

EDatabaseError::EDatabaseError(const QString &message, int code)
    : std::runtime_error(withoutPasswords(message).toStdString()), message_(withoutPasswords(message)), code_(code)
{
}

namespace {

QString convertMessage(const QString &text, const QString &what, const QString &label)
{
    const QString message = QStringLiteral("'%1' は有効な%2ではありません").arg(text, what);
    return label.trimmed().isEmpty() ? message : message + QStringLiteral("（%1）").arg(label.trimmed());
}

} // namespace

EConvertError::EConvertError(const QString &text, const QString &what, const QString &label)
    : EDatabaseError(convertMessage(text, what, label)), text_(text), what_(what)
{
}

EConnectionLost::EConnectionLost(bool lockLost)
    : EServerUnreachable(lockLost ? QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れたため、ﾚｺｰﾄﾞのﾛｯｸが解除されました。")
                                  : QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れました。"))
{
}

// The path begins at the message's 36th code-page-932 byte: the prefix is 35 bytes.
EIndexOutOfDate::EIndexOutOfDate(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽが古くなっています。ﾌｧｲﾙ名: ") + tablePath, kErrIndexOutOfDate),
      path_(tablePath)
{
}

ETableInUse::ETableInUse(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙは使用中です。\nﾃｰﾌﾞﾙ: ") + shownPath(tablePath), kErrTableInUse)
{
}

ETableLevel::ETableLevel(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙﾚﾍﾞﾙが古いため、この操作はできません。\nﾃｰﾌﾞﾙ: ") + shownPath(tablePath), kErrTableLevel)
{
}

EKeyViolation::EKeyViolation(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ｷｰ違反です。\nﾃｰﾌﾞﾙ: ") + shownPath(tablePath), kErrKeyViolation)
{
}

ERecordLocked::ERecordLocked(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています。\n"
                                    "他の端末（またはこの端末の別のｳｨﾝﾄﾞｳ）がこのﾃﾞｰﾀを入力中です。"
                                    "その入力が終わるのを待ってから、もう一度操作してください。\nﾃｰﾌﾞﾙ: ")
                         + shownPath(tablePath),
                     kErrRecordLocked)
{
}

ERecordDeleted::ERecordDeleted(const QString &tablePath)
    : EDatabaseError(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによって削除されています。")
                         + (tablePath.isEmpty() ? QString() : QStringLiteral("\nﾃｰﾌﾞﾙ: ") + shownPath(tablePath)),
                     kErrRecordDeleted)
{
}

EBadTableFile::EBadTableFile(const QString &tablePath, const QString &reason, int code)
    : EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙを開けません: %1\nﾌｧｲﾙ: %2").arg(reason, shownPath(tablePath)), code)
{
}

} // namespace zev::db
