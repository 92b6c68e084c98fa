// Search boxes, the search list and the pick lists of the registration form (staff, banks,
// materials, areas), and the field exits that complete a record.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "masters/NewMasterDefaults.h"
#include "masters/RecordEditing.h"
#include "masters/USelTor.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"

using namespace zev;

namespace {

// Puts the table on the first record whose field begins with the text, in the table's order;
// an empty text or no match leaves it on the last record. A number field is compared by its
// decimal text.
void positionByPrefix(db::TTable *t, const QString &field, const QString &text)
{
    // A closed table has no records to move to, so the position is left alone.
    if (!t->Active())
        return;
    if (!text.isEmpty()) {
        // A text field can use the partial key search. Other types are walked from the first
        // record, which takes longer as the table grows. With 5, 12 and 120 in order, the text "1"
        // stops on 12, while "7" matches nothing and falls through to the last record.
        if (t->FieldByName(field)->DataType() == db::TFieldType::ftString) {
            if (t->Locate(field, text, db::loPartialKey))
                return;
        } else {
            for (t->First(); !t->Eof(); t->Next())
                if (t->FieldByName(field)->AsString().startsWith(text))
                    return;
        }
    }
    t->Last();
}

// Ends a pending edit even when the index is already the wanted one, so callers can move the
// record straight afterwards. The names are compared without regard to case, which avoids setting
// the same index again.
void useIndex(db::TTable *t, const QString &index)
{
    if (!t->Active())
        return;
    t->CheckBrowseMode();
    if (t->IndexName().compare(index, Qt::CaseInsensitive) != 0)
        t->SetIndexName(index);
}

// Columns appear in the order given, and the window is fitted once after the last of them. Callers
// choose the source first.
void pickColumns(const QList<std::tuple<QString, QString, int>> &columns)
{
    for (const auto &[field, title, width] : columns)
        SelTor->AddColumn(field, title, width);
    SelTor->FitToColumns();
}

} // namespace

// The first filled box decides, in the order code, name, third field. With "12" in the first box
// and a name in the second, only the code is searched. If all three are empty, the record stays
// where it is.
void TTorFrm::RecordLoc()
{
    using namespace UTorFrm;
    db::TTable *t = HTable;
    if (!t || !t->Active() || !CodeEdit || !SearchEdit1)
        return;
    // Only the value 1 moves the name search from NAM to YMI; a missing setting counts as 0 and
    // keeps NAM.
    const bool reading = IniGT2->ReadInteger(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("相手先読みCall"), 0) == 1;
    const QString codeField = CodeEdit->DataField();
    const QString nameField = reading ? QStringLiteral("YMI") : QStringLiteral("NAM");
    // The third box has a different field on each page: TEL for partners, KIK for products, KTCD
    // otherwise.
    const QString thirdField = OnPartnerPage() ? QStringLiteral("TEL")
                               : OnProductPage() ? QStringLiteral("KIK")
                                                 : QStringLiteral("KTCD");
    // The index chosen stays: it orders the search list and decides which record is last.
    if (!SearchEdit1->Text().isEmpty()) {
        useIndex(t, QStringLiteral("COD"));
        t->Locate(codeField, SearchEdit1->Text(), db::loPartialKey);
    } else if (!SearchEdit2->Text().isEmpty()) {
        useIndex(t, OnPartnerPage() && reading ? QStringLiteral("YMI") : QStringLiteral("STR"));
        t->Locate(nameField, SearchEdit2->Text(), db::loPartialKey);
    } else if (!SearchEdit3->Text().isEmpty()) {
        // This search keeps the present index, so the pending edit is ended here instead of in
        // useIndex.
        t->CheckBrowseMode();
        t->Locate(thirdField, SearchEdit3->Text(), db::loPartialKey);
    }
}

// The record is moved first, so that DispH runs on the one found.
void TTorFrm::Edit1Exit()
{
    RecordLoc();
    DispH();
}

