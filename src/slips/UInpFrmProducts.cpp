// Products into slip lines: the product picker, the typed code, the copy into the line with
// the price by the partner's price level, the remembered prices, unit and cost write-back and
// the registration of a code not yet in the master.
#include "slips/UInpFrm.h"

#include "core/data/DataModuleSupport.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "slips/CurrentLine.h"
#include "slips/PickerColumns.h"
#include "slips/SlipFormHelpers.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace UInpFrm;

namespace {

using CurrentLine::edit;
// Gives a field of the current line. Code that writes through it calls edit() first, as the line
// must be in edit state.
db::TField *line(const char *f) { return CurrentLine::field(f); }

// The product copy of the picker that the tab's product view stands for.
db::TTable *productCopy() { return InpFrm->stockOnProductMaster() ? SelInp->TSHN : SelInp->TZIR; }

// Clears every field of the line but those kept.
void clearLineExcept(const QStringList &kept)
{
    // Goes by field position, so new columns of the line table are cleared too unless their names
    // are listed. The line stays in edit state, unposted.
    edit();
    for (int i = 0; i < MTable->FieldCount(); ++i) {
        db::TField *f = MTable->Fields(i);
        if (!kept.contains(f->FieldName()))
            f->Clear();
    }
}

// The booked quantity given back to the product it was booked for (THC).
void giveBackBookedQuantity(TInpFrm &form)
{
    // Nothing to give back when the line was not booked for a product or stock keeping is off.
    // Must run before the line is cleared, since clearing wipes THC.
    if (CurrentLine::text("THC").isEmpty() || StockCalcOn != 1)
        return;
    edit();
    // HCD is swapped for the length of the calculation: with HCD "B2" and THC "A1", BRZKQCalc runs
    // while the line names A1, and B2 is put back afterwards. The calculation may move the
    // picker's product copy, so callers locate their product again.
    const QString code = line("HCD")->AsString();
    line("HCD")->SetAsString(line("THC")->AsString());
    form.BRZKQCalc();
    line("HCD")->SetAsString(code);
}

// Moves on to the last record whose key field still begins with the text.
void moveToLastMatch(db::TTable *t, const QString &field, const QString &text)
{
    // Expects the table on a matching record and an index on the same field, so that the matches
    // stand together. For "AB" over AB1, AB2, AC1 it steps on to AC1 and returns to AB2.
    while (!t->Eof()) {
        // The bookmark is taken before each step, because going one too far is how the end is
        // found, at the end of the table too.
        const auto mark = t->GetBookmark();
        t->Next();
        if (t->Eof() || !t->FieldByName(field)->AsString().startsWith(text)) {
            t->GotoBookmark(mark);
            break;
        }
    }
}

} // namespace

// Holds the picker's tag at 1 for the life of the object; the destructor resets it on early
// returns and exceptions as well. It resets to 0, not to the previous value, so an inner scope
// would end the mode for an outer one.
TakeOverScope::TakeOverScope() { SelInp->SetTag(1); }
TakeOverScope::~TakeOverScope() { SelInp->SetTag(0); }

void TInpFrm::SpeedButton10Click(QObject *)
{
    if (!HTable || HTable->IsEmpty() || !MTable)
        return;
    const int tab = ActiveTab();
    const int orderType = IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0);
    // A sales slip that carries an order number picks from that order instead of the product
    // master, provided the order type is 0.
    if (tab == 1 && !HTable->FieldByName(QStringLiteral("JNO"))->AsString().isEmpty() && orderType == 0) {
        JSHNSelect();
        return;
    }
    // On the order tab a line whose MNQ differs from QTY counts as already shipped: QTY 10 with
    // MNQ 7 is refused, 10 with 10 may be changed.
    if (tab == 0 && !MTable->IsEmpty() && line("MNQ")->AsFloat() != line("QTY")->AsFloat())
        throw ERecError(QStringLiteral("すでに出荷してるので変更出来ません！"));
    SHNSelect();
}

void TInpFrm::SHNSearchGridSet(const QString &Section)
{
    try {
        SelInp->DBGrid1->ClearColumns();
    } catch (const std::exception &) {
    }
    // The column layout comes from the given settings section. FalseHides is the picker's own
    // reading of the visible key; the price search passes OneShows.
    const slips::PickerColumns columns = slips::pickerColumns(*IniGT1, Section, slips::VisibleKey::FalseHides);
    // The picker's own columns get the navy title with white text.
    SelInp->Configure(SelInp->DBGrid1->DataSource(), columns, slips::columnsWidth(columns) + 50);
}

