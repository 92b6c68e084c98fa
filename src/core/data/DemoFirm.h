#pragma once
// The records a data folder starts with: the own-company record and the code lists a new
// firm needs, and, on request, a small believable firm (partners, staff, products and a
// year of slips and estimates with consistent amounts and totals) or a larger one for
// benchmarks. Records are handed to a sink by table file name, so the same generator
// serves the data-folder tool and the tests.
#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace zev::data {

// One record: field names and values (dates as QDate, texts as QString, numbers as double
// or int). Fields not named stay blank.
using DemoRow = std::vector<std::pair<QString, QVariant>>;

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void add(const QString &fileName, const DemoRow &row) = 0;
};

struct DemoSize {
    int customers = 40;
    int subcontractors = 8;
    int suppliers = 15;
    int deliveryPlaces = 24;
    int staff = 6;
    int products = 60;
    int materials = 20;
    int orders = 120;
    int sales = 480;
    int purchases = 180;
    int productions = 48;
    int estimates = 36;
};

// The small firm (scale 0), or one with `scale` sales slips and the rest in proportion.
DemoSize demoSize(int scale);

// The last ids given to the lines of each slip kind (the detail counters of slip entry
// must continue after them).
struct DemoCounters {
    qint64 salesLines = 0;
    qint64 orderLines = 0;
    qint64 purchaseLines = 0;
    qint64 productionLines = 0;
    qint64 estimateLines = 0;
};

// The own-company record (one record of "q71jsadt.DB") of a new firm: tax rates, rounding,
// closing day, accounting period around `today`, and a layout number for every document.
DemoRow newCompanyRecord(const QDate &today);

// The code lists a new firm needs: money kinds ("q70knsdt.DB") and units ("q70tnidt.DB").
void writeNewFirmCodeLists(RecordSink &sink);

// The demo firm: every master and a year of slips up to `today`. The own-company record
// and the code lists are written separately (above); the demo fills the company's name.
DemoCounters writeDemoFirm(RecordSink &sink, const QDate &today, const DemoSize &size);

// The company fields the demo firm sets on top of newCompanyRecord().
DemoRow demoCompanyDetails();

} // namespace zev::data
