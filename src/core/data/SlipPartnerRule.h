#pragma once
// The post rule of the slip tables: a slip with lines or amounts names its partner. A header
// that has lines or amounts, and every line of a slip, is stored only while the slip's partner
// code names a record of the kind its slip takes: a customer on orders, sales, production and
// estimates, an outsourcer or a supplier on purchases (as the slip's kind codes choose), and in
// the construction variant the site a sales slip names in its delivery place. Installed on
// the data modules' header and line components, so that whatever posts through them (a key
// path of slip entry or of the estimate screen, the slip import) meets it; a refusal is
// db::EPostRefused, naming the header's field to mend.
#include "core/data/TableModelBuild.h"

#include <QString>

#include <functional>
#include <optional>

namespace zev::db {
class TDataSet;
class TTable;
} // namespace zev::db

namespace zev::data {

using SlipKind = model::SlipKind;

// The partner field of a slip header and the master that holds its partners.
struct SlipPartner {
    QString field;       // header field: "TCD", "GCD", "SCD" or "NCD"
    QString masterFile;  // "q71tokdt.DB" …
    QString masterField; // the master's code field
    QString kind;        // "得意先", "外注先", "仕入先", "工事"
};

// The partner a header of this kind names, by its kind codes DP2 and DP3 as slip entry's
// screen state reads them (purchases: an outsourcer unless the codes make it a supplier's slip).
SlipPartner slipPartner(SlipKind kind, int dp2, int dp3);

// Whether the code names a partner of that kind (read in the component's session).
bool partnerExists(const db::TTable &near, const SlipPartner &partner, const QString &code);

// Whether the site a slip of this kind names in its delivery place lets its lines be stored:
// none named, or a site that exists; only sales slips of the construction variant name one.
bool siteNamed(const db::TTable &near, SlipKind kind, const QString &site);

// What the clerk is told when a slip names no partner of its kind: the code empty
// ("得意先を選んで下さい！") or of nobody ("得意先ｺｰﾄﾞ 'T9999' が、ありません！").
QString partnerRefusalText(const QString &kind, const QString &code);

// Installs the rule on a data module's header and line components of a slip kind.
void checkSlipPartnerAtPost(SlipKind kind, db::TTable *header, db::TTable *lines);

// Whether industry variant k is on; the menu installs its reading of the settings. Without one
// no variant is on.
void setIndustryVariantTest(std::function<bool(int)> test);

} // namespace zev::data