// Opens the picker on a sensible starting record and, on OK, replaces the current line with the
// chosen product. The scope objects declared on the way undo the picker's mode and filter on
// whichever return is taken.
void TInpFrm::SHNSelect()
{
    if (PartnerCodeEdit && PartnerCodeEdit->Text().isEmpty()) {
        ui::Beep();
        ui::ShowWarning(PartnerButton->Caption() + QStringLiteral("を選んで下さい！"));
        FirstFocus();
        return;
    }
    db::TTable *copy = productCopy();
    db::TDataSource *source = copy == SelInp->TZIR ? SelInp->SZIR : SelInp->SSHN;
    // Declared this early so that the mode covers the dialog and also the takeover in ReplaceSHN.
    TakeOverScope mode;
    SelInp->DBGrid1->SetDataSource(source);
    if (CurGrid)
        CurGrid->SetFocus();
    const int tab = ActiveTab();
    // Where DP2 is 2, the list is narrowed on two tabs: sales shows products with AZQ above 0,
    // purchases those with ANQ above 0. Otherwise no filter is set.
    const int dp2 = HTable->FieldByName(QStringLiteral("DP2"))->AsInteger();
    QString filter;
    if (tab == 1 && dp2 == 2)
        filter = QStringLiteral("(AZQ>0)");
    else if (tab == 2 && dp2 == 2)
        filter = QStringLiteral("(ANQ>0)");
    if (!filter.isEmpty()) {
        copy->SetFilter(filter);
        copy->SetFiltered(true);
    }
    // Switches the filter off when the function ends, after the takeover as well. A filter not set
    // here is left alone.
    struct FilterOff {
        db::TTable *t;
        bool on;
        ~FilterOff()
        {
            if (on)
                t->SetFiltered(false);
        }
    } filterOff{copy, !filter.isEmpty()};
    SHNSearchGridSet(QStringLiteral("商品検索GridSet"));
    if (!MTable->IsEmpty() || MTable->State() == db::dsInsert) {
        // The pending entry is stored and the line opened again, so the dialog starts from a
        // posted record.
        MTable->Post();
        MTable->Edit();
    }

    // Start on the product the line names, or on the partner's code.
    const bool lineThere = !MTable->IsEmpty();
    // The search starts from the first filled text, in the order code, name, specification,
    // partner code. Index and field change together, because the partial search and
    // moveToLastMatch depend on the matching sort order.
    const QString code = lineThere ? line("HCD")->AsString() : QString();
    const QString name = lineThere ? line("NAM")->AsString() : QString();
    const QString spec = lineThere ? line("KIK")->AsString() : QString();
    QString index = QStringLiteral("COD"), field = QStringLiteral("HCD"), text = code;
    if (text.isEmpty() && !name.isEmpty()) {
        index = QStringLiteral("STR");
        field = QStringLiteral("NAM");
        text = name;
    } else if (text.isEmpty() && !spec.isEmpty()) {
        index = QStringLiteral("STR2");
        field = QStringLiteral("KIK");
        text = spec;
    } else if (text.isEmpty()) {
        text = PartnerCodeEdit ? PartnerCodeEdit->Text() : QString();
    }
    copy->SetIndexName(index);
    // A partial key finds the first record beginning with the text; with no match the list opens
    // at the top. The "Last" setting moves on to the end of the matching group.
    if (!copy->Locate(field, text, db::loPartialKey))
        copy->First();
    else if (IniGT1->ReadString(FormSection, QStringLiteral("商品検索"), QStringLiteral("First")) == QLatin1String("Last"))
        moveToLastMatch(copy, field, text);

    // OK has no effect on a line that already has a quantity; its product stays.
    if (SelInp->ShowModal() != ui::mrOk || (!MTable->IsEmpty() && line("QTY")->AsFloat() != 0))
        return;
    // The chosen code is kept as text because giving back the old booking can move the copy to
    // another product.
    const QString chosen = copy->FieldByName(QStringLiteral("HCD"))->AsString();
    if (tab == 0 && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) == 1
        && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("明細受注在庫ｸﾘｱ"), 0) == 1 && ProductTable
        && !ProductTable->IsEmpty() && !ProductTable->FieldByName(QStringLiteral("HCD"))->AsString().isEmpty()) {
        // With both settings at 1, an order line zeroes these six figures in the record
        // ProductTable stands on. That happens before the line changes.
        ProductTable->Edit();
        for (const char *f : {"ZKQ", "ZKH", "URH", "SRH", "URQ", "SRQ"})
            ProductTable->FieldByName(QString::fromLatin1(f))->SetAsFloat(0);
        ProductTable->Post();
    }
    if (MTable->IsEmpty())
        MTable->Append();
    giveBackBookedQuantity(*this);
    // Back to the chosen product; ReplaceSHN copies from whatever record the copy stands on.
    copy->Locate(QStringLiteral("HCD"), chosen);
    // Clearing UTK matters: ReplaceSHN takes a remembered price only while UTK is 0, so a price
    // left from the old product would block it.
    clearLineExcept({QStringLiteral("MID"), QStringLiteral("BIK"), QStringLiteral("MJN"), QStringLiteral("MJT"),
                     QStringLiteral("DID")});
    ReplaceSHN();
}

