/*
 * Refuses to post a slip or a slip line whose partner code is blank or absent from its master
 * table. checkSlipPartnerAtPost hangs one rule on the header table and one on the lines table;
 * both use slipPartner to choose the code field and master, then look the code up with a one-row
 * query. The header rule lets a slip without a partner through while it is still empty, but the
 * line rule does not. Sales slips can have their site checked too, after the partner has passed.
 */
#include "core/data/SlipPartnerRule.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"

#include <QVariantList>

namespace zev::data {

namespace {

std::function<bool(int)> &variantTest()
{
    static std::function<bool(int)> test;
    return test;
}

// False until setIndustryVariantTest has installed a test, so no site is checked before then.
bool constructionVariant()
{
    const auto &test = variantTest();
    return test && test(4);
}

// The first row of a statement on the component's database, read in the component's session
// (its open transaction included); empty when the statement finds none.
QVariantList firstRow(const db::TTable &near, const QString &sql, const QVariant &param)
{
    db::TQuery q;
    q.SetSessionName(near.SessionName());
    q.SetDatabaseName(near.DatabaseName());
    q.SQL().Add(sql);
    q.ParamByName(QStringLiteral("V"))->SetValue(param);
    q.Open();
    QVariantList row;
    if (!q.IsEmpty())
        for (int i = 0; i < q.FieldCount(); ++i)
            row << q.Fields(i)->Value();
    return row;
}

bool recordExists(const db::TTable &near, const QString &file, const QString &field, const QString &code)
{
    return !firstRow(near, QStringLiteral("SELECT %1 FROM \"%2\" WHERE %1 = :V").arg(field, file), code).isEmpty();
}

// The field a slip names nobody in, and the refusal's text; empty when it names its partners.
struct Refusal {
    QString field, text;
};

std::optional<Refusal> partnerRefusal(const db::TTable &near, const SlipPartner &p, const QString &code)
{
    if (partnerExists(near, p, code))
        return std::nullopt;
    return Refusal{p.field, partnerRefusalText(p.kind, code)};
}

// The site a sales slip names in its delivery place, in the construction variant.
std::optional<Refusal> siteRefusal(const db::TTable &near, SlipKind kind, const QString &site)
{
    // The query comes last, so it runs only when the other conditions call for it. A blank site is
    // accepted, unlike a blank partner code.
    if (kind != SlipKind::Sales || site.isEmpty() || !constructionVariant()
        || recordExists(near, QStringLiteral("q71nhndt.DB"), QStringLiteral("NCD"), site))
        return std::nullopt;
    return Refusal{QStringLiteral("NCD"), partnerRefusalText(QStringLiteral("工事"), site)};
}

const char *const kAmounts[] = {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"};

int integerOf(const db::TDataSet &header, const char *field)
{
    // A header without the field counts as 0, which for DP2 and DP3 is a valid choice in
    // slipPartner.
    const db::TField *f = header.FindField(QString::fromLatin1(field));
    return f ? f->AsInteger() : 0;
}

QString textOf(const db::TDataSet &header, const QString &field)
{
    const db::TField *f = header.FindField(field);
    return f ? f->AsString() : QString();
}

void checkHeader(SlipKind kind, const db::TTable &header, const db::TTable &lines)
{
    const SlipPartner p = slipPartner(kind, integerOf(header, "DP2"), integerOf(header, "DP3"));
    std::optional<Refusal> refused = partnerRefusal(header, p, textOf(header, p.field));
    if (!refused)
        refused = siteRefusal(header, kind, textOf(header, QStringLiteral("NCD")));
    if (!refused)
        return;
    // A refusal stands only once the slip holds something. A new slip with no partner, zero
    // amounts and no stored lines may be posted; a single non-zero amount, negative included, or
    // one stored line makes the post fail.
    bool money = false;
    for (const char *f : kAmounts)
        if (const db::TField *amount = header.FindField(QString::fromLatin1(f)))
            money = money || amount->AsFloat() != 0;
    const QVariant did = header.FieldByName(QStringLiteral("DID"))->Value();
    if (!money
        && firstRow(header, QStringLiteral("SELECT DID FROM \"%1\" WHERE DID = :V").arg(lines.TableName()), did).isEmpty())
        return;
    throw db::EPostRefused(refused->text, refused->field);
}

// Judges the header as stored, not as being edited: a partner typed into the header but not yet
// posted does not count, so the header must be posted before its lines.
void checkLine(SlipKind kind, const db::TTable &header, const db::TTable &line)
{
    const QVariantList stored = firstRow(
        header, QStringLiteral("SELECT DP2, DP3, TCD, GCD, SCD, NCD FROM \"%1\" WHERE DID = :V").arg(header.TableName()),
        line.FieldByName(QStringLiteral("DID"))->Value());
    if (stored.isEmpty())
        return; // a line of no stored slip: no partner to check
    const SlipPartner p = slipPartner(kind, stored.at(0).toInt(), stored.at(1).toInt());
    // These are positions in the SELECT list above (TCD 2, GCD 3, SCD 4, and NCD 5 below);
    // reordering its columns means changing them too.
    const int codeAt = p.field == QLatin1String("TCD") ? 2 : p.field == QLatin1String("GCD") ? 3 : 4;
    std::optional<Refusal> refused = partnerRefusal(header, p, stored.at(codeAt).toString());
    if (!refused)
        refused = siteRefusal(header, kind, stored.at(5).toString());
    if (refused)
        throw db::EPostRefused(refused->text, refused->field);
}

} // namespace

SlipPartner slipPartner(SlipKind kind, int dp2, int dp3)
{
    if (kind != SlipKind::Purchases)
        return {QStringLiteral("TCD"), QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), QStringLiteral("得意先")};
    // With dp2 = 1 the partner is a supplier whether dp3 is 0 or 1. With dp2 = 2 it is a supplier
    // only when dp3 is 0; dp2 = 2, dp3 = 1 falls through to the subcontractor master, as does any
    // dp2 of 3 or more.
    const bool supplier = (dp3 == 0 && (dp2 == 0 || dp2 == 1 || dp2 == 2)) || (dp3 == 1 && dp2 == 1);
    if (supplier)
        return {QStringLiteral("SCD"), QStringLiteral("q71sisdt.DB"), QStringLiteral("SCD"), QStringLiteral("仕入先")};
    return {QStringLiteral("GCD"), QStringLiteral("q71gaidt.DB"), QStringLiteral("GCD"), QStringLiteral("外注先")};
}

bool partnerExists(const db::TTable &near, const SlipPartner &partner, const QString &code)
{
    // A blank code is answered without a query and counts as no partner.
    return !code.isEmpty() && recordExists(near, partner.masterFile, partner.masterField, code);
}

// Also true where no site check applies, such as for a purchase slip or a blank site.
bool siteNamed(const db::TTable &near, SlipKind kind, const QString &site) { return !siteRefusal(near, kind, site); }

QString partnerRefusalText(const QString &kind, const QString &code)
{
    if (code.isEmpty())
        return kind + QStringLiteral("を選んで下さい！");
    return QStringLiteral("%1ｺｰﾄﾞ '%2' が、ありません！").arg(kind, code);
}

void checkSlipPartnerAtPost(SlipKind kind, db::TTable *header, db::TTable *lines)
{
    // The rules keep the bare pointers, and each uses both tables, so header and lines must both
    // outlive any post on either. Assigning replaces a PostRule set earlier.
    header->PostRule = [kind, header, lines](db::TDataSet *) { checkHeader(kind, *header, *lines); };
    lines->PostRule = [kind, header, lines](db::TDataSet *) { checkLine(kind, *header, *lines); };
}

void setIndustryVariantTest(std::function<bool(int)> test) { variantTest() = std::move(test); }

} // namespace zev::data
