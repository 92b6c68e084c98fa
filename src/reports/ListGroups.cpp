#include "reports/ListGroups.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "reports/ListTable.h"

#include <QSet>

#include <algorithm>

#include <cmath>
#include <utility>

namespace zev::reports {

namespace {

constexpr double kRankFence = 999999999;

struct Sums {
    double qty = 0, kin = 0, ark = 0;
    void add(double q, double k, double a)
    {
        qty += q;
        kin += k;
        ark += a;
    }
};

// A row about to be written: column values; `SGS` empty unless set.
using RowValues = std::vector<std::pair<QString, QVariant>>;

class GroupWalk {
public:
    GroupWalk(db::TTable *list, const ListKind &kind, QString workstation, ProductNames names)
        : t_(list), k_(kind), ws_(std::move(workstation)), names_(std::move(names))
    {
        collectSources(k_.outer);
        if (k_.inner)
            collectSources(*k_.inner);
        qty_ = t_->FieldByName(QStringLiteral("QTY"));
        kin_ = t_->FieldByName(QStringLiteral("KIN"));
        ark_ = k_.sums == ListSums::QuantitiesMargins ? t_->FieldByName(QStringLiteral("ARK")) : nullptr;
        if (k_.sums == ListSums::SlipTotals) {
            dno_ = t_->FieldByName(QStringLiteral("DNO"));
            dsz_ = t_->FieldByName(QStringLiteral("DSZ"));
            dgk_ = t_->FieldByName(QStringLiteral("DGK"));
            zkb_ = t_->FieldByName(QStringLiteral("ZKB"));
        }
        if (!k_.dateColumn.isEmpty())
            date_ = t_->FieldByName(k_.dateColumn);
    }

    ListShape run()
    {
        t_->First();
        bool first = true;
        while (!t_->Eof()) {
            lineRow(first);
            first = false;
            ++pos_;
            t_->Next();
        }
        atEnd_ = true;
        if (first)
            emptyList();
        else
            lastRows();
        shape_.rows = pos_;
        return std::move(shape_);
    }

private:
    void collectSources(const GroupLevel &level)
    {
        for (const QString &c : level.key)
            sources_.insert(c);
        for (const Cell &c : level.header)
            if (!c.source.isEmpty() && c.source != kProductName)
                sources_.insert(c.source);
        for (const Cell &c : level.subtotal)
            if (!c.source.isEmpty())
                sources_.insert(c.source);
        if (std::any_of(level.header.begin(), level.header.end(), [](const Cell &c) { return c.source == kProductName; }))
            sources_ << QStringLiteral("HCD") << QStringLiteral("NAM");
    }

    QHash<QString, QString> capture() const
    {
        QHash<QString, QString> v;
        for (const QString &c : sources_)
            v.insert(c, t_->FieldByName(c)->AsString());
        return v;
    }

    static QStringList keyOf(const QHash<QString, QString> &row, const GroupLevel &level)
    {
        QStringList k;
        for (const QString &c : level.key)
            k << row.value(c);
        return k;
    }

    QString cellText(const Cell &c, const QHash<QString, QString> &first) const
    {
        QString value;
        if (c.source == kProductName) {
            value = names_ ? names_(first.value(QStringLiteral("HCD"))) : QString();
            if (value.isEmpty())
                value = first.value(QStringLiteral("NAM"));
        } else if (!c.source.isEmpty()) {
            value = first.value(c.source);
        }
        return c.prefix + value + c.suffix;
    }

    void addCells(RowValues &row, const std::vector<Cell> &cells, const QHash<QString, QString> &first) const
    {
        for (const Cell &c : cells) {
            if (c.onlyWithSource && first.value(c.source).isEmpty())
                continue;
            row.emplace_back(c.target, cellText(c, first));
        }
    }

    void write(const RowValues &values, const QVariant &sgs)
    {
        if (atEnd_)
            t_->Append();
        else
            t_->Insert();
        t_->FieldByName(kWorkstationField)->SetAsString(ws_);
        t_->FieldByName(QStringLiteral("SGS"))->SetValue(sgs);
        for (const auto &[column, value] : values)
            t_->FieldByName(column)->SetValue(value);
        t_->Post();
        if (!atEnd_)
            t_->Next(); // back onto the line the row went before
        ++pos_;
    }

    void sumsInto(RowValues &row, const Sums &s, bool quantities) const
    {
        if (quantities && k_.sums != ListSums::SlipTotals)
            row.emplace_back(QStringLiteral("QTY"), s.qty);
        row.emplace_back(QStringLiteral("KIN"), s.kin);
        if (k_.sums == ListSums::QuantitiesMargins) {
            row.emplace_back(QStringLiteral("ARK"), s.ark);
            if (const auto arr = marginPercent(s.ark, s.kin))
                row.emplace_back(QStringLiteral("ARR"), *arr);
        }
    }

