#pragma once
// The record events of the detail tables (slip lines, invoice and payment-notice history).
// The data modules bind their handlers to their components; the work behind them (line ids
// from the slip-entry counters, line limits of the print layout, batch texts, estimate line
// numbers) belongs to slip entry, which installs its implementation at start-up. Without
// one the handlers do nothing.
#include <QString>

namespace zev::db {
class TDataSet;
}

namespace zev::data {

enum class DetailTable {
    SalesLines,      // TDatUri.TUDM
    OrderLines,      // TDatJty.TJDM
    PurchaseLines,   // TDatSir.TSDM
    ProductionLines, // TDatSsn.TSSM
    EstimateLines,   // TDatMit.TMDM
    InvoiceHistory,  // TDatSei.TSEI
    PaymentHistory,  // TDatSih.TSIH
};

enum class DetailEvent { BeforeInsert, NewRecord, AfterInsert, BeforeDelete, AfterDelete };

class DetailRecordEvents {
public:
    virtual ~DetailRecordEvents() = default;
    // An exception thrown here aborts the action, as a record event's exception does.
    virtual void handle(DetailTable table, DetailEvent event, db::TDataSet *dataSet) = 0;
};

// The implementation in force (nullptr: none). Not owned.
void setDetailRecordEvents(DetailRecordEvents *events);
DetailRecordEvents *detailRecordEvents();

// What the data modules' handlers call.
void raiseDetailEvent(DetailTable table, DetailEvent event, db::TDataSet *dataSet);

} // namespace zev::data
