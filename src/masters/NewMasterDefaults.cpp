/*
 * Chooses first codes and fills the default values of new master records. Depending on the field,
 * a value comes from the own-company record with the settings as fallback, or from the settings
 * alone, with a constant where the key is missing. applyNewPartnerDefaults expects a record in
 * edit state with its code already set, writes into its fields and leaves posting to the caller;
 * it ends with the free fields, whose step can also be called by itself. billingCodeFollows keeps
 * the billing code in step when the partner code changes later.
 */
#include "masters/NewMasterDefaults.h"

#include "core/util/Func.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"

namespace zev::masters {

namespace {

const QString DefaultFirstCode = QStringLiteral("00001");

// For fields that not every record has: a missing one is passed over.
void setIfPresent(db::TDataSet &record, const QString &field, const QVariant &value)
{
    if (db::TField *f = record.FindField(field))
        f->SetValue(value);
}

// The company's value of an integer field, or the settings default when it has none.
int companyOr(db::TDataSet *company, const QString &field, int fallback)
{
    if (!company || !company->Active() || company->IsEmpty())
        return fallback;
    db::TField *f = company->FindField(field);
    // A stored 0 counts as a value and is returned; the fallback is for a missing or null field.
    if (!f || f->IsNull())
        return fallback;
    return f->AsInteger();
}

// The layout-number fields of the company a new partner of the kind takes: DenFN, GokFN,
// SeiFN, MotFN (delivery places none; projects no slip).
QStringList companyLayoutFields(PartnerKind kind)
{
    switch (kind) {
    case PartnerKind::Customer:
        return {"InpUriFN", "SeiGokFN", "SeiMeiFN", "SeiMotFN"};
    case PartnerKind::Outsourcer:
    case PartnerKind::Supplier:
        return {"InpSirFN", "SihGokFN", "SihMeiFN", "SihMotFN"};
    case PartnerKind::Project:
        // The empty first name keeps this list in line with the four target fields, so GokFN still
        // takes the second entry; the caller's loop skips it.
        return {QString(), "KSeiGokFN", "KSeiMeiFN", "KSeiMotFN"};
    case PartnerKind::DeliveryPlace:
        break;
    }
    return {};
}

// A supplier's notices and ledger take the layouts the notice issue picks for a supplier
// without its own.
int supplierLayoutStep(PartnerKind kind, const QString &target)
{
    if (kind != PartnerKind::Supplier)
        return 0;
    if (target == QLatin1String("GokFN") || target == QLatin1String("SeiFN"))
        return SupplierNoticeLayoutStep;
    // DenFN ends here with 0, so a supplier takes the company's slip layout number unchanged.
    return target == QLatin1String("MotFN") ? SupplierLedgerLayoutStep : 0;
}

} // namespace

QString partnerCodeField(PartnerKind kind)
{
    switch (kind) {
    case PartnerKind::Customer:
        return QStringLiteral("TCD");
    case PartnerKind::Outsourcer:
        return QStringLiteral("GCD");
    case PartnerKind::Supplier:
        return QStringLiteral("SCD");
    case PartnerKind::DeliveryPlace:
    case PartnerKind::Project:
        break;
    }
    // Delivery places and projects share this key field.
    return QStringLiteral("NCD");
}

QString firstPartnerCode(PartnerKind kind, const ini::IniFile &settings)
{
    QString key;
    switch (kind) {
    case PartnerKind::Customer:
        key = QStringLiteral("得意先ｺｰﾄﾞ_Default");
        break;
    case PartnerKind::Outsourcer:
        key = QStringLiteral("外注ｺｰﾄﾞ_Default");
        break;
    case PartnerKind::Supplier:
        key = QStringLiteral("仕入先ｺｰﾄﾞ_Default");
        break;
    case PartnerKind::DeliveryPlace:
        key = QStringLiteral("出荷先ｺｰﾄﾞ_Default");
        break;
    case PartnerKind::Project:
        return DefaultFirstCode;
    }
    return settings.ReadString(RegistrationSection, key, DefaultFirstCode);
}

QString firstProductCode(bool materials, const ini::IniFile &settings)
{
    return settings.ReadString(RegistrationSection,
                               materials ? QStringLiteral("材料ｺｰﾄﾞ_Default") : QStringLiteral("商品ｺｰﾄﾞ_Default"),
                               DefaultFirstCode);
}

bool partnerCodesAutomatic(const ini::IniFile &settings)
{
    return settings.ReadBool(RegistrationSection, QStringLiteral("相手先ｺｰﾄﾞ自動作成"), true);
}

bool projectCodesAutomatic(const ini::IniFile &settings)
{
    return settings.ReadBool(ProjectHeaderSection, QStringLiteral("ｺｰﾄﾞ自動作成"), true);
}

bool productCodesAutomatic(const ini::IniFile &settings)
{
    return settings.ReadBool(RegistrationSection, QStringLiteral("商品ｺｰﾄﾞ自動作成"), true);
}

void billingCodeFollows(db::TDataSet &partner, const QString &codeField, const QString &codeBefore)
{
    db::TField *billing = partner.FindField(QStringLiteral("STCD"));
    db::TField *code = partner.FindField(codeField);
    // Codes that already match need no write.
    if (!billing || !code || billing->AsString() == code->AsString())
        return;
    // With codeBefore 00012 and the code now 00015, an STCD of 00012 or an empty one becomes
    // 00015, while 00003 was set apart and stays.
    if (billing->AsString().isEmpty() || billing->AsString() == codeBefore)
        billing->SetAsString(code->AsString());
}

void applyNewPartnerDefaults(db::TDataSet &partner, PartnerKind kind, db::TDataSet *company,
                             const ini::IniFile &settings, const QDate &today)
{
    const QString &s = RegistrationSection;
    partner.FieldByName(QStringLiteral("STCD"))->SetAsString(partner.FieldByName(partnerCodeField(kind))->AsString());
    partner.FieldByName(QStringLiteral("SKD"))->SetAsDateTime(dateToDateTime(Func::PrevYearDate(today)));
    // A company closing day of 20 gives 20; a null one gives the settings value, and without that
    // 99, the month end.
    partner.FieldByName(QStringLiteral("SME"))->SetAsInteger(
        companyOr(company, QStringLiteral("SME"), settings.ReadInteger(s, QStringLiteral("締日_Default"), 99)));
    const int rounding = settings.ReadInteger(s, QStringLiteral("端数_Default"), 1);
    const int unit = settings.ReadInteger(s, QStringLiteral("小数_Default"), 0);
    // Each field falls back by itself, so a company with just HSR0 filled still leaves HSR1 and
    // HSR2 to the settings rounding.
    for (const char *level : {"0", "1", "2"}) {
        const QString hsr = QStringLiteral("HSR") + QLatin1String(level);
        const QString ssu = QStringLiteral("SSU") + QLatin1String(level);
        partner.FieldByName(hsr)->SetAsInteger(companyOr(company, hsr, rounding));
        partner.FieldByName(ssu)->SetAsInteger(companyOr(company, ssu, unit));
    }
    partner.FieldByName(QStringLiteral("ZKB"))->SetAsInteger(
        companyOr(company, QStringLiteral("ZKB"), settings.ReadInteger(s, QStringLiteral("税区分_Default"), 2)));
    partner.FieldByName(QStringLiteral("SKH"))->SetAsInteger(settings.ReadInteger(s, QStringLiteral("集金_Default"), 0));
    partner.FieldByName(QStringLiteral("UTN"))->SetAsInteger(settings.ReadInteger(s, QStringLiteral("単価_Default"), 0));
    partner.FieldByName(QStringLiteral("DP4"))->SetAsInteger(settings.ReadInteger(s, QStringLiteral("伝票区分_Default"), 1));

    const QStringList layouts = companyLayoutFields(kind);
    const QStringList targets{"DenFN", "GokFN", "SeiFN", "MotFN"};
    // For a delivery place the list is empty, and the layout fields are left as they are.
    for (int i = 0; i < layouts.size(); ++i) {
        if (layouts[i].isEmpty())
            continue;
        // None given by the company stays none: the issue takes the company's number then.
        const int number = companyOr(company, layouts[i], 0);
        // For a supplier, company numbers SihGokFN 40 and SihMotFN 50 give GokFN 42 and MotFN 51;
        // the other kinds take the number as it is.
        partner.FieldByName(targets[i])->SetAsInteger(number ? number + supplierLayoutStep(kind, targets[i]) : 0);
    }
    if (kind == PartnerKind::Project)
        setIfPresent(partner, QStringLiteral("KTRD"), dateToDateTime(today));

    applyFreeFieldDefaults(partner, settings, kind == PartnerKind::Project ? ProjectFreeSection : PartnerFreeSection);
}

void applyFreeFieldDefaults(db::TDataSet &record, const ini::IniFile &settings, const QString &section)
{
    if (settings.ReadInteger(section, QStringLiteral("Custom"), 0) != 1)
        return;
    for (int n = 1; n <= 5; ++n) {
        const QString fs = QStringLiteral("FS%1").arg(n);
        // A visible FS field takes its default even when that is empty, which stores an empty
        // text.
        if (settings.ReadBool(section, fs + QStringLiteral("_Visible"), true))
            setIfPresent(record, fs, settings.ReadString(section, fs + QStringLiteral("_Default"), QString()));
        const QString ff = QStringLiteral("FF%1").arg(n);
        const QString value = settings.ReadString(section, ff + QStringLiteral("_Default"), QString());
        // An empty default leaves the number field untouched instead of storing 0; text that is
        // not a number does store 0.
        if (settings.ReadBool(section, ff + QStringLiteral("_Visible"), true) && !value.isEmpty())
            setIfPresent(record, ff, value.toDouble());
    }
}

} // namespace zev::masters
