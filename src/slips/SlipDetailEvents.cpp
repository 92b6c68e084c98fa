/*
 * Handles the record events of the detail tables through one global object, which picks the work
 * by table and then by event. New records get an id from a named counter, sales, order and
 * purchase lines may be refused by the print layout's line count, and purchase and estimate lines
 * get texts or numbers of their own. What a Before event remembers is read by the matching After
 * event, so the two must arrive in that order and on the same object.
 */
#include "slips/SlipDetailEvents.h"

#include "core/UMenFrm.h"
#include "core/data/DetailRecordEvents.h"
#include "core/data/SequenceNumbers.h"
#include "core/data/UDatSir.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/db/USession.h"
#include "platform/ui/UEdit.h"
#include "print/UPrtDlg.h"
#include "slips/UInpFrm.h"

#include <algorithm>

using namespace zev;
using zev::data::DetailEvent;
using zev::data::DetailTable;

QString lineLimitMessage(int lines)
{
    return QStringLiteral("この伝票は、") + QString::number(lines) + QStringLiteral(" 行までです")
           + QChar(13) + QStringLiteral("新規の伝票に入力して下さい!");
}

namespace {

// The id passes through a double, which holds whole numbers exactly up to 2 to the 53rd.
void setId(db::TDataSet *ds, const char *field, const char *key)
{
    ds->FieldByName(QString::fromLatin1(field))->SetAsFloat(double(nextSequenceNumber(QString::fromUtf8(key))));
}

// The layout master as the print dialog reads it: every table of the dialog reopened on the
// data folder of the menu's session.
db::TTable *layoutMaster()
{
    const QString folder = MenFrm && MenFrm->Session1 && !MenFrm->Session1->NetFileDir().isEmpty()
                               ? MenFrm->Session1->NetFileDir()
                               : QStringLiteral("ZEV");
    for (db::TTable *t : PrtDlg->findChildren<db::TTable *>()) {
        // findChildren also returns objects of derived classes; comparing the meta-object leaves
        // those with one of their own out.
        if (t->metaObject() != &db::TTable::staticMetaObject)
            continue;
        // Closed before the session and folder change, so that the table reopens on the new ones.
        t->Close();
        t->SetSessionName(TInpFrm::MenuSessionName());
        t->SetDatabaseName(folder);
        t->Open();
    }
    PrtDlg->Table1->Open();
    PrtDlg->Table2->Open();
    return PrtDlg->Table1;
}

// Refuses a line when the slip's layout (its number in the tab's hidden edit) is marked "*"
// and the slip already holds as many lines as one page of it.
void lineLimit(db::TDataSet *lines, zev::ui::TEdit *formNo)
{
    // Without a form number or a print dialog there is no limit, and the line is let in.
    const QString text = formNo ? formNo->Text() : QString();
    if (text.isEmpty() || !PrtDlg)
        return;
    // Text that is not a whole number throws here, before any layout table is reopened.
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        throw Func::EConvertError(QStringLiteral("'%1' は正しい整数ではありません").arg(text));
    db::TTable *layouts = layoutMaster();
    if (layouts->Locate(QStringLiteral("FNO"), number)
        && layouts->FieldByName(QStringLiteral("NRG"))->AsString() == QStringLiteral("*")) {
        const int gyo = layouts->FieldByName(QStringLiteral("GYO"))->AsInteger();
        // The count is taken before the new line exists: with a GYO of 10, the tenth line finds
        // nine and passes, while the eleventh finds ten and is refused. A layout that is not found
        // or not marked sets no limit.
        if (lines->RecordCount() >= gyo) {
            InpFrm->DGKCalc();
            throw ERecError(lineLimitMessage(gyo));
        }
    }
    PrtDlg->Table1->Close();
    PrtDlg->Table2->Close();
}

// Stores the number just given at once, then opens the record again so that the user can go on
// filling in the line.
void postAndEdit(db::TDataSet *ds)
{
    ds->Post();
    ds->Edit();
}

class SlipDetailEvents : public data::DetailRecordEvents {
public:
    void handle(DetailTable table, DetailEvent event, db::TDataSet *ds) override
    {
        switch (table) {
        case DetailTable::SalesLines: sales(event, ds); break;
        case DetailTable::OrderLines: orders(event, ds); break;
        case DetailTable::PurchaseLines: purchases(event, ds); break;
        case DetailTable::ProductionLines:
            if (event == DetailEvent::NewRecord)
                setId(ds, "MID", "生産明細");
            break;
        case DetailTable::EstimateLines: estimates(event, ds); break;
        case DetailTable::InvoiceHistory:
            if (event == DetailEvent::NewRecord)
                setId(ds, "DID", "請求明細");
            break;
        case DetailTable::PaymentHistory:
            if (event == DetailEvent::NewRecord)
                setId(ds, "DID", "支払明細");
            break;
        }
    }

private:
    static void sales(DetailEvent event, db::TDataSet *ds)
    {
        if (event == DetailEvent::BeforeInsert) {
            lineLimit(ds, InpFrm->Edit11);
        } else if (event == DetailEvent::NewRecord) {
            setId(ds, "MID", "売上明細");
            // An empty setting leaves the unit of the new line as it is.
            const QString unit = InpFrm->IniGT1->ReadString(InpFrm->FormSection, QStringLiteral("売伝単位"), QString());
            if (!unit.isEmpty())
                ds->FieldByName(QStringLiteral("TNI"))->SetAsString(unit);
        }
    }

