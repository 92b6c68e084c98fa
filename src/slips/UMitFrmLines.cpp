// Estimate lines: the product pick and its take-over (column mapping, classification name,
// unit price by the customer's price level or the remembered price), the work on leaving a
// cell (typed product codes, remembered prices, product units, amounts), prices from the
// product panel and deleting lines.
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::ui;
using namespace UMitFrm;

namespace {

db::TField *line(const char *name) { return MTable->FieldByName(QString::fromLatin1(name)); }

using slips::skipOnFailure;

QString customerText(const char *field)
{
    db::TTable *c = DatMit->TTOK;
    // A closed or empty customer table gives an empty text instead of an error, which priceLevel
    // then turns into 0.
    return c->Active() && !c->IsEmpty() ? c->FieldByName(QString::fromLatin1(field))->AsString() : QString();
}

// An empty or non-numeric UTN reads as 0, the level at which remembered prices are used.
int priceLevel() { return customerText("UTN").toInt(); }

// The sales-side record of the unit-price memory for the line's product and the customer.
bool findRememberedPrice(const QString &product, const QString &customer)
{
    db::TTable *memory = SelInp->TTNK;
    memory->SetIndexName(QStringLiteral("COD"));
    // On success the memory table stands on the record found. The callers rely on this: ReplaceSHN
    // reads the price there and DBGrid1ColExit edits it.
    return memory->Locate(QStringLiteral("HCD;TCD;USS"), QVariantList{product, customer, QString()});
}

// Moves forward over the run of products whose field still begins with the text.
void lastOfRun(db::TTable *products, const QString &field, const QString &text)
{
    // The cursor must already stand on a match, and the index must sort by the same field, or the
    // run would not be contiguous. For "A1" among A10, A11, A2 it goes on to A2, sees that it no
    // longer fits, and steps back to A11.
    for (;;) {
        products->Next();
        if (products->Eof())
            return; // the last product of the table ends the run
        if (!products->FieldByName(field)->AsString().startsWith(text)) {
            products->Prior();
            return;
        }
    }
}

} // namespace

// Empties the line for another product but keeps its keys MID and DID, and FF5. The line must
// already be in edit state, and nothing is posted here because ReplaceSHN does that afterwards.
void TMitFrm::clearLineForProduct()
{
    for (int i = 0; i < MTable->FieldCount(); ++i) {
        db::TField *f = MTable->Fields(i);
        const QString name = f->FieldName().toUpper();
        if (name != QLatin1String("MID") && name != QLatin1String("DID") && name != QLatin1String("FF5"))
            f->Clear();
    }
}

void TMitFrm::SpeedButton12Click(QObject *) { SHNSelect(); }

