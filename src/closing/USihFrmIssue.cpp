// Issuing payment notices: each notice is stored in one transaction (history, the paying
// party's last-notice fields, later notices removed, the condition's number and the counter),
// then printed; and the page's three other prints.
#include "closing/USihFrm.h"

#include "core/UMenFrm.h"
#include "core/data/SequenceNumbers.h"
#include "core/util/DatasetText.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "print/UPrtDlg.h"

#include <exception>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

const QString kNoticeKey = QStringLiteral("支払通知No.");

QDate dateOf(const TTable &t, const char *field)
{
    return dateTimeToDate(t.FieldByName(QLatin1String(field))->AsDateTime());
}

// The history rows of a paying party and payee kind, as a condition on alias H.
QString kindOfHistory(bool outsourcers)
{
    return outsourcers ? QStringLiteral("(H.DP3 = 2)") : QStringLiteral("((H.DP3 <> 2) OR (H.DP3 IS NULL))");
}

// The first notice (by DID) of the paying party covering the whole period; 0 when none.
double coveringNotice(const QString &session, const QString &code, bool outsourcers, const QDate &from, const QDate &to)
{
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT H.DID FROM \"q72sihdt.DB\" H"));
    q.SQL().Add(QStringLiteral("WHERE (H.STCD = :STCD) AND (H.DTF <= :DTF) AND (H.DTT >= :DTT) AND (H.SNO > 0)"));
    q.SQL().Add(QStringLiteral("AND ") + kindOfHistory(outsourcers));
    q.SQL().Add(QStringLiteral("ORDER BY H.DID"));
    q.ParamByName(QStringLiteral("STCD"))->SetAsString(code);
    q.ParamByName(QStringLiteral("DTF"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("DTT"))->SetAsDate(to);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0)->AsFloat();
}

void deleteLaterNotices(const QString &session, const QString &code, bool outsourcers, const QDate &from)
{
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("DELETE FROM \"q72sihdt.DB\" H"));
    q.SQL().Add(QStringLiteral("WHERE (H.STCD = :STCD) AND (H.DTF > :DTF) AND ") + kindOfHistory(outsourcers));
    q.ParamByName(QStringLiteral("STCD"))->SetAsString(code);
    q.ParamByName(QStringLiteral("DTF"))->SetAsDate(from);
    q.ExecSQL();
}

void printOne(int layout)
{
    if (USihFrm::PrintCount == 1) {
        if (PrtDlg) {
            PrtDlg->EditHex1->setText(QStringLiteral("1"));
            PrtDlg->EditHex2->setText(QStringLiteral("9999"));
        }
        printLayout(layout, PrintModeDialog);
    } else {
        printLayout(layout, PrintModeSilent);
    }
}

} // namespace

int TSihFrm::companyNumber(const char *field) const
{
    TTable &company = *DatSih->TJSA;
    if (!company.Active())
        company.Open();
    company.First();
    return company.IsEmpty() ? 0 : company.FieldByName(QLatin1String(field))->AsInteger();
}

int TSihFrm::NoticeLayout(bool summary) const
{
    const bool suppliers = !SpeedButton17->Down();
    const int own = TSGoukei->FieldByName(summary ? QStringLiteral("GokFN") : QStringLiteral("SeiFN"))->AsInteger();
    if (own != 0)
        return own;
    int n = companyNumber(summary ? "SihGokFN" : "SihMeiFN") + (suppliers ? 2 : 0);
    if (DatSih->TSHL->FieldByName(QStringLiteral("KSA"))->AsInteger() == 1)
        ++n;
    return n;
}

int TSihFrm::LedgerLayout() const
{
    const int own = TSGoukei->FieldByName(QStringLiteral("MotFN"))->AsInteger();
    return own != 0 ? own : companyNumber("SihMotFN") + (SpeedButton17->Down() ? 0 : 1);
}

void TSihFrm::followTotalsRow()
{
    for (TTable *payees : {TGAI, TSIS}) {
        payees->SetMasterSource(nullptr);
        payees->SetMasterSource(SSGoukei);
    }
}

