/*
 * Turns statement lines already grouped by site into the printed layout: tax and subtotal rows
 * after each site, marker rows round the sites, a summary on top, receipts and a closing copy
 * between the summary and the sites. The steps talk through the rows themselves, by a private key
 * on subtotal rows and by the marker kinds in DP4. Subtotals therefore come first, then the
 * markers, which read site code and name from them, then the summary, which takes those two away.
 * The group marks come last, since they drop the private key.
 */
#include "closing/SiteSubtotalRows.h"

namespace zev::closing {

namespace {

// Marks a site subtotal row while the statement is built; never written.
const QString kSubtotal = QStringLiteral("#subtotal");
const QString kOtherSite = QStringLiteral("zzzz");

StatementRow marker(int kind)
{
    return {{col::DP4, kind}};
}

bool isMarker(const StatementRow &r, int kind)
{
    return !rowBlank(r, col::DP4) && rowWhole(r, col::DP4) == kind;
}

// Summary rows carry no private key, so they are known by label alone; the two texts must match
// what addSiteSummary makes of the subtotal labels.
bool isSummary(const StatementRow &r)
{
    const QString k = rowText(r, col::KIK);
    return k == QStringLiteral("【工事計】") || k == QStringLiteral("【小口計】");
}

} // namespace

// Rows must arrive with each site's lines together and, within a site, each slip's lines together:
// only neighbours are compared, so a site or slip that comes back later counts again.
SlipRowTotals addSiteRows(StatementRows &rows, bool taxRows, bool subtotals)
{
    SlipRowTotals totals;
    StatementRows out;
    out.reserve(rows.size() + rows.size() / 2);
    double gross = 0, goods = 0, tax = 0;
    QVariant slip, slipId;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StatementRow &r = rows[i];
        const bool firstOfSite = i == 0 || rows[i - 1].value(col::NCD) != r.value(col::NCD);
        // Each slip counts once: its header amounts stand on every line. Two slips of one
        // number are two.
        if (firstOfSite || r.value(col::DNO) != slip || r.value(col::DID) != slipId) {
            if (firstOfSite)
                gross = goods = tax = 0;
            // Two lines of one slip with DGK 1080 and one line of a second slip with DGK 540 give
            // 1620, not 2700.
            gross += rowNumber(r, QStringLiteral("DGK"));
            goods += rowNumber(r, QStringLiteral("DUK"));
            tax += rowNumber(r, QStringLiteral("DSZ"));
            slip = r.value(col::DNO);
            slipId = r.value(col::DID);
        }
        out.push_back(r);
        if (i + 1 < rows.size() && rows[i + 1].value(col::NCD) == r.value(col::NCD))
            continue;
        // Overwritten at each site's last line, so the caller gets the class of the last site.
        totals.taxClass = rowWhole(r, QStringLiteral("ZKB"));
        const QString sales = rowText(r, col::DP4);
        // An empty DP4 is not cash, though toInt would give 0 for it too.
        const bool cash = !sales.isEmpty() && sales.toInt() == 0;
        const QString site = rowText(r, col::NCD);
        // A cash site gets its tax row whatever its tax class, and only here do the cash totals
        // grow; without taxRows they stay untouched.
        if (taxRows && (totals.taxClass < 2 || cash)) {
            StatementRow t{{col::KIK, QStringLiteral("< 消費税 >")}, {col::KIN, tax},           {col::DNO, r.value(col::DNO)},
                           {col::NCD, site},                     {col::DP4, QStringLiteral("4") + sales},
                           {QStringLiteral("DP1"), 1},       {QStringLiteral("ZKB"), totals.taxClass}};
            if (cash) {
                t.insert(QStringLiteral("DU2"), tax);
                totals.cashTax += tax;
                totals.cashNet += goods;
            }
            out.push_back(t);
        }
        if (subtotals) {
            const bool other = site == kOtherSite;
            StatementRow s{{col::KIK, other ? QStringLiteral("< 小口計 >") : QStringLiteral("< 工事計 >")},
                           {col::KIN, gross},
                           {col::NCD, site},
                           {QStringLiteral("ZKB"), totals.taxClass},
                           {col::DP4, QStringLiteral("6") + sales},
                           {kSubtotal, true}};
            if (other) {
                s.insert(col::NAM, QStringLiteral("その他"));
            } else {
                s.insert(col::HCD, QLatin1Char('[') + site + QLatin1Char(']'));
                s.insert(col::NAM, r.value(QStringLiteral("NNA")));
            }
            out.push_back(s);
        }
    }
    rows = std::move(out);
    return totals;
}

