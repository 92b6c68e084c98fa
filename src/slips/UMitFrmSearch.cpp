// Finding estimates: the search bar (number, customer serial number, date), the search picker,
// the range of the list page, and the estimate and estimate-list prints.
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/Messages.h"
#include "print/PrintCall.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::ui;
using namespace UMitFrm;

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// A text inside a filter's quotes: a quote is written twice, so the value stays one value.
QString quoted(const QString &value)
{
    // The value A'1 becomes 'A''1', which the filter reads as one text.
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void setFilter(db::TDataSet *t, const QString &text)
{
    // The filter is switched off while its text changes and on again only for a non-empty text, so
    // an empty text shows all records.
    t->SetFiltered(false);
    t->SetFilter(text);
    t->SetFiltered(!text.isEmpty());
}

} // namespace

// Moves the header table to the estimate named in the search boxes. A number takes precedence over
// a date. If nothing matches or the number is not numeric, no error is raised, and the focus goes
// to the date box either way.
void TMitFrm::DenLoc()
{
    if (!HTable || !HTable->Active())
        return;
    const QString number = Edit1->Text().trimmed();
    const QDate date = QDate::fromString(Edit2->Text().trimmed(), kDateFormat);
    // The estimate shown takes its pending line before another is looked for: a line refused
    // keeps the estimate where it is. Search boxes left empty look for nothing.
    if (!number.isEmpty() || date.isValid())
        leaveLineGrid();
    // Locate leaves the current record, so changes to the header are stored first.
    postHeader();
    if (number.isEmpty()) {
        if (date.isValid())
            HTable->Locate(QStringLiteral("DTE"), dateToDateTime(date));
    } else if (!SerialField.isEmpty() && !DBEdit2->Text().isEmpty()) {
        // SerialField is set only while SpeedButton4Click runs. During that time the number is
        // looked up as text in the customer's serial; at other times it is the estimate number
        // DNO.
        HTable->Locate(SerialField, number);
    } else {
        bool ok = false;
        const double dno = number.toDouble(&ok);
        if (ok)
            HTable->Locate(QStringLiteral("DNO"), dno);
    }
    MaskEdit1->SetFocus();
}

void TMitFrm::Edit1Exit(QObject *)
{
    DenLoc();
    DispH();
}

void TMitFrm::Edit2Exit(QObject *)
{
    DenLoc();
    DispH();
}

void TMitFrm::DateTimePicker1Exit(QObject *)
{
    DenLoc();
    DispH();
}

// Only fills the search box. The search itself follows in DateTimePicker1Exit when the picker
// loses the focus.
void TMitFrm::DateTimePicker1CloseUp(QObject *)
{
    Edit2->SetText(DateTimePicker1->AsQDate().toString(kDateFormat));
}

// Opens the estimate list as a search picker. With a customer code entered and a serial item
// configured, it lists that customer's estimates by serial number, otherwise by DNO.
void TMitFrm::SpeedButton4Click(QObject *)
{
    // The pending line comes before any change of mode, so if it is refused there is nothing to
    // restore yet.
    leaveLineGrid();
    SelInp->BeginSearchList();
    SerialField.clear();
    // The first free item that has a serial source and exists in the table is used. If
    // Fs2_FromField is the first to begin with "Serial", SerialField becomes "FS2".
    for (int n = 0; n <= 5 && SerialField.isEmpty(); ++n) {
        const QString from = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(n), QString());
        if (from.startsWith(QLatin1String("Serial")) && HTable->FindField(QStringLiteral("FS%1").arg(n)))
            SerialField = QStringLiteral("FS%1").arg(n);
    }
    // However the picker ends, the header table shows the range again and the picker is the
    // plain selection dialog.
    struct Restore {
        TMitFrm *form;
        ~Restore()
        {
            try {
                // The DID is noted before the filter changes, because the filter may move the
                // cursor. Locating it afterwards keeps the estimate the user chose.
                const QVariant did = HTable->IsEmpty() ? QVariant() : HTable->FieldByName(QStringLiteral("DID"))->Value();
                setFilter(HTable, form->rangeFilter_.value_or(QString()));
                form->forgetEstimateCount();
                if (did.isValid())
                    HTable->Locate(QStringLiteral("DID"), did);
            } catch (const std::exception &) {
            }
            SerialField.clear();
            SelInp->EndSearchList();
        }
    } restore{this};

    const QString code = DBEdit2->Text();
    const bool bySerial = !SerialField.isEmpty() && !code.isEmpty();
    if (bySerial) {
        const QString customer = QStringLiteral("(TCD = %1)").arg(quoted(code));
        // The customer condition is added to an active range without changing rangeFilter_, which
        // is why Restore can put the plain range back.
        setFilter(HTable, rangeFilter_ ? *rangeFilter_ + QStringLiteral(" AND ") + customer : customer);
        forgetEstimateCount();
    }
    SelInp->Configure(DatMit->SMDH,
                      {{QStringLiteral("得先ｺｰﾄﾞ"), 70, QStringLiteral("TCD")},
                       bySerial ? std::tuple<QString, int, QString>{QStringLiteral("得伝No"), 70, SerialField}
                                : std::tuple<QString, int, QString>{QStringLiteral("伝No"), 70, QStringLiteral("DNO")},
                       {Label2->Caption(), 70, QStringLiteral("DTE")}});
    // Moves to the estimate in the search boxes first, so the list opens at it.
    DenLoc();
    // The result is not needed: the list runs on the header table itself, so the record it is left
    // on becomes the current estimate.
    SelInp->ShowModal();
    DispH();
}