// Handles a code typed into the line. A known code is taken over as if picked; an unknown one
// raises NewProductFlag and, depending on the setting, warns or also holds the user in the field.
void TInpFrm::ProductCodeEntry(bool &cancelExit)
{
    db::TTable *copy = productCopy();
    const QString code = line("HCD")->AsString();
    // A filter would hide existing products and make a known code look new.
    copy->SetFiltered(false);
    if (copy->Locate(QStringLiteral("HCD"), code)) {
        giveBackBookedQuantity(*this);
        copy->Locate(QStringLiteral("HCD"), code); // the booking moved the copy
        // The order tab keeps MJN and MJT, the others BIK. With the setting at 1, FS1 to FS5 and
        // FF1 to FF5 survive too, so what was entered there is not lost.
        QStringList kept{QStringLiteral("MID"), QStringLiteral("DID")};
        if (ActiveTab() == 0)
            kept << QStringLiteral("MJN") << QStringLiteral("MJT");
        else
            kept << QStringLiteral("BIK");
        if (IniGT1->ReadInteger(FormSection, QStringLiteral("HCD_FF_FS_NonClear"), 0) == 1)
            for (int i = 1; i <= 5; ++i)
                kept << QStringLiteral("FS%1").arg(i) << QStringLiteral("FF%1").arg(i);
        clearLineExcept(kept);
        // The clearing wiped the code as well, so it is put back before the takeover.
        line("HCD")->SetAsString(code);
        ReplaceSHN();
        return;
    }
    NewProductFlag = 1;
    const int check = IniGT1->ReadInteger(FormSection, QStringLiteral("商品確認"), 0);
    if (check == 1 || check == 2) {
        ui::Beep();
        ui::ShowWarning(QStringLiteral("この商品は、登録されてません！"));
        // Setting 1 warns and lets the user go on; setting 2 also cancels leaving the field.
        cancelExit = check == 2;
    }
}

// Returns true when it has put the old code back. With THC "A1" in the master and an unknown "ZZ"
// typed, HCD returns to "A1". If "A1" is missing from the master too, it returns false and the
// typed code stays.
bool TInpFrm::refuseUnknownCodeOverProduct()
{
    const QString code = line("HCD")->AsString(), held = CurrentLine::text("THC");
    if (code.isEmpty() || held.isEmpty() || code == held)
        return false;
    db::TTable *copy = productCopy();
    copy->SetFiltered(false);
    if (copy->Locate(QStringLiteral("HCD"), code) || !copy->Locate(QStringLiteral("HCD"), held))
        return false;
    ui::Beep();
    ui::ShowWarning(QStringLiteral("この商品は、登録されてません！"));
    edit();
    line("HCD")->SetAsString(held);
    return true;
}