// Borrows the shared SelTor window, adapts its columns and buttons, and puts the buttons back
// afterwards. The result of ShowModal is not tested: the form carries on from wherever HTable
// stands when the list closes.
void TTorFrm::SpeedButton2Click()
{
    using namespace UTorFrm;
    if (!HTable || !HSource || !CodeEdit)
        return;
    SelTor->SetTag(TSelTor::PickMode);
    SelTor->UseSource(HSource);
    const QString s = QStringLiteral("検索画面");
    SelTor->AddColumn(CodeEdit->DataField(), QStringLiteral("ｺｰﾄﾞ"), IniGT1->ReadInteger(s, QStringLiteral("Column1_Width"), 70));
    SelTor->AddColumn(QStringLiteral("NAM"), QStringLiteral("名  称"), IniGT1->ReadInteger(s, QStringLiteral("Column2_Width"), 200));
    if (OnProjectPage()) {
        SelTor->AddColumn(QStringLiteral("KTCD"), QStringLiteral("得ｺｰﾄﾞ"), 70);
        SelTor->AddColumn(QStringLiteral("KTNA"), QStringLiteral("得意先"), 200);
    } else if (OnProductPage()) {
        SelTor->AddColumn(QStringLiteral("KIK"), QStringLiteral("規 格"), IniGT1->ReadInteger(s, QStringLiteral("Column3_Width"), 100));
    } else {
        SelTor->AddColumn(QStringLiteral("TEL"), QStringLiteral("T E L"), IniGT1->ReadInteger(s, QStringLiteral("Column3_Width"), 100));
    }
    SelTor->BitBtn1->SetCaption(QStringLiteral("ＯＫ"));
    SelTor->BitBtn2->Hide();
    SelTor->BitBtn3->Hide();
    SelTor->FitToColumns();
    // The filter must be on before RecordLoc, so that the search lands on a row the list will
    // show. Rows with MM4 equal to '1' are left out.
    if (OnProjectPage() && CheckBox1->Checked()) {
        HTable->CheckBrowseMode();
        HTable->SetFilter(QStringLiteral("(MM4<>'1')"));
        HTable->SetFiltered(true);
    }
    RecordLoc();
    SelTor->ShowModal();
    if (OnProjectPage()) {
        // The code is read while the filter still holds, because removing the filter can change
        // the current record; Locate then returns to it. An empty list has no field value to read
        // and gives an empty code. This part runs on the project page even if the check box was
        // off.
        const QString code = HTable->IsEmpty() ? QString() : HTable->FieldByName(QStringLiteral("NCD"))->AsString();
        HTable->CheckBrowseMode();
        HTable->SetFiltered(false);
        HTable->SetFilter(QString());
        HTable->Locate(QStringLiteral("NCD"), code);
    }
    // The other pick lists use the same window and do not set these buttons themselves, so they
    // are restored here.
    SelTor->BitBtn1->SetCaption(QStringLiteral("取込終了"));
    SelTor->BitBtn2->Show();
    SelTor->BitBtn3->Show();
    DispH();
    SelTor->SetTag(0);
}

// Opens the staff list near what is already entered: the code box comes before the name box, and
// with both empty the list starts at the first code. The choice is written by ReplaceJTN.
void TTorFrm::SpeedButton10Click()
{
    SelTor->SetTag(TSelTor::PickMode);
    if (ADBEdit19->CanFocus())
        ADBEdit19->SetFocus();
    SelTor->UseSource(SelTor->SJTN);
    pickColumns({{"JTC", "ｺｰﾄﾞ", 70}, {"JTN", "名称", 300}});
    db::TTable *staff = SelTor->TJTN;
    if (staff->Active()) {
        if (!ADBEdit19->Text().isEmpty()) {
            useIndex(staff, QStringLiteral("COD"));
            staff->Locate(QStringLiteral("JTC"), ADBEdit19->Text(), db::loPartialKey);
        } else if (!Edit4->Text().isEmpty()) {
            useIndex(staff, QStringLiteral("STR"));
            staff->Locate(QStringLiteral("JTN"), Edit4->Text(), db::loPartialKey);
        } else {
            useIndex(staff, QStringLiteral("COD"));
            staff->First();
        }
    }
    // While the list is open it can hand over a staff member through this callback, without
    // closing. It captures the form, so it is removed as soon as ShowModal returns.
    SelTor->OnTakeStaff = [this] { ReplaceJTN(); };
    if (SelTor->ShowModal() == ui::mrOk)
        ReplaceJTN();
    SelTor->OnTakeStaff = nullptr;
    SelTor->SetTag(0);
    DispH();
}

