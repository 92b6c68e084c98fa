// What happens when a cell of the line grid is left, the price taken from the product panel,
// order-line numbers, and the line and slip delete buttons.
#include "slips/UInpFrm.h"

#include "core/data/UDatJty.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/CurrentLine.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace UInpFrm;

namespace {

db::TField *line(const char *f) { return CurrentLine::field(f); }
using CurrentLine::edit;
QString lineText(const char *f) { return CurrentLine::text(f); }
QString headText(const char *f)
{
    db::TField *field = HTable->FindField(QString::fromLatin1(f));
    return field ? field->AsString() : QString();
}

bool oneOf(const QString &field, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (field == QLatin1String(n))
            return true;
    return false;
}

// Only a line without quantity and name takes a product or an order line from its code.
bool lineOpenForLookup() { return line("QTY")->AsFloat() == 0 && line("NAM")->AsString().isEmpty(); }

int orderLineType(const TInpFrm &f)
{
    return f.IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0);
}

} // namespace

void TInpFrm::DBGrid1ColExit(QObject *)
{
    if (CurGrid)
        lineCellLeft(CurGrid->SelectedFieldName());
}

void TInpFrm::retakeRefusedLine()
{
    if (!MTable || !MTable->Active() || (MTable->State() != db::dsInsert && MTable->State() != db::dsEdit)
        || !namesPartner(false) || !namesSite())
        return;
    if (line("HCD")->AsString().isEmpty() && line("QTY")->AsFloat() == 0)
        return;
    // The line's check reads the slip's header as stored: the code that mended it is stored
    // first, also where leaving the field stores nothing (a site emptied and left by Tab).
    PostHeader();
    if (line("UTK")->AsFloat() != 0)
        lineCellLeft(QStringLiteral("UTK")); // a price typed meanwhile stands, remembered for the partner
    else if (!lineText("THC").isEmpty())
        takeNamedPartnersPrice();
    lineCellLeft(QStringLiteral("QTY"));
}

