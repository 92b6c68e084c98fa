/*
 * Checks a typed code against the accepted forms kept for one AccessCode. accessCodeMatches asks
 * formsOf for the list, and formsOf takes it from the file or falls back to defaultForms. Hashed
 * forms go through the secret hash functions, while clear ones are compared as text and then
 * written back hashed. No list is kept between calls, so an edit to the file counts from the next
 * check.
 */
#include "core/AccessCodes.h"

#include "core/SecretHash.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QStringList>

namespace zev {
namespace {
const QString kSection = QStringLiteral("AccessCodes");
// Tells what was meant as a hash; isHashedSecret decides whether it really is one.
const QString kHashPrefix = QStringLiteral("pbkdf2-sha256$");

// The codes as the shipped file holds them: a missing file or key is no reason to lock the
// hidden keys, so the codes then keep these values.
QString defaultForms(AccessCode code)
{
    // Each string holds two hashed forms split by a blank, except MasterWord with one. A value
    // outside the enum gives an empty string and so no default form.
    switch (code) {
    case AccessCode::Settings:
        return QStringLiteral("pbkdf2-sha256$20000$Menu9CNCVX7DJuvSV3OZRQ==$tu+wwsf3p5HBq2GF3W3Cy6eZGL8oPhm/rdy7kpmC8vo= pbkdf2-sha256$20000$fWny7wZTfWd8rKT+DCXMTQ==$lehRTUn/y3zt4WXHB7vmNB8h3Q+5B+Oht6MZkmKkzNM=");
    case AccessCode::Layout:
        return QStringLiteral("pbkdf2-sha256$20000$o+0HBovwEwKT5a1v/qixtw==$jmkzASgPv4eF2bH2okW6tIpcsVqFfxY5quJHAFT17Vg= pbkdf2-sha256$20000$rgz70YuoidElscaD+4i4Tg==$+zi+wBbYTkg06VWWiNNFQcohUEyv0SXS5UqeVr5G2Ak=");
    case AccessCode::Readout:
        return QStringLiteral("pbkdf2-sha256$20000$BFPmAtwClt8OXp//mseaQA==$KvM6hs6CTwO3mk6rfchiDKW22tQ5gq3xd5uCk2Cn92Q= pbkdf2-sha256$20000$X+6SSdROo0o9+tHTm0SLSA==$dJnO+n5efW6R1+Y59WqyxMszlJn4PdWCONM0Zm6mlFE=");
    case AccessCode::Panel:
        return QStringLiteral("pbkdf2-sha256$20000$yjxjoKVDIKvLeLfMX2lO8A==$L1rd0OczC8F/hlrqEOkjI+E7ZtPmiAePLE3YP05PfiI= pbkdf2-sha256$20000$zBX0D+B1wrcbaQRzQ29zxA==$yvODiztAPWMf9TrzjbQceDccGjOiqN4tr+kCk8Z4ExY=");
    case AccessCode::Conversion:
        return QStringLiteral("pbkdf2-sha256$20000$CDl8/cdcHfhu+lge9aJT/w==$ulYAV4kkhDDRivnMlr9c4nXFNhZ8cNkbktZkHKsKZ/Y= pbkdf2-sha256$20000$eS3Xy05TT02YuBx7lf4Q8w==$4w9GRPOk126xmKySJlzvly84efyKnuDEplYF5m9zEJ8=");
    case AccessCode::Recalculation:
        return QStringLiteral("pbkdf2-sha256$20000$C1BqucW/36zSo9NyNuM+fQ==$vNuw66qmEi9tKEFDu2C2Ot6mzQvsMiXUpoH2Mv3qU9M= pbkdf2-sha256$20000$44BvyNcKcvbxoOeGh8DzVQ==$O04desKTl1CV4fNAbykwafr89phkh/wGl1Id1ytYmIA=");
    case AccessCode::MasterWord:
        return QStringLiteral("pbkdf2-sha256$20000$hOzSK0ziAv40OjE0s8KdZQ==$30rsfJSAxMzN6kIzuLNLU0e2Rht5BcYgFQPzT8WMRpg=");
    }
    return QString();
}

void reportDamage(const QString &what)
{
    ui::ShowWarning(QStringLiteral("%1 が壊れています（%2）。\n既定のｱｸｾｽｺｰﾄﾞを使います。")
                        .arg(QString::fromLatin1(kAccessCodesFile), what));
}

// The accepted forms of the code: the file's, or the defaults where the file has none or
// holds a damaged value (reported).
QStringList formsOf(ini::IniFile &file, AccessCode code)
{
    const QString key = accessCodeKey(code);
    const QStringList defaults = defaultForms(code).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An absent file is normal and stays silent, so this test must come before the next one, which
    // reports a file that is there but cannot be read.
    if (!QFileInfo::exists(file.path()))
        return defaults;
    if (!file.exists()) {
        reportDamage(QStringLiteral("読めません"));
        return defaults;
    }
    if (!file.ReadSections().contains(kSection, Qt::CaseInsensitive)) {
        reportDamage(QStringLiteral("[%1] がありません").arg(kSection));
        return defaults;
    }
    const QStringList forms =
        file.ReadString(kSection, key, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A key that is missing and one holding only blanks both end here, so clearing a value brings
    // the defaults back without a warning.
    if (forms.isEmpty())
        return defaults;
    // One damaged form discards the whole list, including good forms beside it.
    for (const QString &form : forms) {
        // A cut or mistyped hash must not pass for a clear code and be hashed as one.
        if (form.startsWith(kHashPrefix) && !isHashedSecret(form)) {
            reportDamage(QStringLiteral("「%1」の値").arg(key));
            return defaults;
        }
    }
    return forms;
}

} // namespace

// The same name serves for reading, writing back and the warning. Renaming one would make entries
// in existing files count as missing, and their defaults would apply again.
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
    const QStringList forms = formsOf(file, code);
    // The loop runs on after a match because hashed must collect the complete list; stopping early
    // would drop the later codes from the file. With "abc H1", H1 being a hash, typing "abc"
    // matches at once, yet both the new hash of "abc" and H1 are written back.
    bool matched = false;
    bool hadClear = false;
    QStringList hashed;
    for (const QString &form : forms) {
        if (isHashedSecret(form)) {
            matched = matched || matchesHashedSecret(form, typed);
            hashed << form;
        } else {
            // A clear code cannot contain a blank: "ab cd" arrives here as two codes, "ab" and
            // "cd".
            matched = matched || form == typed;
            hadClear = true;
            hashed << hashSecret(form);
        }
    }
    // The rewrite happens even when the typed code was wrong; a list that is already all hashed
    // causes no write.
    if (hadClear) {
        try {
            file.WriteString(kSection, accessCodeKey(code), hashed.join(QLatin1Char(' ')));
        } catch (const ini::IniError &) {
            // The code still works; it is hashed the next time the file can be written.
        }
    }
    return matched;
}

} // namespace zev