// Copies the current staff row into the form's record and posts at once. If either table has no
// record, nothing changes.
void TTorFrm::ReplaceJTN()
{
    db::TTable *t = UTorFrm::HTable;
    db::TTable *staff = SelTor->TJTN;
    if (!masters::hasRecord(t) || !masters::hasRecord(staff))
        return;
    masters::editRecord(t);
    t->FieldByName(QStringLiteral("JTC"))->SetAsString(staff->FieldByName(QStringLiteral("JTC"))->AsString());
    // A partner table without JTN keeps only the code.
    if (db::TField *jtn = t->FindField(QStringLiteral("JTN")))
        jtn->SetAsString(staff->FieldByName(QStringLiteral("JTN"))->AsString());
    masters::postRecord(t);
}

// Applies to partner pages only. The edit and the post enclose billingCodeFollows, so that
// whatever it changes from codeOnEnter_ and the code field is saved with the record.
void TTorFrm::ADBEdit6Exit()
{
    db::TTable *t = UTorFrm::HTable;
    if (!OnPartnerPage() || !masters::hasRecord(t))
        return;
    masters::editRecord(t);
    masters::billingCodeFollows(*t, ADBEdit6->DataField(), codeOnEnter_);
    masters::postRecord(t);
}

// Computes TMQ from the three quantities whenever the field is left. With ZKQ 3, HTQ 5 and MXQ 20
// it becomes 17. With ZKQ 5 and HTQ 5 it becomes 0, because HTQ must be greater than ZKQ, not
// equal to it.
void TTorFrm::BDBEdit69Exit()
{
    db::TTable *t = UTorFrm::HTable;
    if (!masters::hasRecord(t))
        return;
    masters::editRecord(t);
    const double stock = t->FieldByName(QStringLiteral("ZKQ"))->AsFloat();
    const double reorder = t->FieldByName(QStringLiteral("HTQ"))->AsFloat();
    const double maximum = t->FieldByName(QStringLiteral("MXQ"))->AsFloat();
    t->FieldByName(QStringLiteral("TMQ"))->SetAsFloat(reorder > stock ? maximum - stock : 0);
    masters::postRecord(t);
}

// Unlike the staff and bank lists, this one opens in the editing layout with Panel3 shown. Both
// are switched back after the list closes, since the window is shared.
void TTorFrm::SpeedButton29Click()
{
    SelTor->SetTag(TSelTor::AreaMode);
    if (ADBEdit21->CanFocus())
        ADBEdit21->SetFocus();
    SelTor->UseSource(SelTor->SCBU);
    SelTor->SetEditingLayout(true);
    SelTor->Panel3->Show();
    pickColumns({{"CBC", "ｺｰﾄﾞ", 70}, {"CBN", "名称", 150}, {"FTR", "振込料", 100}});
    // The column numbers follow the order passed to pickColumns: 0 is CBC, 1 is CBN, 2 is FTR.
    // Only the name column opens Hiragana input; reordering the columns means reordering these
    // lines.
    SelTor->DBGrid1->Column(0)->SetImeMode(ui::TImeMode::imClose);
    SelTor->DBGrid1->Column(1)->SetImeMode(ui::TImeMode::imHira);
    SelTor->DBGrid1->Column(2)->SetImeMode(ui::TImeMode::imClose);
    // With an empty box the area table keeps its index and position.
    if (!ADBEdit21->Text().isEmpty() && SelTor->TCBU->Active()) {
        useIndex(SelTor->TCBU, QStringLiteral("COD"));
        SelTor->TCBU->Locate(QStringLiteral("CBC"), ADBEdit21->Text(), db::loPartialKey);
    }
    SelTor->OnTakeArea = [this] { ReplaceCBN(); };
    if (SelTor->ShowModal() == ui::mrOk)
        ReplaceCBN();
    SelTor->OnTakeArea = nullptr;
    SelTor->SetEditingLayout(false);
    SelTor->Panel3->Hide();
    SelTor->SetTag(0);
}

