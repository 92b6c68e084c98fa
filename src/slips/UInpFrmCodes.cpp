// Code entry in the slip header: typed codes zero-filled to the width the registration
// settings give, the partner taken over, and the quick registration of a new customer.
#include "slips/UInpFrm.h"
#include "masters/NewMasterDefaults.h"
#include "platform/sys/DateTime.h"

#include "core/UMenFrm.h"
#include "core/data/UDatUri.h"
#include "core/util/DatasetText.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "masters/NewMasterDefaults.h"
#include "platform/sys/DateTime.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UTTrDlg.h"

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

const QString kRegistration = QStringLiteral("登録ﾌｫｰﾑ");

// Sets the form's Tag for the length of a typed-code lookup.
struct FormTag {
    TForm *form;
    FormTag(TForm *f, int tag) : form(f) { form->SetTag(tag); }
    ~FormTag() { form->SetTag(0); }
};

} // namespace

int TInpFrm::codeWidth(const QString &key) const
{
    return sjis::byteLength(IniGT2->ReadString(kRegistration, key, QString()));
}

void TInpFrm::zeroFill(TDBEdit *edit, const QString &widthKey, bool admit)
{
    if (!edit || !admit || widthKey.isEmpty())
        return;
    const int width = codeWidth(widthKey);
    if (width <= 1)
        return;
    const QString padded = Func::ZeroPad(width, edit->Text().trimmed());
    if (padded == edit->Text())
        return;
    edit->SetText(padded);
    if (db::TField *f = edit->Field()) {
        HTable->Edit();
        f->SetAsString(padded);
    }
}

void TInpFrm::DBEdit3Exit(QObject *)
{
    // A lookup already running (it may move the focus, which fires this exit) is not started again.
    if (Tag() == 33 || !HTable || HTable->IsEmpty() || keepPartnerOfSlipWithLines())
        return;
    const QString text = PartnerCodeEdit->Text().trimmed();
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    QString key;
    switch (ActiveTab()) {
    case 0:
    case 1: key = QStringLiteral("得意先ｺｰﾄﾞ_Default"); break;
    case 2: {
        const int dp3 = HTable->FieldByName(QStringLiteral("DP3"))->AsInteger();
        key = dp3 == 2 ? QStringLiteral("発注先ｺｰﾄﾞ_Default")
              : (dp3 == 0 || dp3 == 1) ? QStringLiteral("仕入先ｺｰﾄﾞ_Default")
                                       : QString();
        break;
    }
    default: key = QStringLiteral("生産得ｺｰﾄﾞ_Default"); break;
    }
    zeroFill(PartnerCodeEdit, key, first >= QLatin1Char('1') && first <= QLatin1Char('9'));
    {
        FormTag tag(this, 33);
        if (!PartnerCodeEdit->Text().isEmpty()) {
            ReplaceTOK();
            retakeRefusedLine();
        }
        const QString trigger = IniGT1->ReadString(FormSection, QStringLiteral("簡易得登録ﾄﾘｶﾞ"), QStringLiteral("#####"));
        if (ActiveTab() == 1 && PartnerCodeEdit->Text() == trigger)
            quickRegistration();
    }
    DispH();
}

void TInpFrm::secondPartyExit(TDBEdit *edit, const QString &widthKey)
{
    if (!HTable || HTable->IsEmpty())
        return;
    const QString text = edit->Text().trimmed();
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    // Digits, and the signs that sort before "0" (ZeroPad leaves those as they are).
    zeroFill(edit, widthKey, !first.isNull() && first != QLatin1Char('0') && first <= QLatin1Char('9'));
    SpeedButton61->SetTag(0);
    // Only a delivery-place code is taken over: bound to GCD the orders edit holds an orderee.
    // A site that mends a slip of nobody takes the line refused under it, as the partner's
    // code does.
    if (edit->DataField() == QStringLiteral("NCD")) {
        ReplaceNHN2();
        retakeRefusedLine();
    }
    DispH();
}

