// Whole-record operations of the partner, products and construction pages: show and post,
// new records with numbered codes and defaults, copies, deletes, the product-code series and
// the page's code range filter.
#include "masters/UTorFrm.h"

#include "masters/RecordEditing.h"

#include "core/data/UDatTor.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Color.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBLookupComboBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

#include <QDate>

using namespace zev;

namespace {

const QString KeyViolationMessage = QStringLiteral("キー違反です！ Ｎｏを変更して下さい。");
const QString NoSeriesMessage = QStringLiteral("該当するﾃﾞｰﾀがありません!");
const QString RangeOffCaption = QStringLiteral("範囲指定(ｺｰﾄﾞ)");
const QString RangeOnCaption = QStringLiteral("範囲指定中!");
// These bounds are put into the two range boxes each time the range is switched off.
const QString RangeLowest = QStringLiteral("*");
const QString RangeHighest = QStringLiteral("ZZZZZZZZZZ");
// The copy carries at most this many fields, as the masters have fewer.
constexpr int CopyFieldLimit = 100;

QDate today()
{
    return QDate::currentDate();
}

// A closed table cannot be refreshed, so closed and null ones are passed over.
void refreshIfOpen(db::TDataSet *t)
{
    if (t && t->Active())
        t->Refresh();
}

// Pending edits saved, the record left in edit state for the controls.
void postKeepEditing(db::TDataSet *t)
{
    // The save comes first because it ends the current edit. A table that cannot be modified, or
    // one without a record, is left as it is.
    masters::saveRecord(t);
    if (masters::hasRecord(t) && t->CanModifyData())
        t->Edit();
}

// Null and 0 both count as no date and show an empty box, which matches how storeDateBox keeps a
// blank box as null.
QString dateBoxText(db::TField *f)
{
    if (f->IsNull() || f->AsDateTime() == 0)
        return QString();
    return dateTimeToDate(f->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd"));
}

// Values are kept by field position, so they may only be restored into the same table with its
// fields in the same order. Key fields are included, and the caller has to overwrite them
// afterwards.
std::vector<QVariant> saveValues(db::TDataSet *t)
{
    std::vector<QVariant> values;
    for (int i = 0; i < t->FieldCount() && i < CopyFieldLimit; ++i)
        values.push_back(t->Fields(i)->Value());
    return values;
}

void restoreValues(db::TDataSet *t, const std::vector<QVariant> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t->Fields(int(i))->SetValue(values[i]);
}

// The marks are looked up one by one, so a table that has none or only some of CLT1 to CLT10 is
// handled too.
void clearExchangeMarks(db::TDataSet *t)
{
    for (int n = 1; n <= 10; ++n)
        if (db::TField *f = t->FindField(QStringLiteral("CLT%1").arg(n)))
            f->Clear();
}

} // namespace

void TTorFrm::postCurrent()
{
    postKeepEditing(UTorFrm::HTable);
}

// Brings the page in line with the current record: saves it, refreshes the lookups, fills the
// boxes that are not bound to a field, and leaves the record in edit state. The handlers here that
// add, copy or delete records end with it.
void TTorFrm::DispH()
{
    using namespace UTorFrm;
    // Saving has to come before the refreshes and the record count, so that they work on stored
    // data.
    masters::saveRecord(HTable);
    for (db::TTable *t : {DatTor->TJTNL, DatTor->TTNIL1, DatTor->TTNIL2, DatTor->TTNIL3, DatTor->TBNKL1,
                          DatTor->TBNKL2, DatTor->TZIRL})
        refreshIfOpen(t);
    for (ui::TEdit *e : {SearchEdit1, SearchEdit2, SearchEdit3})
        if (e)
            e->Clear();
    if (CountLabel && HTable && HTable->Active())
        CountLabel->SetCaption(QString::number(HTable->RecordCount()));
    if (!HTable || !HTable->Active())
        return;
    if (OnPartnerPage()) {
        const QString name = showStaffName();
        // An empty name means no matching staff record was found. The name already stored in JTN
        // is then kept and not blanked.
        if (!name.isEmpty() && !HTable->IsEmpty()) {
            // A partner table without JTN keeps only the code.
            if (db::TField *jtn = HTable->FindField(QStringLiteral("JTN"))) {
                HTable->Edit();
                jtn->SetAsString(name);
                HTable->Post();
            }
        }
    } else if (OnCompanyPage()) {
        const auto bankName = [](db::TTable *bank) {
            return bank->Active() && !bank->IsEmpty() ? bank->FieldByName("BKN")->AsString() : QString();
        };
        Edit8->SetText(bankName(DatTor->TBNKL1));
        Edit9->SetText(bankName(DatTor->TBNKL2));
    } else if (OnProjectPage() && !HTable->IsEmpty()) {
        // Same sum as in BudgetExit, repeated here because the purchase import changes KSRK
        // without the user leaving a budget box.
        HTable->Edit();
        HTable->FieldByName("KYZK")->SetAsFloat(HTable->FieldByName("KYSK")->AsFloat() -
                                                HTable->FieldByName("KSRK")->AsFloat());
        HTable->Post();
        MaskEdit3->SetText(dateBoxText(HTable->FieldByName("KTRD")));
        MaskEdit4->SetText(dateBoxText(HTable->FieldByName("SKD")));
        // The detail grid shows only the detail of the project on screen.
        db::TTable *detail = DatTor->TKOJ;
        // Checking the first row is enough, as the import fills this table for one project at a
        // time. If the table is empty, belongs to another project or cannot be opened, it stays
        // closed and the grid shows nothing.
        try {
            detail->Open();
            if (detail->IsEmpty() || !detail->FindField("NCD") ||
                detail->FieldByName("NCD")->AsString() != HTable->FieldByName("NCD")->AsString())
                detail->Close();
        } catch (const db::EDatabaseError &) {
            detail->Close();
        }
    }
    // Only a record at rest is put into edit state; one already being edited or inserted is left
    // alone.
    if (!HTable->IsEmpty() && HTable->CanModifyData() && HTable->State() == db::dsBrowse)
        HTable->Edit();
}

QString TTorFrm::showStaffName()
{
    // Only a staff record of the partner's own code counts: the staff list follows the partner
    // on screen, and a record just begun may not have moved it yet.
    db::TTable *staff = DatTor->TJTNL;
    db::TField *code = UTorFrm::HTable ? UTorFrm::HTable->FindField(QStringLiteral("JTC")) : nullptr;
    const bool own = staff->Active() && !staff->IsEmpty() && code && !code->AsString().isEmpty() &&
                     staff->FieldByName("JTC")->AsString() == code->AsString();
    // Edit4 is set even when there is no match, so the name of the partner shown before does not
    // stay on screen.
    const QString name = own ? staff->FieldByName("JTN")->AsString() : QString();
    Edit4->SetText(name);
    return name;
}

// Posts the new record and returns true if its code was free. On a duplicate key it tells the
// user, stores the record under the placeholder and returns false. Other database errors go on to
// the caller, and so does an error from the second post.
bool TTorFrm::postNewWithFallback(const QString &placeholder)
{
    db::TTable *t = UTorFrm::HTable;
    // The new record's own staff, not the last one's, while a refusal may be on screen.
    if (OnPartnerPage())
        showStaffName();
    try {
        t->Post();
        t->Refresh();
        return true;
    } catch (const db::EDatabaseError &e) {
        if (e.ErrorCode() != db::kErrKeyViolation)
            throw;
    }
    ui::Beep();
    ui::ShowMessage(KeyViolationMessage);
    // The refused post leaves the record in insert state with its values, so changing the code is
    // all it takes to post it again.
    t->FieldByName(UTorFrm::CodeEdit->DataField())->SetAsString(placeholder);
    t->Post();
    afterFallback();
    return false;
}

// The placeholder code may not fit the filter in force, which would hide the new record. The
// filter is therefore removed before moving to the end.
void TTorFrm::afterFallback()
{
    db::TTable *t = UTorFrm::HTable;
    t->Refresh();
    t->SetFiltered(false);
    t->SetFilter(QString());
    t->Last();
}

void TTorFrm::HTableNewRecord()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t || !t->Active() || !UTorFrm::CodeEdit)
        return;
    postCurrent();
    const masters::PartnerKind kind = CurrentPartnerKind();
    const QString codeField = UTorFrm::CodeEdit->DataField();
    QString code;
    // An empty table has no last code to count on from, so the first code comes from the settings.
    // Otherwise the number is taken from the last record, which must be reached before the insert
    // starts.
    if (t->IsEmpty()) {
        code = masters::firstPartnerCode(kind, *IniGT1);
        t->Append();
    } else {
        t->CheckBrowseMode();
        t->Last();
        QVariant next;
        Func::NextFieldValue(t, codeField, next);
        code = next.toString();
        t->Insert();
    }
    // With automatic numbering off, the number worked out above is dropped and the code starts
    // blank.
    if (!masters::partnerCodesAutomatic(*IniGT1))
        code.clear();
    t->FieldByName(codeField)->SetAsString(code);
    masters::applyNewPartnerDefaults(*t, kind, DatTor->TJSA, *IniGT1, today());
    // Projects have a numbering switch of their own. It is applied after the defaults, so with it
    // off the field ends up cleared whatever was put there before.
    if (kind == masters::PartnerKind::Project && !masters::projectCodesAutomatic(*IniGT1))
        t->FieldByName(codeField)->Clear();
    postNewWithFallback(QStringLiteral("???") + t->FieldByName(codeField)->AsString());
    DispH();
}