// A typed prefix is enough: "1" can find area "10", and ReplaceCBN then writes the full code to
// the record. With no match the record is not touched.
void TTorFrm::ADBEdit21Exit()
{
    db::TTable *areas = SelTor->TCBU;
    if (ADBEdit21->Text().isEmpty() || !areas->Active())
        return;
    useIndex(areas, QStringLiteral("COD"));
    if (areas->Locate(QStringLiteral("CBC"), ADBEdit21->Text(), db::loPartialKey))
        ReplaceCBN();
}

void TTorFrm::ReplaceCBN()
{
    db::TTable *t = UTorFrm::HTable;
    db::TTable *areas = SelTor->TCBU;
    if (!masters::hasRecord(t) || !masters::hasRecord(areas))
        return;
    // Area rows can be edited in the list, so a row still in edit is settled before its values are
    // read.
    areas->CheckBrowseMode();
    masters::editRecord(t);
    // The three fields have the same names in both tables, so one name serves for reading and
    // writing.
    for (const char *field : {"CBC", "CBN", "FTR"})
        t->FieldByName(QString::fromLatin1(field))->SetValue(areas->FieldByName(QString::fromLatin1(field))->Value());
    masters::postRecord(t);
}

void TTorFrm::NavigatorClick()
{
    DispH();
    if (UTorFrm::CodeEdit && UTorFrm::CodeEdit->CanFocus())
        UTorFrm::CodeEdit->SetFocus();
}

// k counts from 1, so MaterialPick(1) works on MaterialEdits[0]; k must lie between 1 and the
// number of boxes. That box supplies both the search text and the field that receives the code.
void TTorFrm::MaterialPick(int k)
{
    ui::TDBEdit *edit = MaterialEdits[k - 1];
    SelTor->SetTag(TSelTor::PickMode);
    SelTor->UseSource(SelTor->SZIR);
    pickColumns({{"HCD", "ｺｰﾄﾞ", 70}, {"NAM", "名称", 300}, {"KIK", "規格", 200}});
    useIndex(SelTor->TZIR, QStringLiteral("COD"));
    positionByPrefix(SelTor->TZIR, QStringLiteral("HCD"), edit->Text());
    // Both tables are checked after the list closes, as either may have no record. Any result but
    // mrOk leaves the form's record unchanged.
    if (SelTor->ShowModal() == ui::mrOk && masters::hasRecord(UTorFrm::HTable) && masters::hasRecord(SelTor->TZIR))
        masters::storeField(UTorFrm::HTable, edit->DataField(), SelTor->TZIR->FieldByName(QStringLiteral("HCD"))->Value());
    SelTor->SetTag(0);
}

// One routine serves several bank boxes: the box passed in gives the prefix to look for and,
// through its DataField, the place to store BKC.
void TTorFrm::BankPick(ui::TDBEdit *edit)
{
    SelTor->SetTag(TSelTor::PickMode);
    SelTor->UseSource(SelTor->SBNK);
    pickColumns({{"BKC", "ｺｰﾄﾞ", 70}, {"BKN", "名称", 300}});
    useIndex(SelTor->TBNK, QStringLiteral("COD"));
    // BKC is a number: the typed text is compared with its decimal text.
    positionByPrefix(SelTor->TBNK, QStringLiteral("BKC"), edit->Text());
    if (SelTor->ShowModal() == ui::mrOk && masters::hasRecord(UTorFrm::HTable) && masters::hasRecord(SelTor->TBNK))
        masters::storeField(UTorFrm::HTable, edit->DataField(), SelTor->TBNK->FieldByName(QStringLiteral("BKC"))->Value());
    SelTor->SetTag(0);
    DispH();
}