// Copies the product the picker's copy stands on into the current line, sets the price and posts.
// Callers must have located the product first and cleared the old line.
void TInpFrm::ReplaceSHN()
{
    if (!MTable || !HTable || HTable->IsEmpty())
        return;
    db::TTable *copy = productCopy();
    if (MTable->IsEmpty() && MTable->State() != db::dsInsert)
        MTable->Append();
    edit();
    const auto product = [&](const QString &f) { return copy->FieldByName(f); };
    // The product's tax-exempt mark reaches the line whatever columns the grid shows (a column
    // mapped below may still set it).
    if (copy->FindField(QStringLiteral("ZKB")) && MTable->FindField(QStringLiteral("ZKB")))
        line("ZKB")->SetAsString(product(QStringLiteral("ZKB"))->AsString());
    // Columns mapped from product fields by their item's "_FromField".
    for (int i = 0; CurGrid && i < CurGrid->ColumnCount() && i < int(GridColNo.size()); ++i) {
        // The setting's key is the grid item's number with a suffix, for example "7_FromField".
        // Without an entry the column is not filled from here.
        const QString from = IniGT1->ReadString(GridSection, QString::number(GridColNo[size_t(i)]) + QStringLiteral("_FromField"),
                                                QString());
        const QString target = CurGrid->Column(i)->FieldName();
        // Field names come from settings, so unknown ones on either side are skipped instead of
        // raising an error.
        if (from.isEmpty() || !copy->FindField(from) || !MTable->FindField(target))
            continue;
        MTable->FieldByName(target)->SetValue(product(from)->Value());
        if (from == QLatin1String("BU1")) {
            db::TTable *classes = copy == SelInp->TZIR ? SelInp->TBU1Z : SelInp->TBU1;
            // A mapped BU1 also brings the class name into FS2. When the class is not found, FS2
            // is emptied so that no old name stays beside the new class.
            const QString name = classes && classes->Active() && classes->Locate(QStringLiteral("BUC"), product(from)->AsString())
                                     ? classes->FieldByName(QStringLiteral("BUN"))->AsString()
                                     : QString();
            line("FS2")->SetAsString(name);
        }
    }
    // These follow the mapped columns, so code, name and specification come from the product
    // whatever the mapping put there.
    for (const char *f : {"HCD", "NAM", "KIK"})
        line(f)->SetAsString(product(QString::fromLatin1(f))->AsString());
    // THC records which product the line now belongs to; giveBackBookedQuantity and
    // refuseUnknownCodeOverProduct compare against it or work from it later.
    line("THC")->SetAsString(product(QStringLiteral("HCD"))->AsString());
    line("TTK")->SetAsFloat(product(QStringLiteral("TTK"))->AsFloat());
    line("STK")->SetAsFloat(product(QStringLiteral("STK"))->AsFloat());

    // The partner's level chooses the price: 0 looks up the remembered one, 1 to 10 take UT1 to
    // UT10, anything else takes TTK. Level 3 reads UT3, level 12 reads TTK.
    const int level = partnerInteger(QStringLiteral("UTN"));
    if (level == 0) {
        const QString partner = PartnerCodeEdit ? PartnerCodeEdit->Text() : QString();
        SelInp->TTNK->SetFiltered(false);
        const bool found = SelInp->TTNK->Locate(QStringLiteral("HCD;TCD;USS"),
                                                {line("HCD")->AsString(), partner, priceHistoryMark()});
        // A price already brought in by a mapped column wins over the remembered one. With no
        // record found UTK stays as it is; levels other than 0 overwrite it.
        if (found && line("UTK")->AsFloat() == 0)
            line("UTK")->SetAsFloat(SelInp->TTNK->FieldByName(QStringLiteral("UTK"))->AsFloat());
    } else if (level >= 1 && level <= 10) {
        line("UTK")->SetAsFloat(product(QStringLiteral("UT%1").arg(level))->AsFloat());
    } else {
        line("UTK")->SetAsFloat(product(QStringLiteral("TTK"))->AsFloat());
    }
    NewProductFlag = 0;
    MTable->Post();
}

QString TInpFrm::priceHistoryMark() const
{
    // Purchase prices are kept apart from selling prices, so a customer and a supplier that
    // share a code never see each other's price.
    return ActiveTab() == 2 ? QStringLiteral("1") : QString();
}

// Keeps one remembered price for a product, partner and mark by updating a found record and
// appending otherwise. The key must stay the same as in ReplaceSHN's lookup, or written prices are
// not found again.
void TInpFrm::PriceHistoryWrite()
{
    db::TTable *t = SelInp->TTNK;
    const QString code = line("HCD")->AsString();
    const QString partner = PartnerCodeEdit ? PartnerCodeEdit->Text() : QString();
    t->SetFiltered(false);
    if (t->Locate(QStringLiteral("HCD;TCD;USS"), {code, partner, priceHistoryMark()})) {
        t->Edit();
    } else {
        t->Append();
        t->FieldByName(QStringLiteral("TCD"))->SetAsString(partner);
        t->FieldByName(QStringLiteral("HCD"))->SetAsString(code);
        t->FieldByName(QStringLiteral("USS"))->SetAsString(priceHistoryMark());
    }
    t->FieldByName(QStringLiteral("UTK"))->SetAsFloat(line("UTK")->AsFloat());
    t->Post();
}

void TInpFrm::UnitWriteBack()
{
    slips::writeBackUnit(productCopy(), line("HCD")->AsString(), line("TNI")->AsString());
}

// Creates the table object on first use and keeps it. Opening and closing is left to the callers.
db::TTable *TInpFrm::seriesTable()
{
    if (!TSBN) {
        TSBN = data::addTable(this, QStringLiteral("TSBN"), QStringLiteral("q72sbndt.DB"));
        TSBN->SetSessionName(MenuSessionName());
        TSBN->SetDatabaseName(QStringLiteral("ZEV"));
    }
    return TSBN;
}