void TTorFrm::HTableCopy()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t || !t->Active() || t->IsEmpty() || !UTorFrm::CodeEdit)
        return;
    postCurrent();
    // The values have to be read before the move to the last record, which is needed only to find
    // the next number.
    const std::vector<QVariant> saved = saveValues(t);
    const QString codeField = UTorFrm::CodeEdit->DataField();
    t->CheckBrowseMode();
    t->Last();
    QVariant next;
    Func::NextFieldValue(t, codeField, next);
    const QString code = next.toString();
    t->Insert();
    restoreValues(t, saved);
    // The restored values include the original's code, so both code fields must be set after the
    // restore or the post would hit a duplicate key. The new number is used here whatever the
    // automatic numbering settings say.
    t->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
    t->FieldByName(codeField)->SetAsString(code);
    if (OnPartnerPage())
        clearExchangeMarks(t);
    postNewWithFallback(QStringLiteral("???") + code);
    DispH();
}

// An empty result stands for no series, which is the case for item 0 and for no item chosen.
// Otherwise the key of the chosen list entry is used, or the box's text when there is no key.
QString TTorFrm::seriesPrefix() const
{
    if (RadioGroup1->ItemIndex() <= 0)
        return QString();
    const QVariant key = DBLookupComboBox7->KeyValue();
    return key.isValid() && !key.isNull() ? key.toString() : DBLookupComboBox7->Text();
}

