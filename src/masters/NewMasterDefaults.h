#pragma once
// The values a new master record receives: its first code when its table is empty, and the
// defaults of a new partner or project taken from the own-company record and from the
// settings file "Q7TorFrm.ini". The registration screen and slip entry's quick registration
// of a customer both call these, so both make the same record.
#include <QDate>
#include <QString>

namespace zev::db {
class TDataSet;
}
namespace zev::ini {
class IniFile;
}

namespace zev::masters {

enum class PartnerKind { Customer, Outsourcer, Supplier, DeliveryPlace, Project };

// The company names the outsourcers' notice and ledger layouts; a supplier's lie after them:
// its summary and detailed notices two on, its ledger one on.
inline constexpr int SupplierNoticeLayoutStep = 2;
inline constexpr int SupplierLedgerLayoutStep = 1;

// The settings sections of new records.
inline const QString RegistrationSection = QStringLiteral("登録ﾌｫｰﾑ");
inline const QString PartnerFreeSection = QStringLiteral("相手先_ﾌﾘｰ項目");
inline const QString ProductFreeSection = QStringLiteral("商品_ﾌﾘｰ項目");
inline const QString ProjectFreeSection = QStringLiteral("工事_ﾌﾘｰ項目");
inline const QString ProjectHeaderSection = QStringLiteral("工事_ﾍｯﾀﾞｰ");

// The key field of the kind's table ("TCD", "GCD", "SCD", "NCD").
QString partnerCodeField(PartnerKind kind);
// The first code of an empty table of the kind ("得意先ｺｰﾄﾞ_Default" …; projects "00001").
QString firstPartnerCode(PartnerKind kind, const ini::IniFile &settings);
QString firstProductCode(bool materials, const ini::IniFile &settings);
// Whether new records get a code: "相手先ｺｰﾄﾞ自動作成" (and for projects also "ｺｰﾄﾞ自動作成"
// of "工事_ﾍｯﾀﾞｰ"), "商品ｺｰﾄﾞ自動作成".
bool partnerCodesAutomatic(const ini::IniFile &settings);
bool projectCodesAutomatic(const ini::IniFile &settings);
bool productCodesAutomatic(const ini::IniFile &settings);

// Fills the new partner or project record that `partner` is editing, whose code field is
// already set: STCD := the code, SKD := a year before `today`, closing day, rounding and
// tax class from the company record (the settings defaults where it has none), collection,
// price level and slip class from the settings, the company's layout numbers of the kind (a
// supplier's notices two on, its ledger one on, as the notice issue picks them),
// on projects KTRD := today, and the free-field defaults. `company` stands on the
// own-company record (an empty or closed one gives the settings defaults).
void applyNewPartnerDefaults(db::TDataSet &partner, PartnerKind kind, db::TDataSet *company,
                             const ini::IniFile &settings, const QDate &today);

// The billing code follows a changed partner code (field `codeField`) while the user has not
// set it apart: STCD empty or still equal to `codeBefore`, the code before the change, becomes
// the current code. The record is in edit or insert state.
void billingCodeFollows(db::TDataSet &partner, const QString &codeField, const QString &codeBefore);

// The free-field defaults of a section whose "Custom" is 1: FSn := "FSn_Default" when
// "FSn_Visible"; FFn := "FFn_Default" as a number when visible and not empty. Fields the
// record lacks are passed over.
void applyFreeFieldDefaults(db::TDataSet &record, const ini::IniFile &settings, const QString &section);

} // namespace zev::masters
