#include "reports/ListGroups.h"

#include "core/util/Func.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "reports/ListTable.h"

#include <QHash>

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
using RowValues = db::FieldValues;

// The ranked place of every list position: its physical position and its group's amount.
struct RankedRows {
    std::vector<qint64> positions;
    std::vector<std::optional<double>> amounts;
};

RankedRows rankRows(const ListShape &shape, bool largestFirst)
{
    RankedRows ranked;
    if (shape.rows == 0)
        return ranked;
    // The ranking amount of every position, walking up from the row above the grand total
    // alongside the group ends and the rules after them (both in list order).
    std::vector<std::optional<double>> &amount = ranked.amounts;
    amount.resize(size_t(shape.rows));
    amount.back() = largestFirst ? -kRankFence : kRankFence;
    const std::vector<int> &ends = shape.groupEnds, &rules = shape.separators;
    auto end = ends.size(), rule = rules.size(); // the first end (rule) past the row
    std::optional<double> carried;
    for (int p = shape.rows - 2; p >= 0; --p) {
        while (end > 0 && ends[end - 1] > p)
            --end;
        while (rule > 0 && rules[rule - 1] > p)
            --rule;
        const bool atEnd = end > 0 && ends[end - 1] == p;
        if (atEnd)
            carried = shape.groupAmounts[end - 1];
        // A rule right below a group end belongs to that group.
        const size_t above = atEnd ? end - 1 : end;
        if (rule > 0 && rules[rule - 1] == p && above > 0 && ends[above - 1] == p - 1)
            amount[size_t(p)] = shape.groupAmounts[above - 1];
        else
            amount[size_t(p)] = carried;
    }
    // Rows after the last group keep their place at the end.
    int tail = shape.rows - 1;
    while (tail > 0 && !amount[size_t(tail - 1)])
        --tail;

    // The runs of rows of one amount (a group, or groups of equal amounts next to each other)
    // in the order of their amounts, each in its build order; the tail last.
    struct Run {
        int first, end;
        double amount;
    };
    std::vector<Run> runs;
    for (int p = 0; p < tail; ++p) {
        const double a = amount[size_t(p)].value_or(0);
        if (runs.empty() || runs.back().amount != a)
            runs.push_back({p, p + 1, a});
        else
            runs.back().end = p + 1;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [largestFirst](const Run &x, const Run &y) { return largestFirst ? x.amount > y.amount : x.amount < y.amount; });
    runs.push_back({tail, shape.rows, 0});
    ranked.positions.resize(size_t(shape.rows));
    const qint64 step = db::placedRowStep();
    qint64 at = shape.firstPosition;
    for (const Run &r : runs)
        for (int p = r.first; p < r.end; ++p, at += step)
            ranked.positions[size_t(p)] = at;
    return ranked;
}

// What a ranked row carries besides its own values: its list position and its group's amount.
void addRank(db::FieldValues &values, int p, const std::optional<double> &amount)
{
    values.emplace_back(QStringLiteral("DID"), double(p));
    if (amount)
        values.emplace_back(QStringLiteral("DG2"), *amount);
}

class GroupWalk {
    using Texts = std::vector<QString>; // a line's texts by column (its source columns only)

public:
    GroupWalk(db::TTable *list, const ListKind &kind, QString workstation, ProductNames names, ListRanking ranking,
              db::StagedRows *staged)
        : t_(list), k_(kind), ws_(std::move(workstation)), names_(std::move(names)), ranking_(ranking), staged_(staged)
    {
        collectSources(k_.outer);
        outerKey_.columns = keyColumns(k_.outer);
        if (k_.inner) {
            collectSources(*k_.inner);
            innerKey_.columns = keyColumns(*k_.inner);
        }
        qty_ = column(QStringLiteral("QTY"));
        kin_ = column(QStringLiteral("KIN"));
        if (k_.sums == ListSums::QuantitiesMargins)
            ark_ = column(QStringLiteral("ARK"));
        if (k_.sums == ListSums::SlipTotals) {
            dno_ = column(QStringLiteral("DNO"));
            dsz_ = column(QStringLiteral("DSZ"));
            dgk_ = column(QStringLiteral("DGK"));
            zkb_ = column(QStringLiteral("ZKB"));
        }
        if (!k_.dateColumn.isEmpty())
            date_ = column(k_.dateColumn);
    }