void TInpFrm::DBEdit4Exit(QObject *) { secondPartyExit(DBEdit4, QStringLiteral("発注先ｺｰﾄﾞ_Default")); }

void TInpFrm::DBEdit30Exit(QObject *) { secondPartyExit(DBEdit30, QStringLiteral("出荷ｺｰﾄﾞ_Default")); }

void TInpFrm::DBEdit5Exit(QObject *) { DispH(); }

void TInpFrm::quickRegistration()
{
    db::TTable *tok = TTrDlg->TTOK;
    db::TTable *jsa = TTrDlg->TJSA;
    const QString typed = PartnerCodeEdit->Text();
    const QString session = MenuSessionName();
    for (db::TTable *t : {tok, jsa})
        if (!t->Active()) {
            t->SetSessionName(session);
            t->Open();
        }
    struct CloseAfter {
        db::TTable *a, *b;
        ~CloseAfter()
        {
            a->SetFiltered(false);
            a->Close();
            b->Close();
            // The sales module's customers show the new one.
            DatUri->TTOK->Close();
            DatUri->TTOK->Open();
        }
    } closeAfter{tok, jsa};

    // The typed trigger is a literal prefix: a quote or "*" in it matches itself.
    tok->SetFiltered(false);
    tok->SetFilter(QStringLiteral("(TCD=%1)").arg(util::filterQuoted(typed + QLatin1Char('*'))));
    tok->SetFiltered(true);
    QString proposal;
    if (!tok->IsEmpty()) {
        QVariant next;
        Func::NextFieldValue(tok, QStringLiteral("TCD"), next);
        proposal = next.toString();
    } else {
        proposal = IniGT1->ReadString(FormSection, QStringLiteral("簡易得登録TCD"), QStringLiteral("#"));
    }
    tok->SetFiltered(false);

    // The same defaults as a customer made on the registration screen.
    tok->Append();
    tok->FieldByName(QStringLiteral("TCD"))->SetAsString(proposal);
    masters::applyNewPartnerDefaults(*tok, masters::PartnerKind::Customer, jsa, *IniGT2, dateTimeToDate(Date()));

    // A refused post shows its message and keeps the dialog open on the record.
    QString codeBefore = proposal;
    for (;;) {
        if (TTrDlg->ShowModal() != mrOk) {
            tok->Cancel();
            return;
        }
        // The proposed code changed in the dialog: the billing code goes with it.
        masters::billingCodeFollows(*tok, QStringLiteral("TCD"), codeBefore);
        codeBefore = tok->FieldByName(QStringLiteral("TCD"))->AsString();
        if (guarded([&] { tok->Post(); }))
            break;
    }
    PostHeader([&] {
        const auto from = [&](const char *f) { return tok->FieldByName(QString::fromLatin1(f)); };
        HTable->FieldByName(QStringLiteral("TCD"))->SetAsString(from("TCD")->AsString());
        HTable->FieldByName(QStringLiteral("TNA"))->SetAsString(from("NAM")->AsString());
        HTable->FieldByName(QStringLiteral("ZEV"))->SetAsString(from("BUS")->AsString());
        HTable->FieldByName(QStringLiteral("TSM"))->SetAsInteger(from("SME")->AsInteger());
        const int dp4 = from("DP4")->AsInteger();
        if (Dp4RadioGroup && (dp4 == 0 || dp4 == 1)) {
            HTable->FieldByName(QStringLiteral("DP4"))->SetAsInteger(dp4);
            HTable->FieldByName(QStringLiteral("DKB"))->SetAsString(Dp4RadioGroup->Item(dp4));
        }
        for (int i = 0; i <= 5; ++i) {
            const QString name = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(i), QString());
            if (name.isEmpty() || name.startsWith(QLatin1String("Serial")))
                continue;
            try {
                HTable->FieldByName(QStringLiteral("FS%1").arg(i))->SetAsString(tok->FieldByName(name)->AsString());
            } catch (const std::exception &) {
            }
        }
    });
}