// Moves to the last record of the chosen series, or of the whole table if no series is chosen. Tag
// carries the result: 99 when the series has no record yet, otherwise 0.
void TTorFrm::TCDLast()
{
    db::TTable *t = UTorFrm::HTable;
    SetTag(0);
    const QString prefix = seriesPrefix();
    t->CheckBrowseMode();
    if (prefix.isEmpty()) {
        t->Last();
        return;
    }
    if (!t->Locate(QStringLiteral("HCD"), prefix, db::loPartialKey)) {
        SetTag(99);
        t->Last();
        ui::Beep();
        ui::ShowMessage(NoSeriesMessage);
        return;
    }
    const auto inSeries = [&] { return t->FieldByName(QStringLiteral("HCD"))->AsString().left(prefix.size()) == prefix; };
    // The walk needs the table in HCD order. With prefix "A1" and codes A1001, A1002, B001 it
    // stops on B001 and steps back to A1002. If the series runs to the end of the table, the
    // cursor is already on its last record and stays there.
    while (!t->Eof() && inSeries())
        t->Next();
    // Stopped on the first record after the series: back onto its last one.
    if (!t->Eof() || !inSeries())
        t->Prior();
}

// Moves the table's cursor by way of TCDLast, so a caller that needs the current record has to
// save its values first. With prefix "A1" and last code "A1005", numberPart becomes "005", and an
// increment to "006" gives "A1006".
QString TTorFrm::productCodeToStore(QString &numberPart)
{
    db::TTable *t = UTorFrm::HTable;
    const QString prefix = seriesPrefix();
    TCDLast();
    numberPart = t->FieldByName(QStringLiteral("HCD"))->AsString().trimmed().mid(prefix.size());
    // The series has no record to count on from, so its numbering starts at 001: prefix "A1" gives
    // "A1001".
    if (Tag() == 99)
        return prefix + QStringLiteral("001");
    const QString next = Func::IncCode(numberPart);
    if (!prefix.isEmpty() && !next.startsWith(prefix))
        return prefix + next;
    return next;
}