    static void orders(DetailEvent event, db::TDataSet *ds)
    {
        // The limit is checked first: a refused line throws, and MTableBeforeInsert is then not
        // reached.
        if (event == DetailEvent::BeforeInsert) {
            lineLimit(ds, InpFrm->Edit36);
            InpFrm->MTableBeforeInsert();
        } else if (event == DetailEvent::NewRecord) {
            setId(ds, "MID", "受注明細");
            InpFrm->MTableNewRecord();
        }
    }

    void purchases(DetailEvent event, db::TDataSet *ds)
    {
        // With this variant off, purchase lines still get the limit and the id but no batch text.
        const bool lots = TInpFrm::VariantOn(2);
        if (event == DetailEvent::BeforeInsert) {
            // Read before the insert, while the cursor stands on the line whose batch text is to
            // be continued; afterwards the current record is the new one.
            if (lots)
                rememberedBik_ = ds->IsEmpty() ? QString() : ds->FieldByName(QStringLiteral("BIK"))->AsString();
            lineLimit(ds, InpFrm->Edit19);
        } else if (event == DetailEvent::NewRecord) {
            setId(ds, "MID", "仕入明細");
        } else if (event == DetailEvent::AfterInsert && lots) {
            // The text is the slip's HNO, a dash and a counter. From a remembered "A12-3" the part
            // after the first dash, "3", is passed to IncCode; a text without a dash is passed
            // whole, and with nothing remembered the counter is 1.
            const QString hno = DatSir->TSDH->FieldByName(QStringLiteral("HNO"))->AsString();
            QString next = QStringLiteral("1");
            if (!rememberedBik_.isEmpty()) {
                const int dash = rememberedBik_.indexOf(QLatin1Char('-'));
                next = Func::IncCode(dash < 0 ? rememberedBik_ : rememberedBik_.mid(dash + 1));
            }
            ds->FieldByName(QStringLiteral("BIK"))->SetAsString(hno + QLatin1Char('-') + next);
            postAndEdit(ds);
        }
    }

    // The highest line number of the slip's lines (0 for none).
    static int highestLineNumber(db::TDataSet *ds)
    {
        db::TField *ff5 = ds->FieldByName(QStringLiteral("FF5"));
        int highest = 0;
        const db::TRecord *from = nullptr;
        std::vector<db::TRecord> batch;
        for (;;) {
            batch = ds->PeekRecords(from, true, 256);
            if (batch.empty())
                break;
            for (const db::TRecord &r : batch)
                highest = std::max(highest, r.values.value(ff5->FieldNo()).toInt());
            // A batch of fewer than 256 records is the last one; a full one is followed by another
            // read starting from its last record.
            if (batch.size() < 256)
                break;
            // This points into batch itself. The next PeekRecords call returns before the
            // assignment replaces the vector, so the record is still there while it is read.
            from = &batch.back();
        }
        return highest;
    }

    void estimates(DetailEvent event, db::TDataSet *ds)
    {
        db::TField *ff5 = ds->FieldByName(QStringLiteral("FF5"));
        switch (event) {
        case DetailEvent::BeforeInsert:
            rememberedFf5_ = ds->IsEmpty() ? 0 : ff5->AsInteger();
            break;
        case DetailEvent::NewRecord: setId(ds, "MID", "見積明細"); break;
        case DetailEvent::AfterInsert:
            // A new line is shown last (lines follow their ids): it takes the next number after
            // every line of the slip, never the number of the line after the current one.
            ff5->SetAsInteger(highestLineNumber(ds) + 1);
            postAndEdit(ds);
            break;
        // Once the record is gone its number can no longer be read, so it is kept for
        // renumberFrom.
        case DetailEvent::BeforeDelete: rememberedFf5_ = ff5->AsInteger(); break;
        case DetailEvent::AfterDelete: renumberFrom(ds); break;
        }
    }

    // After a delete the line that followed takes the deleted number and the later lines follow.
    void renumberFrom(db::TDataSet *ds)
    {
        if (ds->IsEmpty() || ds->Eof())
            return;
        db::TField *ff5 = ds->FieldByName(QStringLiteral("FF5"));
        if (ff5->AsInteger() <= rememberedFf5_)
            return; // the deleted line was the last: the cursor stands on the line before it
        // The walk runs to the end of the table, so the bookmark is needed to return to the line
        // that took the deleted number.
        const db::TBookmark back = ds->GetBookmark();
        int number = rememberedFf5_;
        ds->DisableControls();
        for (; !ds->Eof(); ds->Next()) {
            ds->Edit();
            ff5->SetAsInteger(number++);
            ds->Post();
        }
        ds->GotoBookmark(back);
        ds->EnableControls();
    }

    // Batch text of the line that was current before an insert; empty when the slip had no lines.
    QString rememberedBik_;
    int rememberedFf5_ = 0;
};

// Lives as long as the program, so the address handed out on installation stays valid.
SlipDetailEvents g_events;

} // namespace

void installSlipDetailEvents() { data::setDetailRecordEvents(&g_events); }

void removeSlipDetailEvents()
{
    // Clears the registration just when it still points here, so a handler installed by someone
    // else stays in place.
    if (data::detailRecordEvents() == &g_events)
        data::setDetailRecordEvents(nullptr);
}