void TInpFrm::lineCellLeft(const QString &field)
{
    if (!CurGrid || !MTable || !MTable->Active() || !HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    if (MTable->IsEmpty() && MTable->State() != db::dsInsert)
        return;
    if (field.isEmpty())
        return;
    const int tab = ActiveTab();
    const int orderType = orderLineType(*this);
    const QString jno = headText("JNO");

    // 1. The product code.
    if (field == QLatin1String("HCD")) {
        bool keepInCell = false;
        if (tab == 0) {
            if (line("MNQ")->AsFloat() != line("QTY")->AsFloat()) {
                ui::Beep();
                ui::ShowWarning(QStringLiteral("すでに出荷してるので変更出来ません！"));
                edit();
                line("HCD")->SetAsString(line("THC")->AsString());
            } else if (!line("HCD")->AsString().isEmpty() && lineOpenForLookup()) {
                ProductCodeEntry(keepInCell);
            }
        } else if (jno.isEmpty() || (orderType == 1 && lineText("MJN").isEmpty())) {
            if (!line("HCD")->AsString().isEmpty() && lineOpenForLookup())
                ProductCodeEntry(keepInCell);
        } else if (orderType != 1 && tab == 1 && !line("HCD")->AsString().isEmpty() && lineOpenForLookup()) {
            JSHNSelect();
        }
        // A code of no product over a line that holds one (no lookup runs for it).
        if (!keepInCell && !lineOpenForLookup())
            keepInCell = refuseUnknownCodeOverProduct();
        if (keepInCell)
            ui::Abort();
    }
    // 2. The order-line number.
    if (field == QLatin1String("MJN") && orderType == 1 && !lineText("MJN").isEmpty() && lineOpenForLookup()) {
        if (tab == 1)
            JSHNSelect2(0);
        else if (tab == 3)
            USHNSelect(0);
    }
    // 3. The price remembered for the partner.
    if (field == QLatin1String("UTK") && line("UTK")->AsFloat() != 0 && partnerInteger(QStringLiteral("UTN")) == 0)
        PriceHistoryWrite();
    // 4. The unit, and the registration of a code not found.
    if (field == QLatin1String("TNI")) {
        UnitWriteBack();
        if (NewProductFlag == 1 && !line("HCD")->AsString().isEmpty())
            AutoRegisterProduct();
    }
    // 5. The cost of a product numbered from a series.
    if (((tab == 1 && field == QLatin1String("STK")) || (tab == 2 && field == QLatin1String("UTK")))
        && IniGT1->ReadInteger(FormSection, QStringLiteral("商品自動登録"), 1) == 2)
        CostWriteBack();
    // 6. Amounts and totals.
    if (oneOf(field, {"QTY", "HKO", "SKQ", "UTK", "STK", "UK2"})) {
        MCalc();
        KINCalc();
        DGKCalc();
    }
    // 7. The parcel count.
    if (field == QLatin1String("HKO"))
        KGTCalc();
    // 8. Free numbers.
    const bool freeNumber = field.size() >= 3 && field.startsWith(QLatin1String("FF"))
                            && field.mid(2).toInt() >= 1 && field.mid(2).toInt() <= 10;
    if (freeNumber) {
        MCalc();
        if (SpecialProductionOn == 1)
            BookLine([this] {
                if (StockCalcOn == 1)
                    ZKQCalc();
            });
    }
    // 9. Replacement rules of the free texts.
    if (oneOf(field, {"FS1", "FS2", "FS3", "FS4", "FS5"}))
        MRep();
    // 10. Stock and order balances; discount slips book neither.
    if (HTable->FieldByName(QStringLiteral("DP4"))->AsInteger() != 3) {
        if (field == QLatin1String("HCD") && StockCalcOn == 1 && !line("THC")->AsString().isEmpty()
            && line("HCD")->AsString() != line("THC")->AsString())
            RebookChangedProduct();
        if (field == QLatin1String("QTY") || field == QLatin1String("HKO"))
            BookLine([&] {
                if (StockCalcOn == 1)
                    ZKQCalc();
                if (tab == 1) {
                    if (!jno.isEmpty())
                        JZKQCalc();
                    if (!lineText("MJN").isEmpty())
                        JZKQCalc2();
                }
            });
        if (SpecialProductionOn == 1
            && field == IniGT1->ReadString(QStringLiteral("在庫計算"), QStringLiteral("在庫Field"), QString()))
            ZASZKQCalc();
    }
    // 11. A name typed before the partner was chosen.
    if (field == QLatin1String("NAM") && !line("NAM")->AsString().isEmpty() && PartnerNameEdit
        && PartnerNameEdit->Text().isEmpty() && PartnerCodeEdit && PartnerCodeEdit->Text().isEmpty()) {
        ui::Beep();
        ui::ShowWarning(PartnerButton->Caption() + QStringLiteral("を選んで下さい！"));
        edit();
        for (const char *f : {"NAM", "KIK", "HCD"})
            line(f)->SetAsString(QString());
    }
}

void TInpFrm::DBText9DblClick(QObject *Sender)
{
    auto *text = qobject_cast<ui::TDBText *>(Sender);
    if (!text || !ProductTable || !ProductTable->Active() || ProductTable->IsEmpty() || !MTable || !HTable
        || HTable->IsEmpty())
        return;
    const double price = ProductTable->FieldByName(text->DataField())->AsFloat();
    const QString selected = CurGrid ? CurGrid->SelectedFieldName() : QString();
    QString target = QStringLiteral("UTK");
    if (ActiveTab() == 0 && selected == QLatin1String("UK2"))
        target = selected;
    else if (ActiveTab() == 1 && (selected == QLatin1String("STK") || selected == QLatin1String("TTK")))
        target = selected;
    edit();
    MTable->FieldByName(target)->SetAsFloat(price);
    MTable->Post();
    MCalc();
    KINCalc();
    DGKCalc();
}

namespace {

QString nextOrderLineNumber(const TInpFrm &f)
{
    const QString last = CompanyTable->FieldByName(QStringLiteral("MJN"))->AsString();
    if (!last.isEmpty())
        return Func::IncCode(last);
    return f.IniGT1->ReadString(QStringLiteral("Type"), QStringLiteral("明細受注_StartNo"), QStringLiteral("0001"));
}

bool numberingOrderLines(const TInpFrm &f)
{
    return f.ActiveTab() == 0 && orderLineType(f) == 1 && CompanyTable && CompanyTable->Active()
           && !CompanyTable->IsEmpty();
}

} // namespace

void TInpFrm::MTableBeforeInsert()
{
    if (numberingOrderLines(*this))
        NextMJN = nextOrderLineNumber(*this);
}

void TInpFrm::MTableNewRecord()
{
    if (!numberingOrderLines(*this))
        return;
    // The company record is read again under its lock, so two PCs never hand out one number.
    db::TTransaction tx({CompanyTable, MTable});
    try {
        if (CompanyTable->State() != db::dsBrowse)
            CompanyTable->Cancel();
        CompanyTable->Edit(); // reads the record afresh under its lock
        NextMJN = nextOrderLineNumber(*this);
        line("MJN")->SetAsString(NextMJN);
        line("MJT")->SetAsString(HTable->FieldByName(QStringLiteral("TCD"))->AsString());
        line("DTE")->SetAsDateTime(HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime());
        MTable->Post();
        CompanyTable->FieldByName(QStringLiteral("MJN"))->SetAsString(NextMJN);
        CompanyTable->Post();
        tx.Commit();
        MTable->Edit();
        CompanyTable->Edit();
    } catch (const std::exception &e) {
        if (CompanyTable->State() == db::dsEdit)
            CompanyTable->Cancel();
        if (MTable->State() == db::dsEdit || MTable->State() == db::dsInsert) {
            line("MJN")->SetAsString(QString());
            line("MJT")->SetAsString(QString());
        }
        tx.Rollback();
        ui::ShowWarning(QString::fromUtf8(e.what()));
    }
}

void TInpFrm::SpeedButton11Click(QObject *)
{
    if (!MTable || !MTable->Active() || MTable->IsEmpty())
        return;
    ui::Beep();
    const int tab = ActiveTab();
    if (tab == 0) {
        if (line("MNQ")->AsFloat() != line("QTY")->AsFloat())
            throw ERecError(QStringLiteral("すでに出荷してるので消せません！"));
        stepOrderLineNumberBack(lineText("MJN"));
        MTable->Delete();
    } else {
        if (MTable->State() != db::dsBrowse)
            MTable->Post();
        // What goes back is what was booked (TQT): a quantity typed and never booked, a
        // discount line and a line whose booking failed give nothing back.
        db::TTransaction tx(bookingTables());
        if (StockCalcOn == 1 && line("TQT")->AsFloat() != 0) {
            // Booked under THC: a code typed since and not yet rebooked gets nothing.
            const QString booked = lineText("THC");
            if (!booked.isEmpty() && booked != lineText("HCD")) {
                edit();
                line("HCD")->SetAsString(booked);
            }
            BRZKQCalc();
        }
        // To the order line the line came from, found by its id whether or not it carries
        // an order-line number.
        if (tab == 1 && line("JMID")->AsFloat() != 0)
            JRZKQCalc2();
        MTable->Delete();
        tx.Commit();
    }
    SaiKeisan();
}

void TInpFrm::stepOrderLineNumberBack(const QString &number)
{
    if (number.isEmpty() || !CompanyTable || !CompanyTable->Active() || CompanyTable->IsEmpty()
        || number != CompanyTable->FieldByName(QStringLiteral("MJN"))->AsString())
        return;
    CompanyTable->Edit();
    CompanyTable->FieldByName(QStringLiteral("MJN"))->SetAsString(Func::DecCode(number));
    CompanyTable->Post();
}

void TInpFrm::SpeedButton12Click(QObject *)
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    if (SlipHasLines())
        throw ERecError(QStringLiteral("伝票明細がすでにあるので消せません！\r明細を消すか、新規の伝票に入力して下さい!"));
    // The order's purchase mark and the slip go together.
    std::vector<db::TTable *> unit{HTable};
    if (DatJty->TJDH->Active())
        unit.push_back(DatJty->TJDH);
    inOneUnit(unit, [&] {
        if (ActiveTab() == 2) {
            const QString hno = headText("HNO");
            if (!hno.isEmpty() && DatJty->TJDH->Active() && DatJty->TJDH->Locate(QStringLiteral("HNO"), hno)) {
                DatJty->TJDH->Edit();
                DatJty->TJDH->FieldByName(QStringLiteral("HTS"))->SetAsInteger(0);
                DatJty->TJDH->Post();
            }
        }
        HTable->Delete();
    });
    forgetSlipCounts();
    ScrStaConf();
    TableChange();
    DispH();
}