// Two sites come out as 70, 81, lines, subtotal, 70, 81, lines, subtotal, 80. Without subtotals
// only the opening 70 and 81 are added.
void addSiteMarkers(StatementRows &rows)
{
    StatementRows out;
    out.reserve(rows.size() + 8);
    out.push_back(marker(70));
    out.push_back(marker(81));
    for (size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows[i]);
        if (!rows[i].contains(kSubtotal))
            continue;
        if (i + 1 == rows.size()) {
            out.push_back(marker(80));
        } else {
            out.push_back(marker(70));
            out.push_back(marker(81));
        }
    }
    // Each site header names the site of the first subtotal below it.
    for (size_t i = 0; i < out.size(); ++i) {
        if (!isMarker(out[i], 81))
            continue;
        for (size_t j = i + 1; j < out.size(); ++j) {
            if (out[j].contains(kSubtotal)) {
                out[i].insert(col::HCD, out[j].value(col::HCD));
                out[i].insert(col::NAM, out[j].value(col::NAM));
                break;
            }
        }
    }
    rows = std::move(out);
}

int addSiteSummary(StatementRows &rows)
{
    StatementRows summary;
    for (StatementRow &r : rows) {
        if (!r.contains(kSubtotal))
            continue;
        QString label = rowText(r, col::KIK);
        // "< 工事計 >" becomes "工事計", then "【工事計】".
        label.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
        summary.push_back({{col::KIK, QStringLiteral("【") + label + QStringLiteral("】")},
                           {col::HCD, r.value(col::HCD)},
                           {col::NAM, r.value(col::NAM)},
                           {col::KIN, r.value(col::KIN)}});
        // Code and name now stand in the summary and in the site header, which had to copy them
        // before this.
        r.remove(col::HCD);
        r.remove(col::NAM);
    }
    rows.insert(rows.begin(), summary.begin(), summary.end());
    return int(summary.size());
}

void placeReceiptsAfterSummary(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts)
{
    size_t at = 0;
    while (at < rows.size() && isSummary(rows[at]))
        ++at;
    for (const std::vector<ReceiptRow> &receipt : receipts) {
        // The insert position stays fixed, so each row lands above the one inserted before it;
        // with no summary they go to the top.
        for (const ReceiptRow &rr : receipt)
            rows.insert(rows.begin() + qsizetype(at), rr.row);
    }
}

// The copy goes in just above the first 70 marker; without one, the rows stay as they are.
void insertClosingCopy(StatementRows &rows, const StatementRows &copy)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isMarker(rows[i], 70)) {
            rows.insert(rows.begin() + qsizetype(i), copy.begin(), copy.end());
            return;
        }
    }
}

void markSiteGroups(StatementRows &rows)
{
    QString mark = QStringLiteral("$");
    for (StatementRow &r : rows) {
        r.insert(QStringLiteral("CCL"), mark);
        r.remove(kSubtotal);
        // Switching after the row is marked leaves a 70 with the group above it: "$" up to and
        // including the first 70, "*" through the second, then "$" again.
        if (isMarker(r, 70))
            mark = mark == QLatin1String("$") ? QStringLiteral("*") : QStringLiteral("$");
    }
}

} // namespace zev::closing