void TTorFrm::STableNewRecord()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t || !t->Active())
        return;
    postCurrent();
    const QString prefix = seriesPrefix();
    QString numberPart;
    QString code;
    // Remembered now because the table no longer counts as empty once the append has begun.
    const bool first = t->IsEmpty();
    if (first) {
        code = masters::firstProductCode(t == DatTor->TZIR, *IniGT1);
        // Clears a 99 that an earlier search may have left, as TCDLast does not run on this path.
        SetTag(0);
        t->Append();
    } else {
        code = productCodeToStore(numberPart);
        t->Insert();
    }
    const int item = RadioGroup1->ItemIndex();
    // Ties the new product to the chosen series through its own field: item 2 writes the prefix
    // into GCD. The range check keeps the list index within 0 to 2.
    if (!first && !prefix.isEmpty() && item >= 1 && item <= 3)
        t->FieldByName(QStringList{"TCD", "GCD", "SCD"}[item - 1])->SetAsString(prefix);
    if (!masters::productCodesAutomatic(*IniGT1))
        code.clear();
    t->FieldByName(QStringLiteral("HCD"))->SetAsString(code);
    masters::applyFreeFieldDefaults(*t, *IniGT1, masters::ProductFreeSection);
    if (!postNewWithFallback(QStringLiteral("???") + numberPart))
        resetClassification();
    DispH();
}

void TTorFrm::STableCopy()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t || !t->Active() || t->IsEmpty())
        return;
    postCurrent();
    // Has to come before productCodeToStore, which moves the cursor away from the record being
    // copied.
    const std::vector<QVariant> saved = saveValues(t);
    const QString prefix = seriesPrefix();
    QString numberPart;
    const QString code = productCodeToStore(numberPart);
    t->Insert();
    restoreValues(t, saved);
    // The copy starts with zero in these quantities. This must follow the restore, which would
    // otherwise bring back the original's figures, and the same goes for the code set below.
    for (const char *stock : {"ZKQ", "ZKH", "TMQ", "AZQ", "ANQ"})
        t->FieldByName(QString::fromLatin1(stock))->SetAsFloat(0);
    const int item = RadioGroup1->ItemIndex();
    if (!prefix.isEmpty() && item >= 1 && item <= 3)
        t->FieldByName(QStringList{"TCD", "GCD", "SCD"}[item - 1])->SetAsString(prefix);
    t->FieldByName(QStringLiteral("HCD"))->SetAsString(code);
    clearExchangeMarks(t);
    if (!postNewWithFallback(QStringLiteral("???") + numberPart))
        resetClassification();
    DispH();
}

void TTorFrm::DeleteRecord()
{
    db::TTable *t = UTorFrm::HTable;
    ui::Beep();
    if (ui::AskYesNo(QStringLiteral("表示されているﾃﾞｰﾀが消されます!\r良いですか？"), QString(), false,
                     ui::MessageKind::Warning) != ui::mrYes)
        return;
    if (!t || !t->Active() || t->IsEmpty())
        return;
    // A record not yet posted is not in the table, so it is dropped by cancelling the insert. A
    // stored one is deleted.
    if (t->State() == db::dsInsert)
        t->Cancel();
    else
        t->Delete();
    DispH();
}

// Setting the index runs the handler only if the item changes, so the direct call covers the case
// where it was 0 already.
void TTorFrm::resetClassification()
{
    RadioGroup1->SetItemIndex(0);
    RadioGroup1Click();
}