// Picks a product for the current line. It makes sure there is a line, opens the dialog near what
// the line already says, and takes the product over only when the line has no quantity yet.
void TMitFrm::SHNSelect()
{
    // A customer code or name must be entered first, since ReplaceSHN takes the price from the
    // customer's level or remembered prices.
    if (DBEdit2->Text().isEmpty() && Edit3->Text().isEmpty()) {
        Beep();
        ShowWarning(SpeedButton8->Caption() + QStringLiteral("を選んで下さい！"));
        DateME1Focus();
        return;
    }
    DBGrid1->SetFocus();
    std::vector<std::tuple<QString, int, QString>> columns;
    // The picker repeats up to three leading grid columns with their captions and widths. Their
    // field names are used on the product table as they are, so it must have fields of the same
    // names.
    for (int i = 0; i < std::min(3, DBGrid1->ColumnCount()); ++i) {
        TColumn *c = DBGrid1->Column(i);
        columns.emplace_back(c->TitleCaption(), c->Width(), c->FieldName());
    }
    columns.emplace_back(QStringLiteral("仕入単価"), 70, QStringLiteral("STK"));
    columns.emplace_back(QStringLiteral("定価"), 70, QStringLiteral("TTK"));
    const bool firstLine = !EstimateHasLines();
    if (firstLine)
        MTable->Append(); // the pick fills the first line
    // Posting stores the line before the dialog opens, and the second Edit reopens it for the
    // take-over.
    MTable->Edit();
    MTable->Post();
    MTable->Edit();

    db::TTable *products = SelInp->TSHN;
    // With the setting "Last", a search ends on the last product that fits instead of the first. A
    // search by the line's product code ignores this.
    const bool toLast = IniGT1->ReadString(FormSection, QStringLiteral("商品検索"), QStringLiteral("First")) == QStringLiteral("Last");
    const auto start = [&] {
        const auto search = [&](const char *index, const char *field, const QString &text, bool run) {
            products->SetIndexName(QString::fromLatin1(index));
            if (products->Locate(QString::fromLatin1(field), text, db::loPartialKey) && run && toLast)
                lastOfRun(products, QString::fromLatin1(field), text);
        };
        // The first of code, name and KIK that is filled decides the search, each with the index
        // that sorts by its field.
        if (const QString hcd = line("HCD")->AsString(); !hcd.isEmpty())
            search("COD", "HCD", hcd, false);
        else if (const QString nam = line("NAM")->AsString(); !nam.isEmpty())
            search("STR", "NAM", nam, true);
        else if (const QString kik = line("KIK")->AsString(); !kik.isEmpty())
            search("STR2", "KIK", kik, true);
        else {
            products->SetIndexName(QStringLiteral("COD"));
            // On an empty line the customer's code is tried as the beginning of a product code,
            // which helps where products are coded by customer. If nothing fits, the list starts
            // at the first product.
            const QString customer = DBEdit2->Text();
            if (customer.isEmpty() || !products->Locate(QStringLiteral("HCD"), customer, db::loPartialKey))
                products->First();
            else if (toLast)
                lastOfRun(products, QStringLiteral("HCD"), customer);
        }
    };
    const bool ok = pick(SelInp->SSHN, columns, start);
    // A line that already has a quantity is left as it is, even after OK.
    if (ok && line("QTY")->AsFloat() == 0) {
        MTable->Edit();
        // Clearing comes first because ReplaceSHN uses a remembered price only where the unit
        // price is 0. A price left from the previous product would otherwise stay.
        clearLineForProduct();
        ReplaceSHN();
    } else if (firstLine) {
        MTable->Delete(); // nothing picked: no empty line is left behind
    }
    // The product table is shared with the code lookup in DBGrid1ColExit, and a filter left on
    // from the dialog could hide products from it.
    if (products->Filtered())
        products->SetFiltered(false);
}

// Copies the dialog's current product into the line in three steps: the columns mapped in the
// settings, then the fixed fields, then the price. Each step may overwrite the one before.
void TMitFrm::ReplaceSHN()
{
    db::TTable *product = SelInp->TSHN;
    MTable->Edit();
    for (int i = 0; i < CurGrid->ColumnCount() && size_t(i) < GridColNo.size(); ++i) {
        // The settings key uses the item number, not the column position. If item 1 is hidden,
        // grid column 1 reads "2_FromField".
        const QString from = IniGT1->ReadString(GridSection, QStringLiteral("%1_FromField").arg(GridColNo[size_t(i)]), QString());
        if (from.isEmpty())
            continue;
        const QString target = CurGrid->Column(i)->FieldName();
        skipOnFailure([&] {
            MTable->FieldByName(target)->SetValue(product->FieldByName(from)->Value());
            // A column fed from BU1 also puts the classification's name into FS2. Without a
            // classification record FS2 is emptied, so no old name remains.
            if (from.compare(QLatin1String("BU1"), Qt::CaseInsensitive) == 0) {
                db::TTable *classes = SelInp->TBU1;
                QString name;
                if (classes->Active() && !classes->IsEmpty())
                    name = classes->FieldByName(QStringLiteral("BUN"))->AsString();
                line("FS2")->SetAsString(name);
            }
        });
    }
    // Code, name and KIK are written after the mapping and so win over whatever it put there. THC
    // receives the product code as well.
    const QString code = product->FieldByName(QStringLiteral("HCD"))->AsString();
    line("HCD")->SetAsString(code);
    line("NAM")->SetAsString(product->FieldByName(QStringLiteral("NAM"))->AsString());
    line("KIK")->SetAsString(product->FieldByName(QStringLiteral("KIK"))->AsString());
    line("THC")->SetAsString(code);
    const int level = priceLevel();
    if (level == 0) {
        // The remembered price fills in only when the mapping has left the unit price at 0.
        if (findRememberedPrice(code, HTable->FieldByName(QStringLiteral("TCD"))->AsString()) && line("UTK")->AsFloat() == 0)
            line("UTK")->SetAsFloat(SelInp->TTNK->FieldByName(QStringLiteral("UTK"))->AsFloat());
    } else if (level >= 1 && level <= 10) {
        // Level 3 takes UT3 from the product, replacing any mapped price. A level outside 0 to 10
        // leaves the mapped price alone.
        line("UTK")->SetAsFloat(product->FieldByName(QStringLiteral("UT%1").arg(level))->AsFloat());
    }
    MTable->Post();
}

