/*
 * Turns the ledger of one party, or of each party from the current totals row to the last, into
 * journal lines for one shared writer. runJournalTransfer leads: it lists the parties, asks when
 * some were transferred before, then has transferParty read each party's statement through
 * ledgerRows and add the lines to the writer. The writer is finished once, after the last party,
 * and only then are the parties noted for the next question. The window's skipDialog and cancelled
 * flags, reached through pointers, carry the dialog's outcome between these steps, so both
 * pointers must be set.
 */
#include "closing/JournalRun.h"

#include "closing/ClosingTotals.h"
#include "closing/FieldDates.h"
#include "closing/KeptRow.h"
#include "closing/UTnsDlg.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"

namespace zev::closing {

namespace {

// The tables show their rows again on every way out.
struct ControlsOff {
    // Not owned: the tables must outlive this object, whose destructor calls them again.
    std::vector<db::TTable *> tables;
    explicit ControlsOff(std::vector<db::TTable *> t) : tables(std::move(t))
    {
        for (db::TTable *x : tables)
            x->DisableControls();
    }
    ~ControlsOff()
    {
        for (db::TTable *x : tables)
            x->EnableControls();
    }
};

} // namespace

// Valid dates have a fixed width here and the code comes last, so different parties or periods
// cannot share a key: code 0012 in April 2024 gives 2024-04-01/2024-04-30/0012.
QString TransferredParties::key(const QDate &from, const QDate &to, const QString &code)
{
    return from.toString(Qt::ISODate) + u'/' + to.toString(Qt::ISODate) + u'/' + code;
}

QString TransferredParties::question(int read, const QDate &from, const QDate &to, const std::vector<Party> &parties) const
{
    std::vector<const Party *> again;
    QString earlierFile;
    for (const Party &p : parties) {
        const auto it = done_.constFind(key(from, to, p.code));
        if (it == done_.constEnd())
            continue;
        again.push_back(&p);
        // Only a transfer of another read names its file, and the first such party decides which;
        // a repeat within the same read gets the plain question.
        if (it->read != read && earlierFile.isEmpty())
            earlierFile = it->file;
    }
    if (again.empty())
        return {};
    QString who = again.front()->code + u' ' + again.front()->name;
    // The first party stands for the rest: with three repeats the text names one and adds ほか2件.
    if (again.size() > 1)
        who += QStringLiteral(" ほか%1件").arg(again.size() - 1);
    QString text = QStringLiteral("%1は転送済みです。もう一度転送しますか？").arg(who);
    // The file name is filled into its own piece of text before that is joined on, so a %1 inside
    // a party's name is not taken for its place.
    if (!earlierFile.isEmpty())
        text += QStringLiteral("\r（%1 には前の読込みの仕訳が入っています）").arg(earlierFile);
    return text;
}

void TransferredParties::note(int read, const QDate &from, const QDate &to, const std::vector<Party> &parties,
                              const QString &file)
{
    // insert replaces an entry with the same key, so a party's period keeps just its latest read
    // and file, which question compares with.
    for (const Party &p : parties)
        done_.insert(key(from, to, p.code), {read, file});
}

std::vector<JournalRow> ledgerRows(db::TTable &statement)
{
    std::vector<JournalRow> rows;
    const db::TField *kind = statement.FieldByName(QStringLiteral("DP4"));
    const db::TField *date = statement.FieldByName(QStringLiteral("DTE"));
    const db::TField *kin = statement.FieldByName(QStringLiteral("KIN"));
    const db::TField *du2 = statement.FieldByName(QStringLiteral("DU2"));
    const db::TField *hcd = statement.FieldByName(QStringLiteral("HCD"));
    const db::TField *mid = statement.FieldByName(QStringLiteral("MID"));
    const db::TField *nam = statement.FieldByName(QStringLiteral("NAM"));
    // A slip line's tax mark, after the party's tax class of the same name.
    const db::TField *lineTax = statement.FindField(QStringLiteral("ZKB_1"));
    // The field pointers are looked up once and follow the current row, so the loop only moves the
    // cursor, which ends up past the last row. The values must stay in the order of JournalRow's
    // members. An empty DP4 counts as 0, and a statement without ZKB_1 marks no line.
    for (statement.First(); !statement.Eof(); statement.Next())
        rows.push_back({kind->IsNull() ? 0 : kind->AsInteger(), fieldDate(date), kin->AsFloat(), du2->AsFloat(),
                        hcd->AsString(), mid->AsFloat(), nam->AsString(),
                        lineTax && lineTax->AsString() == QStringLiteral("非")});
    return rows;
}

namespace {

TransferredParties::Party partyOf(const db::TTable &totals)
{
    return {totals.FieldByName(QStringLiteral("STCD"))->AsString(), totals.FieldByName(QStringLiteral("NAM"))->AsString()};
}

// The parties a transfer takes: the current totals row's, or every row's from it on.
std::vector<TransferredParties::Party> partiesOfRun(JournalTransfer &t)
{
    db::TTable &totals = *t.totals;
    if (!t.continuous)
        return {partyOf(totals)};
    std::vector<TransferredParties::Party> out;
    totals.DisableControls();
    {
        // This block ends before EnableControls, so the cursor is back on its row when the
        // controls follow the table again. The loop reads a row before it first tests Eof, so the
        // table must hold one; runJournalTransfer turns an empty table away beforehand.
        const KeptRow kept(totals);
        // A walk to the end leaves the last row current with the end flag set: it counts.
        do {
            out.push_back(partyOf(totals));
            totals.Next();
        } while (!totals.Eof());
    }
    totals.EnableControls();
    return out;
}

} // namespace

void transferParty(JournalTransfer &t, std::optional<JournalWriter> &run)
{
    TTnsDlg *dlg = TnsDlg;
    db::TTable &totals = *t.totals;
    JournalPartner party;
    party.code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
    party.name = totals.FieldByName(QStringLiteral("NAM"))->AsString();
    party.taxClass = totals.FieldByName(QStringLiteral("ZKB"))->AsInteger();
    party.invoiceDate = fieldDate(totals.FieldByName(QStringLiteral("DTE")));

    dlg->Label2->SetCaption(party.name);
    // A blank or missing sub-account becomes 0. The party takes its sub-account from the edit
    // below, whether or not the dialog was shown.
    const QString sub = t.subAccountOf ? t.subAccountOf(party.code).trimmed() : QString();
    dlg->Edit1->SetText(sub.isEmpty() ? QStringLiteral("0") : sub);
    dlg->LoadSettings();
    dlg->CheckBox1->SetVisible(!t.continuous);

    ControlsOff off({t.statement});
    if (*t.skipDialog != 1 && dlg->ShowModal() != ui::mrOk) {
        *t.cancelled = 1;
        // Leaves before the writer is made or given lines, so cancelling on the first party leaves
        // run empty.
        return;
    }
    party.subAccount = dlg->Edit1->Text().trimmed();
    // Has to come before journalLines, which works from the completed party.
    if (t.completeParty)
        t.completeParty(party);
    const QList<QByteArray> lines = journalLines(t.side, dlg->Style(), party, ledgerRows(*t.statement));
    // The first party creates the writer from the dialog's fields as they are now; later parties
    // add to the same one.
    if (!run)
        run.emplace(dlg->Edit3->Text(), dlg->Edit2->Text(), dlg->CheckBox1->Checked() || *t.skipDialog == 1);
    run->add(lines);
    // From the second party on, the dialog is passed over. Nothing here clears the flag when the
    // run ends.
    if (t.continuous)
        *t.skipDialog = 1;
}

std::function<void(JournalPartner &)> invoiceOfParty(db::TTable &totals, db::TTable &company,
                                                      const QDate &periodEnd)
{
    if (!company.Active())
        company.Open();
    company.First();
    const double rate = taxRateFor(fieldDate(company.FieldByName(QStringLiteral("SZF"))),
                                   company.FieldByName(QStringLiteral("SZ1"))->AsFloat(),
                                   company.FieldByName(QStringLiteral("SZ2"))->AsFloat(), periodEnd);
    // The rate was fixed above, once for all parties, while the row's fields are read only when
    // this function is called. It holds totals by reference, so the table must outlive it.
    return [&totals, rate](JournalPartner &party) {
        const auto number = [&totals](const char *field) {
            const db::TField *f = totals.FindField(QLatin1String(field));
            return f ? f->AsFloat() : 0.0;
        };
        TotalsRowInputs in;
        in.taxClass = int(number("ZKB"));
        in.roundingMode = int(number("HSR2"));
        in.roundingUnit = int(number("SSU2"));
        in.discountPercent = number("SWB");
        in.rate = rate;
        // The inputs are captured by copy, so the figures stay this party's after the totals
        // cursor moves on. A field the totals table lacks has gone in as 0.
        party.invoiceOf = [in](double sales, double slipTax, double exempt) {
            TotalsRowInputs row = in;
            row.sales = sales;
            row.tax = slipTax;
            row.hasExempt = exempt != 0;
            row.exempt = exempt;
            const TotalsRowAmounts a = computeTotalsRow(row);
            return JournalPartner::InvoiceFigures{a.sales, a.discount, a.tax};
        };
    };
}

void runJournalTransfer(JournalTransfer &t)
{
    *t.cancelled = 0;
    std::optional<JournalWriter> run;
    if (t.continuous && !t.totals->Active())
        t.totals->Open();
    if (t.continuous && t.totals->IsEmpty()) {
        ui::Beep();
        ui::ShowWarning(QStringLiteral("転送する相手先がありません。何も書き込んでいません。"));
        return;
    }
    // Gathered before the run, because a continuous run moves the cursor and the same list is
    // needed again for note at the end.
    const std::vector<TransferredParties::Party> parties = partiesOfRun(t);
    if (t.transferred) {
        const QString again = t.transferred->question(t.read, t.from, t.to, parties);
        if (!again.isEmpty() && ui::AskYesNo(again, QString(), true) != ui::mrYes) {
            *t.cancelled = 1;
            return;
        }
    }
    try {
        if (t.continuous) {
            ControlsOff off({t.statement, t.totals});
            // From the row the screen shows as current to the last. A walk to the end (a
            // print's page loop, a key press past the last row) leaves the last row current
            // with the end flag set: the run starts on that row, not after it.
            do {
                // transferParty reads the shared statement table, so it must hold this party's
                // ledger first. A single transfer uses the statement as it already stands.
                t.buildLedger(t.totals->FieldByName(QStringLiteral("STCD"))->AsString());
                transferParty(t, run);
                if (*t.cancelled == 1)
                    break;
                t.totals->Next();
            } while (!t.totals->Eof());
            if (t.showLedger)
                t.showLedger();
        } else {
            transferParty(t, run);
        }
        if (run)
            run->finish();
    } catch (const JournalError &e) {
        ui::Beep();
        ui::ShowError(e.message());
        // Returning here skips both note and the end message, so a failed transfer is not
        // remembered as done.
        return;
    }
    if (run && t.transferred && *t.cancelled != 1)
        t.transferred->note(t.read, t.from, t.to, parties, run->shownPath());
    if (*t.cancelled != 1) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("転送終了!"));
    }
}

} // namespace zev::closing
