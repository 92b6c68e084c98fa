// The header display of the slip on screen, the Enter key and the header navigators. The slip
// shown stays in edit state, which holds its record lock; a slip another session holds is
// stepped over in the direction of the last move.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatUri.h"
#include "masters/MasterCodes.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "slips/SlipFormHelpers.h"

#include <QPointer>
#include <QTimer>


using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

db::TField *field(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }

QString textOf(db::TDataSet *t, const char *name)
{
    if (!t || !t->Active() || t->IsEmpty())
        return {};
    db::TField *f = t->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

void showDate(TDateTimePicker *picker, TMaskEdit *edit, db::TField *f)
{
    if (f->IsNull() || f->AsDateTime() == 0)
        return;
    if (picker)
        picker->SetDate(f->AsDateTime());
    if (edit)
        edit->SetText(dateTimeToDate(f->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd")));
}

} // namespace

bool TInpFrm::stepOverLockedSlip()
{
    const auto tryEdit = [] {
        try {
            HTable->Edit();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    if (tryEdit())
        return true;
    const bool forward = NaviDirection == QStringLiteral("N");
    for (int i = 0; i < 10; ++i) {
        if (forward) {
            HTable->Next();
            if (HTable->Eof())
                HTable->Prior();
        } else {
            HTable->Prior();
            if (HTable->Bof())
                HTable->Next();
        }
        if (tryEdit())
            return true;
    }
    return false;
}

void TInpFrm::fillHeaderName(const QString &name, db::TDataSet *source)
{
    if (!field(name.toLatin1().constData())->AsString().isEmpty())
        return;
    const QString value = textOf(source, "NAM");
    if (!value.isEmpty())
        PostHeader([&] { HTable->FieldByName(name)->SetAsString(value); });
}

void TInpFrm::DispH()
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    // 1. Lock check, stepping over slips held elsewhere. The slip shown stays held while it
    // is shown, also between a post and the next edit.
    if (stepOverLockedSlip())
        HTable->HoldCurrentRecord();
    else
        HTable->ReleaseHeldRecord();
    NaviDirection.clear();
    // 2. States, tables and switches.
    ScrStaConf();
    TableChange();
    LinkRefresh();
    ONOFPDisp();
    ONDP2Disp();
    ONDP3Disp();
    rememberShownPartner();
    // 3. Edit and post (a slip still held elsewhere fails here with the engine's message).
    HTable->Edit();
    HTable->Post();
    const int tab = ActiveTab();
    const int dp1 = field("DP1")->AsInteger();
    // 4. Class caption.
    if ((dp1 == 1 || dp1 == 2) && Dp4RadioGroup) {
        const int dp4 = field("DP4")->AsInteger();
        if (dp4 >= 0 && dp4 <= 3 && field("DKB")->AsString() != Dp4RadioGroup->Item(dp4))
            PostHeader([&] { field("DKB")->SetAsString(Dp4RadioGroup->Item(dp4)); });
    }
    // 5. Search bar.
    if (SearchDateDtp)
        SearchDateDtp->SetDate(Date());
    for (TEdit *e : {static_cast<TEdit *>(SearchDnoEdit), static_cast<TEdit *>(SearchDateEdit), SearchJnoEdit, SearchHnoEdit})
        if (e)
            e->Clear();
    // 6. Hidden print-form numbers.
    if (FormNoEdit)
        FormNoEdit->SetText(textOf(PartnerTable, "DenFN"));
    const auto either = [](const QString &a, const QString &b) { return a.isEmpty() ? b : a; };
    if (OkrFormNoEdit)
        OkrFormNoEdit->SetText(either(textOf(CompanyTable, "Yobi11FN"), textOf(CompanyTable, "AteOkrFN")));
    if (LblFormNoEdit)
        LblFormNoEdit->SetText(either(textOf(CompanyTable, "Yobi12FN"), textOf(CompanyTable, "AteLblFN")));
    // 7. Dates.
    showDate(SlipDateDtp, SlipDateEdit, field("DTE"));
    if (JndDtp || JndEdit)
        showDate(JndDtp, JndEdit, field("JND"));
    if (HndDtp || HndEdit)
        showDate(HndDtp, HndEdit, field("HND"));
    // 8.-10. Count, closing day, tax unit.
    if (CountLabel)
        showSlipCount();
    if (CloseDayLabel)
        CloseDayLabel->SetCaption(masters::closingDayShown(textOf(PartnerTable, "SME").toInt()));
    static const char *const taxUnits[4] = {"商品単位", "伝票単位", "請求単位", "非 課 税"};
    const int zkb = textOf(PartnerTable, "ZKB").toInt();
    if (TaxUnitLabel && zkb >= 0 && zkb <= 3)
        TaxUnitLabel->SetCaption(QString::fromUtf8(taxUnits[zkb]));

    // 11.-13. By tab.
    if (tab == 0) {
        const bool complete = field("KNS")->AsInteger() == 1;
        Panel12->SetCaption((complete ? QStringLiteral("完納") : QStringLiteral("未納")).leftJustified(20, QLatin1Char(' ')));
        Panel12->SetColor(complete ? clLime : clAqua);
        if (VariantOn(1)) {
            fillHeaderName(QStringLiteral("NNA"), DatJty->TNHN);
            if (SubPartnerNameEdit)
                SubPartnerNameEdit->SetText(field("NNA")->AsString());
        }
        if (FormNoEdit)
            FormNoEdit->SetText(textOf(CompanyTable, "Yobi9FN"));
        if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注出荷元/先"), 0) == 1) {
            Edit42->SetText(field("MNA")->AsString());
            Edit43->SetText(field("NNA")->AsString());
        }
    } else if (tab == 2) {
        if (OrderLoadEdit)
            OrderLoadEdit->SetText(field("HNO")->AsString());
        if (VariantOn(2) || VariantOn(3)) {
            showDate(DateTimePicker12, MaskEdit8, field("JND"));
            const QString hno = field("HNO")->AsString();
            const QString direct = IniGT1->ReadString(QStringLiteral("Type"), QStringLiteral("直送No"), QStringLiteral("100000"));
            const QString own = IniGT1->ReadString(QStringLiteral("Type"), QStringLiteral("自社No"), QStringLiteral("500000"));
            int item = -1;
            if (!hno.isEmpty() && !direct.isEmpty() && hno.at(0) == direct.at(0))
                item = 0;
            else if (!hno.isEmpty() && !own.isEmpty() && hno.at(0) == own.at(0))
                item = 1;
            RadioGroup1->SetItemIndex(item);
            fillHeaderName(QStringLiteral("NNA"), DatSir->TNHN);
            Edit40->SetText(field("MNA")->AsString());
            Edit41->SetText(field("NNA")->AsString());
        }
    } else if (tab == 1) {
        if (VariantOn(3))
            ONDP5Disp();
        if (OrderLoadEdit)
            OrderLoadEdit->SetText(field("JNO")->AsString());
        fillHeaderName(QStringLiteral("NNA"), DatUri->TNHN);
        if (SubPartnerNameEdit)
            SubPartnerNameEdit->SetText(field("NNA")->AsString());
        Edit34->SetText(field("MNA")->AsString());
        Edit31->SetText(IniGT1->ReadString(FormSection, QStringLiteral("売伝印刷2FNO"), QString()));
        if (!IniGT1->ReadString(HeaderSection, QStringLiteral("日付2_Caption"), QString()).isEmpty()) {
            if (field("DT2")->IsNull() || field("DT2")->AsDateTime() == 0)
                PostHeader([] { field("DT2")->SetAsDateTime(field("DTE")->AsDateTime()); });
            showDate(DateTimePicker11, MaskEdit7, field("DT2"));
        }
        if (IniGT1->ReadBool(QStringLiteral("Type"), QStringLiteral("伝票発行確認_Visible"), false)) {
            const bool issued = field("FS5")->AsString() == QStringLiteral("済");
            Panel51->SetCaption(issued ? QStringLiteral("伝票発行済") : QStringLiteral("伝票未発行"));
            Panel51->SetColor(issued ? clBlue : clRed);
        }
    }
    // 14.-17. Names.
    fillHeaderName(QStringLiteral("TNA"), PartnerTable);
    if (PartnerNameEdit)
        PartnerNameEdit->SetText(textOf(PartnerTable, "NAM"));
    if (PartnerCodeEdit)
        ShownTCD = PartnerCodeEdit->Text();
    if (SubPartnerCodeEdit && !SubPartnerCodeEdit->Text().isEmpty() && !VariantOn(1) && SubPartnerNameEdit)
        SubPartnerNameEdit->SetText(textOf(SubPartnerTable, "NAM"));
    if (tab == 1 && !DBEdit57->Text().isEmpty())
        Edit34->SetText(textOf(DatUri->TNHN2, "NAM"));
    if (StaffNameEdit)
        StaffNameEdit->SetText(StaffCodeEdit && !StaffCodeEdit->Text().isEmpty() ? textOf(StaffTable, "JTN") : QString());
    // 18.
    HTable->Edit();
}

void TInpFrm::FormKeyPress(QObject *, QChar &Key)
{
    // Enter in the partner code moves on as Tab does, with no post before: the code's exit
    // judges and takes the code the clerk typed (its partner, and a line refused while the
    // slip named nobody) the one way every way out of the code takes it.
    if (Key == QLatin1Char('\r') && PartnerCodeEdit && focusWidget() == PartnerCodeEdit) {
        SelectNext(PartnerCodeEdit, true);
        Key = QChar();
        return;
    }
    slips::enterMovesOn(*this, Key);
}

void TInpFrm::DBNavigator1BeforeAction(QObject *, TNavigateBtn Button)
{
    const bool forward = Button == TNavigateBtn::nbFirst || Button == TNavigateBtn::nbNext || Button == TNavigateBtn::nbPost;
    NaviDirection = forward ? QStringLiteral("N") : QStringLiteral("P");
    leaveLineGrid();
    if (SlipHasLines())
        SerialLastWrite();
}

void TInpFrm::DBNavigator1Click(QObject *, TNavigateBtn)
{
    UDMGYODelete();
    ScrStaConf();
    TableChange();
    DispH();
}

void TInpFrm::showSlipCount()
{
    // Counting reads the whole file, and the display runs on every move: the count is taken
    // once after the window shows or a tab is entered (when the event loop turns), and again
    // only after slips were added or removed here.
    const auto it = slipCounts_.find(HTable);
    if (it != slipCounts_.end()) {
        CountLabel->SetCaption(QString::number(it->second));
        return;
    }
    CountLabel->SetCaption(QString());
    QTimer::singleShot(0, this, [this, table = QPointer<db::TTable>(HTable), label = QPointer<TLabel>(CountLabel)] {
        if (!table || !label || !table->Active() || table != HTable)
            return;
        // The event loop may turn inside a message box about a lost server: a count the engine
        // cannot take now stays blank, and what the clerk does next says why.
        try {
            const int n = table->RecordCount();
            slipCounts_[table.data()] = n;
            label->SetCaption(QString::number(n));
        } catch (const std::exception &) {
        }
    });
}

void TInpFrm::forgetSlipCounts() { slipCounts_.clear(); }