// The totals step DGKCalc runs last, after the steps for the line itself.
void TMitFrm::recalcLine()
{
    MCalc();
    KINCalc();
    DGKCalc();
}

// Does the work that belongs to the column being left. Field names are compared in upper case
// because the settings may spell them differently.
void TMitFrm::DBGrid1ColExit(QObject *)
{
    if (!EstimateHasLines())
        return;
    const QString field = DBGrid1->SelectedFieldName().toUpper();
    const QString code = line("HCD")->AsString();
    if (field == QLatin1String("HCD")) {
        // The product is fetched only while the line has neither quantity nor name, so passing
        // through the code column of a finished line does not reset it.
        if (!code.isEmpty() && line("QTY")->AsFloat() == 0 && line("NAM")->AsString().isEmpty()) {
            db::TTable *products = SelInp->TSHN;
            products->SetIndexName(QStringLiteral("COD"));
            // The beginning of a code is enough: "AB" takes the first product whose code starts
            // with AB, and ReplaceSHN then writes the full code into the line.
            if (products->Locate(QStringLiteral("HCD"), code, db::loPartialKey)) {
                MTable->Edit();
                clearLineForProduct();
                ReplaceSHN();
            }
        }
    } else if (field == QLatin1String("UTK")) {
        const double price = line("UTK")->AsFloat();
        // Prices are remembered only for customers at level 0, since the other levels take theirs
        // from the product. A zero price is not stored, so clearing a price does not erase the
        // remembered one.
        if (price != 0 && priceLevel() == 0) {
            db::TTable *memory = SelInp->TTNK;
            if (findRememberedPrice(code, HTable->FieldByName(QStringLiteral("TCD"))->AsString())) {
                memory->Edit();
            } else {
                memory->Append();
                memory->FieldByName(QStringLiteral("TCD"))->SetAsString(ShownTCD);
                memory->FieldByName(QStringLiteral("HCD"))->SetAsString(code);
            }
            memory->FieldByName(QStringLiteral("UTK"))->SetAsFloat(price);
            memory->Post();
        }
    } else if (field == QLatin1String("TNI")) {
        slips::writeBackUnit(SelInp->TSHN, code, line("TNI")->AsString());
    }
    static const QStringList amountFields = {"QTY", "SKQ", "UTK", "STK", "UK2"};
    // Only fields that enter into the amounts trigger the calculation. Leaving a text column costs
    // nothing.
    if (amountFields.contains(field))
        recalcLine();
    if (field == QLatin1String("QTY"))
        postLine([] { line("TQT")->SetAsFloat(line("QTY")->AsFloat()); });
}

// Puts the double-clicked price of the product panel into the line: into STK when that column is
// selected, otherwise into UTK. Without a product record the value is 0 and is still written. The
// price memory is not touched here but in DBGrid1ColExit, on leaving the UTK column.
void TMitFrm::DBText8DblClick(QObject *Sender)
{
    auto *text = dynamic_cast<TDBText *>(Sender);
    if (!text || !EstimateHasLines())
        return;
    db::TTable *product = DatMit->TSHN;
    const double value = product->Active() && !product->IsEmpty() ? product->FieldByName(text->DataField())->AsFloat() : 0;
    const bool cost = DBGrid1->SelectedFieldName().compare(QLatin1String("STK"), Qt::CaseInsensitive) == 0;
    postLine([&] { line(cost ? "STK" : "UTK")->SetAsFloat(value); });
    recalcLine();
}

void TMitFrm::SpeedButton13Click(QObject *)
{
    if (!EstimateHasLines())
        return;
    MTable->Delete();
    // The footer and a print that follows show the totals without the line.
    DGKCalc();
}