    ListShape run()
    {
        // The lines are read once, in their order; the group rows are kept and written after
        // the read, each at a position between the lines it stands between.
        bool first = true;
        const auto line = [&](qint64 id, qint64 pos, const QVariantList &values) {
            cur_ = &values;
            lineAt_ = int(lines_.size());
            lines_.push_back({id, pos});
            lineRow(first);
            first = false;
            ++pos_;
        };
        if (staged_)
            staged_->forEach(kWorkstationField, ws_, columns_, line);
        else
            db::forEachPlacedRow(*t_, kWorkstationField, ws_, columns_, line);
        cur_ = nullptr;
        atEnd_ = true;
        if (first)
            emptyList();
        else
            lastRows();
        shape_.rows = pos_;
        place();
        if (staged_) {
            staged_->write();
            for (size_t at = 0; at < shape_.rowIds.size(); ++at)
                shape_.rowIds[at] = lineSlot_[at] ? staged_->tableId(shape_.rowIds[at]) : staged_->insertedId(shape_.rowIds[at]);
        }
        return std::move(shape_);
    }

private:
    struct Placed {
        qint64 id = 0, pos = 0;
    };
    struct GroupRow {
        int beforeLine = -1; // -1: after the last line
        int fields = 0;      // the names of its values: fieldSets_
        size_t block = 0, first = 0; // its values in cells_, `SGS` first
    };

    int column(const QString &name)
    {
        for (int i = 0; i < int(columns_.size()); ++i)
            if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        columns_ << name;
        return int(columns_.size()) - 1;
    }

    // The value of a column of the current line as the field reads it: a text (blank: ""),
    // a number (blank: 0).
    QString text(int c) const { return (*cur_)[c].toString(); }
    double number(int c) const { return (*cur_)[c].toDouble(); }

    void collectSources(const GroupLevel &level)
    {
        for (const QString &c : level.key)
            sources_.insert(c, column(c));
        for (const Cell &c : level.header)
            if (!c.source.isEmpty() && c.source != kProductName)
                sources_.insert(c.source, column(c.source));
        for (const Cell &c : level.subtotal)
            if (!c.source.isEmpty())
                sources_.insert(c.source, column(c.source));
        if (std::any_of(level.header.begin(), level.header.end(), [](const Cell &c) { return c.source == kProductName; })) {
            sources_.insert(QStringLiteral("HCD"), column(QStringLiteral("HCD")));
            sources_.insert(QStringLiteral("NAM"), column(QStringLiteral("NAM")));
        }
    }

    // The texts of the current line's source columns, into the slots of their columns (the
    // strings reused: a group starts at nearly every line of a large list).
    void capture(Texts &into) const
    {
        into.resize(columns_.size());
        for (auto it = sources_.begin(); it != sources_.end(); ++it)
            into[size_t(it.value())] = text(it.value());
    }

    QString firstText(const Texts &first, const QString &source) const
    {
        const int c = sources_.value(source, -1);
        return c >= 0 && size_t(c) < first.size() ? first[size_t(c)] : QString();
    }

    // A level's key: its columns and their texts in the line read last.
    struct Key {
        std::vector<int> columns;
        std::vector<QString> texts;
    };

    std::vector<int> keyColumns(const GroupLevel &level) const
    {
        std::vector<int> columns;
        for (const QString &c : level.key)
            columns.push_back(sources_.value(c));
        return columns;
    }

    // Takes the current line's key texts; whether they differ from the previous line's.
    bool keyChanged(Key &key) const
    {
        bool changed = key.texts.size() != key.columns.size();
        key.texts.resize(key.columns.size());
        for (size_t i = 0; i < key.columns.size(); ++i) {
            QString t = text(key.columns[i]);
            if (t != key.texts[i]) {
                key.texts[i] = std::move(t);
                changed = true;
            }
        }
        return changed;
    }