    void header()
    {
        RowValues row;
        addCells(row, k_.outer.header, outerFirst_);
        write(row, 1);
    }

    void innerSubtotal()
    {
        RowValues row{{QStringLiteral("KIK"), k_.inner->label}};
        addCells(row, k_.inner->subtotal, innerFirst_);
        row.emplace_back(QStringLiteral("QTY"), inner_.qty);
        row.emplace_back(QStringLiteral("KIN"), inner_.kin);
        write(row, 1);
        inner_ = {};
    }

    void outerSubtotal()
    {
        RowValues row{{QStringLiteral("KIK"), k_.outer.label}};
        sumsInto(row, outer_, true);
        shape_.groupEnds.push_back(pos_);
        shape_.groupAmounts.push_back(outer_.kin);
        write(row, 1);
        outer_ = {};
        RowValues rule;
        for (const QString &c : k_.separator)
            rule.emplace_back(c, kSeparatorRule);
        shape_.separators.push_back(pos_);
        write(rule, QVariant());
    }

    void dateTotal()
    {
        shape_.groupEnds.push_back(pos_);
        shape_.groupAmounts.push_back(date_sums_.kin);
        write({{QStringLiteral("KIK"), kDateTotalLabel}, {QStringLiteral("QTY"), date_sums_.qty}, {QStringLiteral("KIN"), date_sums_.kin}}, 1);
        date_sums_ = {};
        write({{QStringLiteral("TNA"), kDoubleRule}, {QStringLiteral("KIK"), kDoubleRule}, {QStringLiteral("TCD"), kDoubleRule}},
              QVariant());
    }

    void grandTotal()
    {
        RowValues row{{QStringLiteral("KIK"), kGrandTotalLabel}};
        sumsInto(row, grand_, true);
        write(row, 1);
    }

    void closeSlip()
    {
        if (k_.taxRows && slipZkb_ < 2)
            write({{QStringLiteral("KIK"), kTaxLabel}, {QStringLiteral("KIN"), slipDsz_}}, 0);
        if (k_.slipTotalRows)
            write({{QStringLiteral("KIK"), kSlipTotalLabel}, {QStringLiteral("KIN"), slipDgk_}}, QVariant());
        outer_.kin += slipDgk_;
        grand_.kin += slipDgk_;
    }

    void lineRow(bool first)
    {
        const QHash<QString, QString> row = capture();
        const QVariant date = date_ ? date_->Value() : QVariant();
        if (first) {
            outerFirst_ = innerFirst_ = row;
            outerKey_ = keyOf(row, k_.outer);
            if (k_.inner)
                innerKey_ = keyOf(row, *k_.inner);
            runningDate_ = date;
            header();
        } else {
            if (k_.sums == ListSums::SlipTotals && dno_->AsFloat() != slipDno_)
                closeSlip();
            const QStringList outerKey = keyOf(row, k_.outer);
            const bool outerChanged = outerKey != outerKey_;
            const QStringList innerKey = k_.inner ? keyOf(row, *k_.inner) : QStringList();
            const bool innerChanged = k_.inner && (outerChanged || innerKey != innerKey_);
            const bool dateChanged = date_ && date != runningDate_;
            if (innerChanged)
                innerSubtotal();
            if (outerChanged) {
                outerSubtotal();
                if (dateChanged) {
                    dateTotal();
                    runningDate_ = date;
                }
                outerFirst_ = row;
                header();
            } else if (dateChanged) {
                dateTotal();
                runningDate_ = date;
            }
            if (innerChanged)
                innerFirst_ = row;
            outerKey_ = outerKey;
            innerKey_ = innerKey;
        }
        if (k_.sums == ListSums::SlipTotals) {
            slipDno_ = dno_->AsFloat();
            slipDsz_ = dsz_->AsFloat();
            slipDgk_ = dgk_->AsFloat();
            slipZkb_ = zkb_->AsInteger();
        } else {
            const double q = qty_->AsFloat(), k = kin_->AsFloat(), a = ark_ ? ark_->AsFloat() : 0;
            inner_.add(q, k, a);
            outer_.add(q, k, a);
            grand_.add(q, k, a);
            date_sums_.add(q, k, a);
        }
    }

    void lastRows()
    {
        if (k_.sums == ListSums::SlipTotals)
            closeSlip();
        if (k_.inner)
            innerSubtotal();
        outerSubtotal();
        if (date_)
            dateTotal();
        grandTotal();
    }

    // With no line, only the slip kind writes its rows: all zero, without a header.
    void emptyList()
    {
        if (k_.sums != ListSums::SlipTotals)
            return;
        slipZkb_ = 0;
        closeSlip();
        outerSubtotal();
        grandTotal();
    }