void TMitFrm::applyRange()
{
    setFilter(HTable, rangeFilter_.value_or(QString()));
    forgetEstimateCount();
}

void TMitFrm::SpeedButton15Click(QObject *)
{
    // The caption doubles as the state: "範囲設定" means that no range is active, any other text that
    // one is. Changing the caption elsewhere would reverse what the button does.
    if (SpeedButton15->Caption() != QStringLiteral("範囲設定")) {
        SpeedButton15->SetCaption(QStringLiteral("範囲設定"));
        SpeedButton15->SetFontColor(clBlack);
        Panel12->Hide();
        rangeFilter_.reset();
        applyRange();
        return;
    }
    bool okFrom = false, okTo = false;
    const qint64 from = Edit6->Text().trimmed().toLongLong(&okFrom);
    const qint64 to = Edit7->Text().trimmed().toLongLong(&okTo);
    // Both numbers are required. An empty box fails the conversion too, and the warning comes
    // before the caption or the filter changes.
    if (!okFrom || !okTo) {
        Beep();
        ShowWarning(QStringLiteral("伝No.の範囲は数字で入力して下さい!"));
        return;
    }
    SpeedButton15->SetCaption(QStringLiteral("範囲解除"));
    SpeedButton15->SetFontColor(clRed);
    Panel12->Show();
    // Both ends are included: 100 to 200 gives (DNO >= 100) AND (DNO <= 200), followed by the two
    // dates. If the first number is larger than the second, the list is empty.
    rangeFilter_ = QStringLiteral("(DNO >= %1) AND (DNO <= %2) AND (DTE >= '%3') AND (DTE <= '%4')")
                       .arg(from)
                       .arg(to)
                       .arg(DateTimePicker3->AsQDate().toString(kDateFormat), DateTimePicker4->AsQDate().toString(kDateFormat));
    applyRange();
}

void TMitFrm::SpeedButton6Click(QObject *)
{
    const QString typed = Edit5->Text().trimmed();
    bool ok = true;
    int fno = typed.isEmpty() ? 0 : typed.toInt(&ok);
    if (!ok)
        throw Func::EConvertError(QStringLiteral("'%1' は整数ではありません").arg(typed));
    // An empty box and a typed 0 both mean the standard form number from MitDenFN.
    if (fno == 0)
        fno = DatMit->TJSA->FieldByName(QStringLiteral("MitDenFN"))->AsInteger();
    // Header and line are posted first, so the print includes what was still being edited.
    postHeader();
    postLine();
    printLayout(fno, PrintModeDialog);
}

void TMitFrm::SpeedButton14Click(QObject *)
{
    postHeader();
    printLayout(DatMit->TJSA->FieldByName(QStringLiteral("MitIchFN"))->AsInteger(), PrintModeDialog);
}