    QString cellText(const Cell &c, const Texts &first) const
    {
        QString value;
        if (c.source == kProductName) {
            value = names_ ? names_(firstText(first, QStringLiteral("HCD"))) : QString();
            if (value.isEmpty())
                value = firstText(first, QStringLiteral("NAM"));
        } else if (!c.source.isEmpty()) {
            value = firstText(first, c.source);
        }
        return c.prefix + value + c.suffix;
    }

    void addCells(RowValues &row, const std::vector<Cell> &cells, const Texts &first) const
    {
        for (const Cell &c : cells) {
            if (c.onlyWithSource && firstText(first, c.source).isEmpty())
                continue;
            row.emplace_back(c.target, cellText(c, first));
        }
    }

    // A group row kept for placing: its values alone, the names once per set of fields (a
    // list has a handful of such sets and about as many group rows as lines).
    void write(const RowValues &values, const QVariant &sgs)
    {
        const int fields = fieldSetOf(values);
        const size_t count = values.size() + 1;
        if (cells_.empty() || cells_.back().size() + count > cells_.back().capacity()) {
            cells_.emplace_back();
            cells_.back().reserve(std::max<size_t>(count, 1 << 16));
        }
        std::vector<QVariant> &block = cells_.back();
        rows_.push_back({atEnd_ ? -1 : lineAt_, fields, cells_.size() - 1, block.size()});
        block.push_back(sgs);
        for (const auto &[name, value] : values)
            block.push_back(value);
        ++pos_;
    }

    int fieldSetOf(const RowValues &values)
    {
        const auto same = [&](const QStringList &names) {
            if (names.size() != qsizetype(values.size()))
                return false;
            for (qsizetype i = 0; i < names.size(); ++i)
                if (names[i] != values[size_t(i)].first)
                    return false;
            return true;
        };
        for (int k = 0; k < int(fieldSets_.size()); ++k)
            if (same(fieldSets_[size_t(k)]))
                return k;
        QStringList names;
        for (const auto &[name, value] : values)
            names << name;
        fieldSets_.push_back(names);
        return int(fieldSets_.size()) - 1;
    }

    // The values of group row `r` with their names, in a buffer reused from row to row.
    db::FieldValues &valuesOf(size_t r)
    {
        const GroupRow &row = rows_[r];
        const QStringList &names = fieldSets_[size_t(row.fields)];
        const QVariant *cell = cells_[row.block].data() + row.first;
        values_.clear();
        values_.emplace_back(kWorkstationField, ws_);
        values_.emplace_back(QStringLiteral("SGS"), cell[0]);
        for (qsizetype i = 0; i < names.size(); ++i)
            values_.emplace_back(names[i], cell[i + 1]);
        return values_;
    }

    // An empty row to fill (the buffer reused).
    RowValues &newRow()
    {
        row_.clear();
        return row_;
    }

    // Writes the group rows between the lines; when two lines stand too close for the rows
    // between them, every row of the list gets a new position instead. Ranked, every row goes
    // to its ranked place. The rows' ids in list order go into the shape.
    void place()
    {
        const qint64 step = db::placedRowStep();
        db::PlacedRowWriter writer(*t_);
        const qint64 first = lines_.empty() ? db::lastPlacedPosition(*t_) + step : lines_.front().pos;
        shape_.rowIds.reserve(size_t(pos_));
        shape_.firstPosition = first;
        if (ranking_ != ListRanking::None) {
            placeRanked(writer);
            return;
        }
        bool roomy = true;
        {
            size_t r = 0;
            for (size_t i = 0; i < lines_.size() && roomy; ++i) {
                qint64 count = 0;
                for (; r < rows_.size() && rows_[r].beforeLine == int(i); ++r)
                    ++count;
                const qint64 below = i == 0 ? first - step : lines_[i - 1].pos;
                roomy = lines_[i].pos - below > count;
            }
        }
        size_t r = 0;
        qint64 renumbered = first;
        const auto putRow = [&](qint64 pos) {
            shape_.rowIds.push_back(insertRow(writer, pos, valuesOf(r)));
            ++r;
        };
        for (size_t i = 0; i < lines_.size(); ++i) {
            size_t end = r;
            while (end < rows_.size() && rows_[end].beforeLine == int(i))
                ++end;
            const qint64 count = qint64(end - r);
            if (roomy) {
                const qint64 below = i == 0 ? first - step : lines_[i - 1].pos;
                const qint64 gap = lines_[i].pos - below;
                for (qint64 k = 1; r < end; ++k)
                    putRow(below + gap * k / (count + 1));
            } else {
                while (r < end) {
                    putRow(renumbered);
                    renumbered += step;
                }
                moveLine(writer, lines_[i].id, renumbered, {});
                renumbered += step;
            }
            lineId(lines_[i].id);
        }
        qint64 after = lines_.empty() ? first - step : (roomy ? lines_.back().pos : renumbered - step);
        while (r < rows_.size()) {
            after += step;
            putRow(after);
        }
    }

