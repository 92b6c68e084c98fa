#include "closing/DocumentIssue.h"

#include "closing/InvoiceTotals.h"
#include "closing/KeptRow.h"
#include "core/data/SequenceNumbers.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <algorithm>
#include <exception>

namespace zev::closing {

namespace {

const QStringList kInvoiceColumns = {"ZSK", "NKG", "GNG", "TNG", "SNG", "NNG", "KKZ", "DUG", "SZG", "SKG", "KSK", "DCT"};

void prepare(db::TQuery &q, const db::TTable &like)
{
    q.SetSessionName(like.SessionName());
    q.SetDatabaseName(like.DatabaseName());
}

QString extraCondition(const IssueSide &side)
{
    return side.historyCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + side.historyCondition;
}

// The first history row (by DID) of the code covering the whole period with a number; 0: none.
QVariant coveringRow(const IssueSide &side, const db::TTable &history, const QString &code, const IssueRequest &r)
{
    db::TQuery q;
    prepare(q, history);
    q.SQL().Add(QStringLiteral("SELECT H.DID FROM \"%1\" H").arg(side.historyFile));
    q.SQL().Add(QStringLiteral("WHERE (H.%1 = :CODE) AND (H.DTF <= :DTF) AND (H.DTT >= :DTT) AND (H.SNO > 0)")
                    .arg(side.codeField) + extraCondition(side));
    q.SQL().Add(QStringLiteral("ORDER BY H.DID"));
    q.ParamByName(QStringLiteral("CODE"))->SetAsString(code);
    q.ParamByName(QStringLiteral("DTF"))->SetAsDate(r.from);
    q.ParamByName(QStringLiteral("DTT"))->SetAsDate(r.to);
    q.Open();
    return q.Eof() ? QVariant() : q.Fields(0)->Value();
}

void deleteLaterRows(const IssueSide &side, const db::TTable &history, const QString &code, const QDate &from)
{
    db::TQuery q;
    prepare(q, history);
    q.SQL().Add(QStringLiteral("DELETE FROM \"%1\" H").arg(side.historyFile));
    q.SQL().Add(QStringLiteral("WHERE (H.%1 = :CODE) AND (H.DTF > :DTF)").arg(side.codeField) + extraCondition(side));
    q.ParamByName(QStringLiteral("CODE"))->SetAsString(code);
    q.ParamByName(QStringLiteral("DTF"))->SetAsDate(from);
    q.ExecSQL();
}

void setDate(db::TTable &t, const char *field, TDateTime v)
{
    t.FieldByName(QLatin1String(field))->SetAsDateTime(v);
}

QString periodText(const QDate &from, const QDate &to)
{
    return QStringLiteral("%1～%2").arg(from.toString(QStringLiteral("yyyy/MM/dd")), to.toString(QStringLiteral("yyyy/MM/dd")));
}

} // namespace

IssueSide invoiceIssueSide()
{
    return {QStringLiteral("q72seidt.DB"), QStringLiteral("STCD"), QString(), QStringLiteral("請求書No."),
            QStringLiteral("TCD"), kInvoiceColumns};
}

IssueSide siteIssueSide()
{
    return {QStringLiteral("Kseidt.DB"), QStringLiteral("NCD"), QString(), QStringLiteral("工事請求書No."),
            QStringLiteral("NCD"), kInvoiceColumns};
}

IssueSide noticeIssueSide(bool outsourcers)
{
    return {QStringLiteral("q72sihdt.DB"), QStringLiteral("STCD"),
            outsourcers ? QStringLiteral("(H.DP3 = 2)") : QStringLiteral("((H.DP3 <> 2) OR (H.DP3 IS NULL))"),
            // The paying party's own record: the payee whose own code is the party's code, not
            // the first payee paying through the party.
            QStringLiteral("支払通知No."), outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD"),
            kInvoiceColumns + QStringList{QStringLiteral("DP3")}};
}

IssueResult issueDocument(const IssueSide &side, const IssueTables &t, const IssueRequest &r)
{
    db::TTable &totals = *t.totals;
    db::TTable &history = *t.history;
    db::TTable &conditions = *t.conditions;
    const QString code = totals.FieldByName(side.codeField)->AsString();
    // The row shown is no longer in the work table (another read replaced it): nothing to issue.
    if (code.isEmpty())
        throw db::EDatabaseError(QStringLiteral("表示している集計の行が作業ﾃｰﾌﾞﾙにありません（別の読込みで作り直されました）。"
                                                "何も保存していません。読込みからやり直してください。"));
    if (!history.Active())
        history.Open();
    std::vector<db::TTable *> written = {&history, &conditions};
    if (t.partners) {
        t.partners->SetFiltered(false);
        written.push_back(t.partners);
    }

    double number = 0;
    bool known = false;
    try {
        db::TTransaction tx(written);
        const QVariant covering = coveringRow(side, history, code, r);
        known = !covering.isNull() && history.Locate(QStringLiteral("DID"), covering);
        if (t.partners && t.partners->Locate(side.partnerField, code)) {
            db::TTable &p = *t.partners;
            p.Edit();
            setDate(p, "ZSD", r.issuedOn);
            setDate(p, "ZSF", dateToDateTime(r.from));
            setDate(p, "ZST", dateToDateTime(r.to));
            if (!known)
                p.FieldByName(QStringLiteral("ZZSK"))->SetValue(p.FieldByName(QStringLiteral("ZSK"))->Value());
            p.FieldByName(QStringLiteral("ZSK"))->SetAsFloat(totals.FieldByName(QStringLiteral("KSK"))->AsFloat());
            p.Post();
        }
        if (known) {
            number = history.FieldByName(QStringLiteral("SNO"))->AsFloat();
            history.Edit();
        } else {
            // A number no document ever had: the proposal of the read at least, and never one the
            // condition record or the counter gave before.
            const qint64 proposed = qint64(totals.FieldByName(QStringLiteral("SNO"))->AsFloat());
            const qint64 afterLast = qint64(conditions.FieldByName(QStringLiteral("SNO"))->AsFloat()) + 1;
            number = double(nextDocumentNumber(side.numberKey, std::max(proposed, afterLast)));
            history.Append();
        }
        history.FieldByName(side.codeField)->SetAsString(code);
        for (const QString &f : side.copied)
            history.FieldByName(f)->SetValue(totals.FieldByName(f)->Value());
        history.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        setDate(history, "DTE", r.issuedOn);
        setDate(history, "DTF", dateToDateTime(r.from));
        setDate(history, "DTT", dateToDateTime(r.to));
        history.Post();
        deleteLaterRows(side, history, code, r.from);
        conditions.Edit();
        conditions.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        conditions.Post();
        tx.Commit();
    } catch (...) {
        // Rolled back: nothing stays half edited on screen.
        for (db::TTable *x : written) {
            if (x->State() == db::dsEdit || x->State() == db::dsInsert)
                x->Cancel();
        }
        history.Refresh();
        throw;
    }
    history.Refresh();
    // The number the document got, in the row the layouts print.
    totals.Edit();
    totals.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
    totals.Post();
    return {number, known};
}

void IssueTally::add(const QString &code, const IssueResult &issued, std::optional<bool> printed)
{
    if (!issued.again) {
        ++newOnes_;
        return;
    }
    QString named = QStringLiteral("%1  No.%2").arg(code).arg(qint64(issued.number));
    // The paper the partner holds says the amounts before: whether a new one went out.
    if (printed)
        named += *printed ? QStringLiteral("  印刷しました") : QStringLiteral("  印刷していません");
    again_ << named;
}

QString IssueTally::rewrittenText(const QString &documentName) const
{
    if (again_.isEmpty())
        return {};
    constexpr int kNamed = 10;
    QStringList named = again_.mid(0, kNamed);
    if (again_.size() > kNamed)
        named << QStringLiteral("ほか %1件").arg(again_.size() - kNamed);
    return QStringLiteral("発行済みの%1を、同じ番号のまま今の集計で書き直しました：%2件\r%3")
        .arg(documentName)
        .arg(again_.size())
        .arg(named.join(QStringLiteral("\r")));
}

QString IssueTally::endMessage(const QString &endText, const QString &documentName, const QDate &from, const QDate &to) const
{
    if (again_.isEmpty())
        return endText;
    const QString rewritten = rewrittenText(documentName);
    if (newOnes_ == 0)
        return QStringLiteral("%1 の%2は発行済みです。新しく発行した%2はありません。\r%3")
            .arg(periodText(from, to), documentName, rewritten);
    QStringList lines;
    if (!endText.isEmpty())
        lines << endText;
    lines << QStringLiteral("新しく発行した%1：%2件").arg(documentName).arg(newOnes_) << rewritten;
    return lines.join(QStringLiteral("\r"));
}

ReissueOutcome reissueDocuments(const IssueSide &side, const IssueTables &tables, const std::vector<ChangedDocument> &changed,
                                const QDate &from, const QDate &to, const QString &documentName, const IssuePrint &print)
{
    IssueTally tally;
    for (const ChangedDocument &d : changed) {
        if (!tables.totals->Locate(side.codeField, d.code))
            continue;
        try {
            const IssueResult issued = issueDocument(side, tables, {from, to, dateToDateTime(d.issuedOn)});
            tally.add(d.code, issued, print ? print() : std::nullopt);
        } catch (const std::exception &e) {
            QStringList lines{QString::fromUtf8(e.what()),
                              QStringLiteral("%1 の%2の発行し直しを %3 で中断しました。").arg(periodText(from, to), documentName, d.code)};
            if (const QString rewritten = tally.rewrittenText(documentName); !rewritten.isEmpty())
                lines << rewritten;
            lines << QStringLiteral("読込みませんでした。");
            return {false, lines.join(QStringLiteral("\r"))};
        }
    }
    const QString rewritten = tally.rewrittenText(documentName);
    if (rewritten.isEmpty())
        return {true, {}};
    return {true, QStringLiteral("先に %1 の%2を発行し直しました。\r%3\r続けて読込みます。")
                      .arg(periodText(from, to), documentName, rewritten)};
}

std::vector<IssuedDocument> laterDocuments(const IssueSide &side, const db::TTable &history, const QStringList &codes,
                                           const QDate &from)
{
    std::vector<IssuedDocument> out;
    for (const QString &code : codes) {
        db::TQuery q;
        prepare(q, history);
        q.SQL().Add(QStringLiteral("SELECT H.SNO, H.DTF, H.DTT FROM \"%1\" H").arg(side.historyFile));
        q.SQL().Add(QStringLiteral("WHERE (H.%1 = :CODE) AND (H.DTF > :DTF)").arg(side.codeField) + extraCondition(side));
        q.SQL().Add(QStringLiteral("ORDER BY H.DTF, H.DID"));
        q.ParamByName(QStringLiteral("CODE"))->SetAsString(code);
        q.ParamByName(QStringLiteral("DTF"))->SetAsDate(from);
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto date = [&q](int i) {
                const db::TField *f = q.Fields(i);
                return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
            };
            out.push_back({code, q.Fields(0)->AsFloat(), date(1), date(2)});
        }
    }
    return out;
}

QStringList codesOfRun(db::TTable &totals, const QString &codeField, bool all)
{
    if (!all)
        return {totals.FieldByName(codeField)->AsString()};
    QStringList codes;
    totals.DisableControls();
    {
        const KeptRow kept(totals);
        for (totals.First(); !totals.Eof(); totals.Next())
            codes << totals.FieldByName(codeField)->AsString();
    }
    totals.EnableControls();
    return codes;
}

QString laterDocumentsQuestion(const std::vector<IssuedDocument> &later, const QString &documentName)
{
    if (later.empty())
        return {};
    QStringList lines;
    for (const IssuedDocument &d : later)
        lines << QStringLiteral("%1  No.%2  %3").arg(d.code).arg(qint64(d.number)).arg(periodText(d.from, d.to));
    return QStringLiteral("後の期間の発行済み%1が削除されます。\r%2\r発行しますか？").arg(documentName, lines.join(QStringLiteral("\r")));
}

} // namespace zev::closing