void TInpFrm::AutoRegisterProduct()
{
    const int rule = IniGT1->ReadInteger(FormSection, QStringLiteral("商品自動登録"), 1);
    const QString typed = line("HCD")->AsString();
    // Rule 1 accepts any typed code. Rule 2 accepts two characters, which name a number series:
    // "AB" qualifies, "AB1" does not. A line without a product name is not registered under
    // either.
    if (!(rule == 1 || (rule == 2 && typed.size() == 2)) || line("NAM")->AsString().isEmpty())
        return;
    if (ui::AskYesNo(QStringLiteral("この商品を登録しますか？\r\r[ 詳細は、ﾏｽﾀｰ登録にて行って下さい ]")) != ui::mrYes) {
        // Declining ends the matter: the flag is cleared and the line keeps the typed code.
        NewProductFlag = 0;
        return;
    }
    db::TTable *copy = productCopy();
    db::TTable *series = rule == 2 ? seriesTable() : nullptr;
    // Closes the series table on every way out. It is declared outside the transaction's block, so
    // the transaction is finished before the table closes.
    struct Closing {
        db::TTable *t;
        ~Closing()
        {
            if (t)
                t->Close();
        }
    } closing{series};
    if (series)
        series->Open();
    std::vector<db::TTable *> tables = bookingTables();
    // The series joins the transaction so that the number taken and the product using it are
    // stored or undone together.
    if (series)
        tables.push_back(series);
    QString code = typed;
    {
        db::TTransaction tx(tables);
        try {
            if (series) {
                // The series record is taken under its lock: two PCs never get one number.
                if (!series->Locate(QStringLiteral("SBC"), typed)) {
                    // No such series: nothing has been written yet, so leaving without a commit
                    // loses nothing.
                    NewProductFlag = 0;
                    return;
                }
                series->Edit(); // reads the record afresh under its lock
                // ADL holds the last suffix given out. If it moves from "041" to "042", series
                // "AB" yields the code AB042 and ADL keeps "042".
                const QString next = Func::IncCode(series->FieldByName(QStringLiteral("ADL"))->AsString());
                code = typed + next;
                series->FieldByName(QStringLiteral("ADL"))->SetAsString(next);
                series->Post();
            }
            copy->SetFiltered(false);
            copy->Append();
            copy->FieldByName(QStringLiteral("HCD"))->SetAsString(code);
            for (const char *f : {"NAM", "KIK", "TNI"})
                copy->FieldByName(QString::fromLatin1(f))->SetAsString(line(f)->AsString());
            copy->Post();
            edit();
            line("HCD")->SetAsString(code);
            line("THC")->SetAsString(code);
            // TQT is 0 during the stock calculation because none of this line has been counted for
            // the new product; afterwards it takes the line's quantity. With QTY 5 it goes 0, then
            // 5.
            line("TQT")->SetAsFloat(0);
            if (StockCalcOn == 1)
                ZKQCalc();
            edit();
            line("TQT")->SetAsFloat(line("QTY")->AsFloat());
            MTable->Post();
            tx.Commit();
        } catch (...) {
            // Undoes the number, the product and the booking together. The flag is cleared before
            // the error is passed on.
            CurrentLine::rollBack(tx, tables);
            NewProductFlag = 0;
            throw;
        }
    }
    NewProductFlag = 0;
    // ProductTable is a separate view and shows the new product after a refresh.
    if (ProductTable && ProductTable->Active())
        ProductTable->Refresh();
}

void TInpFrm::CostWriteBack()
{
    const QString code = line("HCD")->AsString();
    if (code.size() < 2)
        return;
    db::TTable *series = seriesTable();
    series->Open();
    // Writes the cost back solely for the newest number of a series. With series "AB" and ADL
    // "042", code AB042 passes and AB041 does not; codes shorter than two characters have already
    // returned.
    const bool newest = series->Locate(QStringLiteral("SBC"), code.left(2))
                        && code == code.left(2) + series->FieldByName(QStringLiteral("ADL"))->AsString();
    series->Close();
    if (!newest)
        return;
    db::TTable *copy = productCopy();
    copy->SetFiltered(false);
    if (!copy->Locate(QStringLiteral("HCD"), code))
        return;
    copy->Edit();
    // The sales tab passes on the line's cost in STK; on the other tabs the line's UTK becomes the
    // product's STK.
    copy->FieldByName(QStringLiteral("STK"))->SetAsFloat(line(ActiveTab() == 1 ? "STK" : "UTK")->AsFloat());
    copy->Post();
}