    // Every row written once at its ranked place: the group rows inserted there with their rank,
    // then the lines moved there in record order (the table read and written front to back).
    void placeRanked(db::PlacedRowWriter &writer)
    {
        const RankedRows ranked = rankRows(shape_, ranking_ == ListRanking::LargestFirst);
        std::vector<std::pair<qint64, int>> lineRanks; // id, list position
        lineRanks.reserve(lines_.size());
        int p = 0;
        size_t r = 0;
        const auto putRow = [&] {
            db::FieldValues &values = valuesOf(r);
            addRank(values, p, ranked.amounts[size_t(p)]);
            shape_.rowIds.push_back(insertRow(writer, ranked.positions[size_t(p)], values));
            ++r;
            ++p;
        };
        for (size_t i = 0; i < lines_.size(); ++i) {
            while (r < rows_.size() && rows_[r].beforeLine == int(i))
                putRow();
            lineRanks.emplace_back(lines_[i].id, p);
            lineId(lines_[i].id);
            ++p;
        }
        while (r < rows_.size())
            putRow();
        // Held-back lines come in record order already.
        if (!std::is_sorted(lineRanks.begin(), lineRanks.end()))
            std::sort(lineRanks.begin(), lineRanks.end());
        db::FieldValues values;
        for (const auto &[id, at] : lineRanks) {
            values.clear();
            addRank(values, at, ranked.amounts[size_t(at)]);
            moveLine(writer, id, ranked.positions[size_t(at)], values);
        }
    }

    // A group row: into the table, or among the held-back lines.
    qint64 insertRow(db::PlacedRowWriter &writer, qint64 pos, const db::FieldValues &values)
    {
        lineSlot_.push_back(false);
        return staged_ ? staged_->insert(pos, values) : writer.insert(pos, values);
    }

    // A line moved: in the table, or where the held-back line will be written.
    void moveLine(db::PlacedRowWriter &writer, qint64 id, qint64 pos, const db::FieldValues &values)
    {
        if (staged_)
            staged_->move(id, pos, values);
        else
            writer.update(id, pos, values);
    }

    void lineId(qint64 id)
    {
        lineSlot_.push_back(true);
        shape_.rowIds.push_back(id);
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
        RowValues &row = newRow();
        addCells(row, k_.outer.header, outerFirst_);
        write(row, 1);
    }

    void innerSubtotal()
    {
        RowValues &row = newRow();
        row.emplace_back(QStringLiteral("KIK"), k_.inner->label);
        addCells(row, k_.inner->subtotal, innerFirst_);
        row.emplace_back(QStringLiteral("QTY"), inner_.qty);
        row.emplace_back(QStringLiteral("KIN"), inner_.kin);
        write(row, 1);
        inner_ = {};
    }

    void outerSubtotal()
    {
        RowValues &row = newRow();
        row.emplace_back(QStringLiteral("KIK"), k_.outer.label);
        sumsInto(row, outer_, true);
        shape_.groupEnds.push_back(pos_);
        shape_.groupAmounts.push_back(outer_.kin);
        write(row, 1);
        outer_ = {};
        RowValues &rule = newRow();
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
        RowValues &row = newRow();
        row.emplace_back(QStringLiteral("KIK"), kGrandTotalLabel);
        sumsInto(row, grand_, true);
        write(row, 1);
    }