bool TSihFrm::SHakkou()
{
    TTable &totals = *TSGoukei;
    TTable &history = *DatSih->TSIH;
    TTable &conditions = *DatSih->TSHL;
    TTable *payees = USihFrm::PayeeTable;
    const bool outsourcers = SpeedButton17->Down();
    const QDate from = dateOf(conditions, "SDTF"), to = dateOf(conditions, "SDTT");
    const TDateTime issuedOn = conditions.FieldByName(QStringLiteral("DTE"))->AsDateTime();
    const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
    const QString session = history.SessionName();
    payees->SetFiltered(false);
    payees->SetIndexName(QStringLiteral("STCD"));
    payees->First();

    double number = 0;
    try {
        db::TTransaction tx({&history, payees, &conditions});
        const double covering = coveringNotice(session, code, outsourcers, from, to);
        const bool known = covering != 0 && history.Locate(QStringLiteral("DID"), covering);
        // The paying party's own record, the first of its code.
        if (payees->FindKey({code})) {
            payees->Edit();
            payees->FieldByName(QStringLiteral("ZSD"))->SetAsDateTime(issuedOn);
            payees->FieldByName(QStringLiteral("ZSF"))->SetAsDateTime(dateToDateTime(from));
            payees->FieldByName(QStringLiteral("ZST"))->SetAsDateTime(dateToDateTime(to));
            if (!known)
                payees->FieldByName(QStringLiteral("ZZSK"))->SetValue(payees->FieldByName(QStringLiteral("ZSK"))->Value());
            payees->FieldByName(QStringLiteral("ZSK"))->SetAsFloat(totals.FieldByName(QStringLiteral("KSK"))->AsFloat());
            payees->Post();
        }
        if (known) {
            number = history.FieldByName(QStringLiteral("SNO"))->AsFloat();
            history.Edit();
        } else {
            // A number no notice ever had: from the counter, with the condition's number
            // as its second source.
            number = double(nextDocumentNumber(kNoticeKey,
                                               qint64(conditions.FieldByName(QStringLiteral("SNO"))->AsFloat()) + 1));
            history.Append();
        }
        for (const char *f : {"STCD", "ZSK", "NKG", "GNG", "TNG", "SNG", "NNG", "KKZ", "DUG", "SZG", "SKG", "KSK", "DCT",
                              "DP3"})
            history.FieldByName(QLatin1String(f))->SetValue(totals.FieldByName(QLatin1String(f))->Value());
        history.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        history.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(issuedOn);
        history.FieldByName(QStringLiteral("DTF"))->SetAsDateTime(dateToDateTime(from));
        history.FieldByName(QStringLiteral("DTT"))->SetAsDateTime(dateToDateTime(to));
        history.Post();
        deleteLaterNotices(session, code, outsourcers, from);
        conditions.Edit();
        conditions.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        conditions.Post();
        tx.Commit();
    } catch (const std::exception &e) {
        history.Refresh();
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // The number the notice got, in the row the layouts print.
    totals.Edit();
    totals.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
    totals.Post();
    history.Refresh();

    if (conditions.FieldByName(QStringLiteral("SHC"))->AsInteger() == 1) {
        followTotalsRow();
        printOne(NoticeLayout(DBGrid2->DataSource() == SSGoukei));
    }
    return true;
}

void TSihFrm::SpeedButton13Click()
{
    if (USihFrm::CalcDone != 1 || USihFrm::LedgerMode == 1)
        return;
    TTable &totals = *TSGoukei;
    if (!totals.Active())
        totals.Open();
    if (totals.FieldByName(QStringLiteral("STCD"))->AsString().isEmpty())
        return;
    TTable &c = *DatSih->TSHL;
    const QDate from = dateOf(c, "SDTF"), to = dateOf(c, "SDTT");
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    const bool statementView = DBGrid2->DataSource() == SSMeisai;
    USihFrm::PrintCount = 1;
    if (MenFrm)
        MenFrm->PrintResult = 0;
    TSMeisai->DisableControls();
    totals.DisableControls();
    const auto cancelled = [] { return MenFrm && MenFrm->PrintResult == PrintResultCancelled; };
    // The summary layout prints the totals table filtered to the one row being issued.
    const auto issueFiltered = [&]() {
        const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
        totals.SetFilter(QStringLiteral("STCD=") + util::filterQuoted(code));
        totals.SetFiltered(true);
        const bool ok = SHakkou();
        totals.SetFiltered(false);
        totals.SetFilter(QString());
        totals.Locate(QStringLiteral("STCD"), code);
        return ok;
    };
    const bool all = c.FieldByName(QStringLiteral("MRA"))->AsInteger() == 1;
    if (all) {
        for (totals.First(); !totals.Eof(); totals.Next()) {
            if (statementView) {
                const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
                SMeisai(code, code, from, to, closingDay);
                if (cancelled() || !SHakkou())
                    break;
            } else {
                if (cancelled() || !issueFiltered())
                    break;
            }
            ++USihFrm::PrintCount;
        }
    } else if (statementView) {
        SHakkou();
    } else {
        issueFiltered();
    }
    if (c.FieldByName(QStringLiteral("SHC"))->AsInteger() != 1)
        ShowMessage(QStringLiteral("支払書発行処理終了！"));
    if (MenFrm)
        MenFrm->PrintResult = 0;
    TSMeisai->EnableControls();
    totals.EnableControls();
}

void TSihFrm::SpeedButton14Click()
{
    if (USihFrm::CalcDone != 1 || USihFrm::LedgerMode != 1)
        return;
    const int layout = LedgerLayout();
    TTable &c = *DatSih->TSHL;
    TTable &totals = *TSGoukei;
    const QDate from = dateOf(c, "SDTF"), to = dateOf(c, "SDTT");
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    TSMeisai->DisableControls();
    totals.DisableControls();
    if (c.FieldByName(QStringLiteral("MRA"))->AsInteger() == 1 && DBGrid2->DataSource() == SSMeisai) {
        // Every paying party of the run prints, whatever the print result.
        USihFrm::PrintCount = 1;
        for (totals.First(); !totals.Eof(); totals.Next()) {
            const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
            SMeisai(code, code, from, to, closingDay);
            followTotalsRow();
            printOne(layout);
            ++USihFrm::PrintCount;
        }
    } else {
        printLayout(layout, PrintModeDialog);
    }
    TSMeisai->EnableControls();
    totals.EnableControls();
}

void TSihFrm::SpeedButton16Click()
{
    if (USihFrm::CalcDone == 1)
        printLayout(companyNumber("SihIchFN"), PrintModeDialog);
}

void TSihFrm::SpeedButton21Click()
{
    if (USihFrm::CalcDone != 1)
        return;
    TTable &totals = *TSGoukei;
    totals.DisableControls();
    totals.SetFilter(QStringLiteral("(NKG<>0) and (NKG<>Null)"));
    totals.SetFiltered(true);
    printLayout(companyNumber("SihSskFN"), PrintModeDialog);
    totals.SetFiltered(false);
    totals.SetFilter(QString());
    totals.EnableControls();
}