void TInpFrm::wireLineHandlers()
{
    SpeedButton27->OnClick = [this](QObject *s) { SpeedButton27Click(s); };
    const std::pair<const char *, void (TInpFrm::*)(QObject *)> picks[] = {
        {"SpeedButton77", &TInpFrm::SpeedButton77Click},
        {"SpeedButton78", &TInpFrm::SpeedButton78Click},
        {"SpeedButton79", &TInpFrm::SpeedButton79Click}};
    for (const auto &[name, handler] : picks)
        if (auto *b = findChild<ui::TSpeedButton *>(QString::fromLatin1(name)))
            b->OnClick = [this, handler](QObject *s) { (this->*handler)(s); };
    // "個口計算"
    if (auto *b = findChild<ui::TSpeedButton *>(QStringLiteral("SpeedButton63")))
        b->OnClick = [this](QObject *) { KGTCalc(); };
    for (SlipTabControls &c : Tabs) {
        if (c.ProductButton)
            c.ProductButton->OnClick = [this](QObject *s) { SpeedButton10Click(s); };
        // The list price, cost and prices 1 to 5 of the product panel.
        for (size_t i : {1u, 2u, 6u, 7u, 8u, 9u, 10u})
            if (c.ProductText[i])
                c.ProductText[i]->OnDblClick = [this](QObject *s) { DBText9DblClick(s); };
        if (!c.FooterPanel)
            continue;
        const bool first = &c == &Tabs[0];
        // Below the footer's first row: the totals fill its right half.
        auto *lineDelete = new ui::TSpeedButton(c.FooterPanel, first ? QStringLiteral("SpeedButton11") : QString());
        lineDelete->SetBounds(4, 25, 70, 18);
        lineDelete->SetCaption(QStringLiteral("行削除"));
        lineDelete->OnClick = [this](QObject *s) { SpeedButton11Click(s); };
        auto *slipDelete = new ui::TSpeedButton(c.FooterPanel, first ? QStringLiteral("SpeedButton12") : QString());
        slipDelete->SetBounds(78, 25, 70, 18);
        slipDelete->SetCaption(QStringLiteral("伝票削除"));
        slipDelete->OnClick = [this](QObject *s) { SpeedButton12Click(s); };
    }
}
