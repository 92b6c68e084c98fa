#include "core/AccessCodes.h"

#include "core/SecretHash.h"
#include "platform/ini/IniFile.h"

#include <QStringList>

namespace zev {
namespace {
const QString kSection = QStringLiteral("AccessCodes");
} // namespace

QString accessCodeKey(AccessCode code)
{
    switch (code) {
    case AccessCode::Settings: return QStringLiteral("Settings");
    case AccessCode::Layout: return QStringLiteral("Layout");
    case AccessCode::Readout: return QStringLiteral("Readout");
    case AccessCode::Panel: return QStringLiteral("Panel");
    case AccessCode::Conversion: return QStringLiteral("Conversion");
    case AccessCode::Recalculation: return QStringLiteral("Recalculation");
    case AccessCode::MasterWord: return QStringLiteral("MasterWord");
    }
    return QString();
}

bool accessCodeMatches(AccessCode code, const QString &typed)
{
    ini::IniFile file(QString::fromLatin1(kAccessCodesFile));
    if (!file.exists())
        return false;
    const QString key = accessCodeKey(code);
    const QStringList forms = file.ReadString(kSection, key, QString())
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool matched = false;
    bool hadClear = false;
    QStringList hashed;
    for (const QString &form : forms) {
        if (isHashedSecret(form)) {
            matched = matched || matchesHashedSecret(form, typed);
            hashed << form;
        } else {
            matched = matched || form == typed;
            hadClear = true;
            hashed << hashSecret(form);
        }
    }
    if (hadClear) {
        try {
            file.WriteString(kSection, key, hashed.join(QLatin1Char(' ')));
        } catch (const ini::IniError &) {
            // The code still works; it is hashed the next time the file can be written.
        }
    }
    return matched;
}

} // namespace zev