    db::TTable *t_;
    const ListKind &k_;
    QString ws_;
    ProductNames names_;
    QSet<QString> sources_;
    db::TField *qty_ = nullptr, *kin_ = nullptr, *ark_ = nullptr, *dno_ = nullptr, *dsz_ = nullptr, *dgk_ = nullptr;
    db::TField *zkb_ = nullptr, *date_ = nullptr;

    int pos_ = 0;
    bool atEnd_ = false;
    ListShape shape_;
    QHash<QString, QString> outerFirst_, innerFirst_;
    QStringList outerKey_, innerKey_;
    QVariant runningDate_;
    Sums inner_, outer_, grand_, date_sums_;
    double slipDno_ = 0, slipDsz_ = 0, slipDgk_ = 0;
    int slipZkb_ = 0;
};

} // namespace

std::optional<double> marginPercent(double ark, double kin)
{
    if (kin == 0)
        return std::nullopt;
    return double(Func::RoundByMode(3, (long double)ark / kin * 10000)) / 100;
}

ListShape buildGroups(db::TTable *list, const ListKind &kind, const QString &workstation, const ProductNames &productNames)
{
    return GroupWalk(list, kind, workstation, productNames).run();
}

void rankGroups(db::TTable *list, const ListShape &shape, bool largestFirst)
{
    if (shape.rows == 0)
        return;
    // The ranking amount of every position, walking up from the row above the grand total.
    std::vector<std::optional<double>> amount(size_t(shape.rows));
    amount.back() = largestFirst ? -kRankFence : kRankFence;
    QHash<int, double> ends;
    for (size_t i = 0; i < shape.groupEnds.size(); ++i)
        ends.insert(shape.groupEnds[i], shape.groupAmounts[i]);
    const QSet<int> rules(shape.separators.begin(), shape.separators.end());
    std::optional<double> carried;
    for (int p = shape.rows - 2; p >= 0; --p) {
        if (ends.contains(p))
            carried = ends.value(p);
        if (rules.contains(p) && ends.contains(p - 1))
            amount[size_t(p)] = ends.value(p - 1);
        else
            amount[size_t(p)] = carried;
    }
    // Rows after the last group keep their place at the end.
    int tail = shape.rows - 1;
    while (tail > 0 && !amount[size_t(tail - 1)])
        --tail;

    list->First();
    for (int p = 0; !list->Eof(); ++p, list->Next()) {
        list->Edit();
        list->FieldByName(QStringLiteral("DID"))->SetAsFloat(p);
        if (p < shape.rows && amount[size_t(p)])
            list->FieldByName(QStringLiteral("DG2"))->SetAsFloat(*amount[size_t(p)]);
        list->Post();
    }

    const db::TableDef *def = listTableDef(list->TableName());
    const QString columns = listColumnList(*def);
    const QString parked = workstationOfTable(list) + QStringLiteral("\t");
    const QString table = QLatin1Char('"') + def->fileName + QLatin1Char('"');
    execOnList(list, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET WKS = :PARKED"), QString(),
               {{QStringLiteral("PARKED"), parked}});
    const auto copyBack = [&](const QString &where, const QString &order) {
        db::TQuery q;
        q.SetDatabaseName(list->DatabaseName());
        q.SetSessionName(list->SessionName());
        q.SQL().Add(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(", WKS)"));
        q.SQL().Add(QStringLiteral("SELECT ") + columns + QStringLiteral(", :WKS AS WKS FROM ") + table);
        q.SQL().Add(QStringLiteral("WHERE (WKS = :PARKED) AND (") + where + QLatin1Char(')'));
        q.SQL().Add(QStringLiteral("ORDER BY ") + order);
        q.ParamByName(QStringLiteral("WKS"))->SetAsString(workstationOfTable(list));
        q.ParamByName(QStringLiteral("PARKED"))->SetAsString(parked);
        q.ParamByName(QStringLiteral("TAIL"))->SetAsFloat(tail);
        q.ExecSQL();
    };
    copyBack(QStringLiteral("DID < :TAIL"), largestFirst ? QStringLiteral("DG2 DESC, DID") : QStringLiteral("DG2, DID"));
    copyBack(QStringLiteral("DID >= :TAIL"), QStringLiteral("DID"));
    db::TQuery drop;
    drop.SetDatabaseName(list->DatabaseName());
    drop.SetSessionName(list->SessionName());
    drop.SQL().Add(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE WKS = :PARKED"));
    drop.ParamByName(QStringLiteral("PARKED"))->SetAsString(parked);
    drop.ExecSQL();
    list->Refresh();
}

} // namespace zev::reports