void TTorFrm::RadioGroup1Click()
{
    // The old list is taken off first, so that the field names of one series are not applied to
    // the source of another.
    DBLookupComboBox7->SetListField(QString());
    DBLookupComboBox7->SetKeyField(QString());
    DBLookupComboBox7->SetListSource(nullptr);
    // An item without a caption cannot be chosen; it is treated like no choice and falls back to
    // item 0.
    if (RadioGroup1->ItemIndex() < 0 || RadioGroup1->Items().value(RadioGroup1->ItemIndex()).isEmpty()) {
        RadioGroup1->SetItemIndex(0);
        return; // the change of item runs this handler again
    }
    const int item = RadioGroup1->ItemIndex();
    if (item == 0 && UTorFrm::HTable && OnProductPage()) {
        UTorFrm::HTable->SetFilter(QString());
        UTorFrm::HTable->SetFiltered(false);
    }
    struct Series {
        db::TDataSource *source;
        const char *listFields;
        const char *keyField;
    };
    // This table, the labels and the edits below share one order, where item i + 1 belongs to
    // index i. The field lists in STableNewRecord and STableCopy follow it too, so a change in one
    // place has to be made in all of them.
    const Series series[] = {{DatTor->STOK, "TCD;NAM", "TCD"}, {DatTor->SGAI, "GCD;NAM", "GCD"},
                             {DatTor->SSIS, "SCD;NAM", "SCD"}};
    ui::TLabel *labels[] = {LabelTCD, LabelGCD, LabelSCD};
    ui::TDBEdit *edits[] = {BDBEdit51, BDBEdit52, BDBEdit53};
    for (int i = 0; i < 3; ++i) {
        labels[i]->SetEnabled(item == i + 1);
        edits[i]->SetEnabled(item == i + 1);
    }
    if (item >= 1 && item <= 3) {
        const Series &s = series[item - 1];
        DBLookupComboBox7->SetListSource(s.source);
        DBLookupComboBox7->SetKeyField(QString::fromLatin1(s.keyField));
        DBLookupComboBox7->SetListField(QString::fromLatin1(s.listFields));
    }
}

void TTorFrm::SpeedButton28Click()
{
    db::TTable *t = UTorFrm::HTable;
    if (!t)
        return;
    // The button's font colour is the on/off state: navy means no range is set. A click in another
    // colour switches the range off, so RangeFilterOff has to put navy back for the next click to
    // work.
    if (SpeedButton28->FontColor() != ui::clNavy) {
        RangeFilterOff();
        return;
    }
    SpeedButton28->SetFontColor(ui::clRed);
    SpeedButton28->SetCaption(RangeOnCaption);
    t->SetFiltered(false);
    // The bounds go in quoted: a quote typed in a bound is part of the value.
    Func::SetRangeFilter(t, QStringLiteral("HCD"), Edit10->Text(), Edit11->Text(), QStringLiteral("HCD"), 1, 0, 1);
}

void TTorFrm::RangeFilterOff()
{
    SpeedButton28->SetFontColor(ui::clNavy);
    SpeedButton28->SetCaption(RangeOffCaption);
    // Only the product and material tables lose their filter here. For another table just the
    // button and the two boxes are reset, and its filter stays.
    if (db::TTable *t = UTorFrm::HTable; t && (t == DatTor->TSHN || t == DatTor->TZIR)) {
        t->SetFiltered(false);
        t->SetFilter(QString());
    }
    Edit10->SetText(RangeLowest);
    Edit11->SetText(RangeHighest);
}

// The width is kept in one shared place, so each widening has to be undone by CodeShort on the
// same control before the next. A box 80 wide goes to 217 and back to 80; widened twice in a row,
// it would stay at 217.
void TTorFrm::CodeWide(ui::TDBEdit *control)
{
    UTorFrm::CodeWidth = control->Width();
    control->SetWidth(217);
}

void TTorFrm::CodeShort(ui::TDBEdit *control)
{
    control->SetWidth(UTorFrm::CodeWidth);
}

void TTorFrm::CheckBox2Click()
{
    if (CheckBox2->Checked()) {
        // The list panel covers the whole product page and is raised above the other controls. The
        // grid takes its size from the panel, so the panel has to be sized first.
        Panel66->SetBounds(0, 0, TorShn->width(), TorShn->height());
        DBGrid14->SetBounds(0, 0, Panel66->Width(), Panel66->Height());
        Panel66->Show();
        Panel66->raise();
        GridSetShn();
        // Focus comes last, since a control cannot take it while its panel is hidden. On closing,
        // it goes back to BDBEdit50 so that it does not stay in the hidden grid.
        DBGrid14->SetFocus();
    } else {
        Panel66->Hide();
        BDBEdit50->SetFocus();
    }
}