    // A slip adds what the list shows of it: its lines, and its tax when its tax row is shown,
    // so that the totals and the footer (the lines and tax rows) stand on one basis.
    void closeSlip()
    {
        double shown = slipLines_;
        if (k_.taxRows && slipZkb_ < 2) {
            write({{QStringLiteral("KIK"), kTaxLabel}, {QStringLiteral("KIN"), slipDsz_}}, 0);
            shown += slipDsz_;
        }
        if (k_.slipTotalRows)
            write({{QStringLiteral("KIK"), kSlipTotalLabel}, {QStringLiteral("KIN"), slipDgk_}}, QVariant());
        outer_.kin += shown;
        grand_.kin += shown;
        slipLines_ = 0;
    }

    void lineRow(bool first)
    {
        const QVariant date = date_ >= 0 ? (*cur_)[date_] : QVariant();
        const bool outerChanged = keyChanged(outerKey_);
        const bool innerChanged = k_.inner && (keyChanged(innerKey_) || outerChanged);
        if (first) {
            capture(outerFirst_);
            innerFirst_ = outerFirst_;
            runningDate_ = date;
            header();
        } else {
            if (k_.sums == ListSums::SlipTotals && number(dno_) != slipDno_)
                closeSlip();
            const bool dateChanged = date_ >= 0 && date != runningDate_;
            if (innerChanged)
                innerSubtotal();
            if (outerChanged) {
                outerSubtotal();
                if (dateChanged) {
                    dateTotal();
                    runningDate_ = date;
                }
                capture(outerFirst_);
                header();
            } else if (dateChanged) {
                dateTotal();
                runningDate_ = date;
            }
            if (innerChanged && outerChanged)
                innerFirst_ = outerFirst_;
            else if (innerChanged)
                capture(innerFirst_);
        }
        if (k_.sums == ListSums::SlipTotals) {
            slipDno_ = number(dno_);
            slipDsz_ = number(dsz_);
            slipDgk_ = number(dgk_);
            slipZkb_ = int(std::llround(number(zkb_)));
            slipLines_ += number(kin_);
        } else {
            const double q = number(qty_), k = number(kin_), a = ark_ >= 0 ? number(ark_) : 0;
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
        if (date_ >= 0)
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
    ListRanking ranking_;
    db::StagedRows *staged_;
    std::vector<bool> lineSlot_; // per row id of the shape: a line's (else a group row's)
    QStringList columns_;          // read from every line
    QHash<QString, int> sources_;  // texts of a group's first line, by column
    int qty_ = -1, kin_ = -1, ark_ = -1, dno_ = -1, dsz_ = -1, dgk_ = -1, zkb_ = -1, date_ = -1;
    const QVariantList *cur_ = nullptr;
    int lineAt_ = 0;
    std::vector<Placed> lines_;
    std::vector<GroupRow> rows_;
    // The group rows' values, one after another in blocks that never move (a large list has
    // about as many group rows as lines: one allocation each was most of the walk).
    std::vector<std::vector<QVariant>> cells_;
    std::vector<QStringList> fieldSets_;
    db::FieldValues values_;
    RowValues row_;

    int pos_ = 0;
    bool atEnd_ = false;
    ListShape shape_;
    Texts outerFirst_, innerFirst_;
    Key outerKey_, innerKey_;
    QVariant runningDate_;
    Sums inner_, outer_, grand_, date_sums_;
    double slipDno_ = 0, slipDsz_ = 0, slipDgk_ = 0, slipLines_ = 0;
    int slipZkb_ = 0;
};

} // namespace

std::optional<double> marginPercent(double ark, double kin)
{
    if (kin == 0)
        return std::nullopt;
    return double(Func::RoundByMode(3, (long double)ark / kin * 10000)) / 100;
}

ListShape buildGroups(db::TTable *list, const ListKind &kind, const QString &workstation, const ProductNames &productNames,
                      ListRanking ranking, db::StagedRows *lines)
{
    ListShape shape = GroupWalk(list, kind, workstation, productNames, ranking, lines).run();
    if (ranking != ListRanking::None || lines)
        list->Refresh();
    return shape;
}

} // namespace zev::reports
