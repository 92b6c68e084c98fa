#pragma once
// The totals engine of closing: per billing (or paying) code the sums of the period's slips,
// the receipts (payments), the previous document and the gap since it, and the amounts of
// the new document. One engine serves invoices by closing day, site invoices and payment
// notices; a side description says which files and fields a side reads.
//
// The steps, in the order a totals run takes them:
//   normaliseSalesClass   slips without a sales class become credit slips (stored)
//   selectSlips           the period's slips with their partner into the header work table
//   copyLines             the lines of those slips into the line work table
//   addCodesWithoutSlips  codes with receipts only, and (setting "SKRead") codes without any
//                         movement, as rows holding only the code; returns the receipts
//   readTotals            one row per code (and group): master columns, sums, returns, slip
//                         counts, tax-exempt sums, the variant's sums
//   invoiceNumbers, previousDocuments   the history's number for a covered period and the
//                         last document before it (read first: a document that took part of
//                         the period took its slips and receipts, which the run leaves out)
//   gapSums               the slips and receipts between the previous document and the period
//   computeTotalsRow      the amounts of one row (a pure function)
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace zev::db {
class TTable;
class TQuery;
} // namespace zev::db

namespace zev::closing {

// Which files and fields one side of closing reads.
struct TotalsSide {
    QString partnerFile;         // the partner master ("q71tokdt.DB")
    QString partnerCode;         // its own code ("TCD", "GCD", "SCD"; a site "NCD")
    QString billingCode;         // the code it is billed under ("STCD"; a site bills itself: "NCD")
    bool headsOnly = true;       // totals only for a partner whose own code is its billing code
    QString slipFile;            // slip headers ("q72udhdt.DB")
    QString lineFile;            // slip lines ("q72udmdt.DB")
    QString slipLink;            // the slip field naming the partner ("TCD", "GCD", "SCD", "NCD")
    int slipClass = 1;           // DP1 of the slips read: 1 sales, 2 purchases
    bool byClosingDay = true;    // partners chosen by their closing day
    bool byStaff = true;         // ... and by a staff range when one is given
    bool cashSwitch = true;      // cash slips (DP4 0) left out unless the request includes them
    QString receiptFile;         // receipts or payments ("q72nkndt.DB")
    bool receiptsOfHeads = true; // receipts count only for a head of the closing day (and staff)
    QString receiptCondition;    // a further condition on receipts D ("(D.DP3 = 2)"), or empty
    QString gapSlipCondition;    // a further condition on the slips D1 between documents
    QString historyFile;         // issued documents ("q72seidt.DB")
    QString historyCode;         // their code field ("STCD", "NCD")
    QString historyCondition;    // a further condition on history rows H, or empty
    QString workCode;            // the header work table's field holding the code ("STCD", "NCD")
    QStringList masterColumns;   // partner columns copied into a totals row: "NAM", "STCD=KSTCD"
    QStringList groupColumns;    // header work columns that split a code's rows ("DP3")
    QVariantMap codeOnlyValues;  // further values of a row holding only a code ({"DP3": 2})
    bool discount = true;        // the partner's discount percent SWB applies
    bool materialsAsProducts = false; // slips of materials (DP3 1) count in the products' group (0)
};

// Invoices by closing day and invoices per construction site.
TotalsSide invoiceSide();
TotalsSide siteSide();
// Payment notices to outsourcers (true) or suppliers.
TotalsSide paymentSide(bool outsourcers);

struct TotalsRequest {
    QString codeFrom, codeTo;
    QDate from, to;
    QString staffFrom, staffTo; // the staff range applies when staffFrom is not empty
    int closingDay = 0;
    bool includeCash = false;   // cash slips count ("転送ﾓｰﾄﾞ", "現金表示")
    int listWithoutSlips = 0;   // "SKRead": 1 codes whose last amount ZSK is not 0, 2 every code
    bool deliveryContract = false; // the delivery-contract variant's sums by DP5
};

// Sums of receipts (payments) by money kind: cash, bill, offset, adjustment, total.
struct ReceiptSums {
    double cash = 0, bill = 0, offset = 0, adjustment = 0, total = 0;
};

// One totals row as read, before its amounts are computed.
struct TotalsRow {
    QString code;
    QVariantMap groups;      // the group columns' values
    QVariantMap master;      // the copied master columns, by totals field name
    double sales = 0, tax = 0, gross = 0; // sums of DUK, DSZ, DGK of the period's slips
    bool hasReturns = false;
    double returns = 0;      // sum of DUK of returns and discounts (DP4 above 1)
    bool hasExempt = false;
    double exempt = 0;       // sum of KIN of the tax-exempt ("非") lines, tax classes 0 to 2
    bool hasReceipts = false;
    ReceiptSums receipts;
    bool hasCount = false;
    int count = 0;           // slips that are not cash slips
    // Delivery-contract variant: gross sums and counts of credit slips 納品 (DP5 0), 請負 (1).
    bool hasDelivery = false, hasContract = false;
    double deliveryGross = 0, contractGross = 0;
    int deliveryCount = 0, contractCount = 0;
};

// The last document before a period.
struct PreviousDocument {
    QDate closedOn;     // its DTT
    double amount = 0;  // its KSK
    QDate from;         // its DTF
    double number = 0;  // its SNO
    QDate issuedOn;     // its DTE
    // The figures it was issued with: DUG, SZG, SKG, NKG.
    double sales = 0, tax = 0, periodTotal = 0, receipts = 0;
    // The DTT of the code's document before it (none: none), whose days its read left out
    // where they reach into its period.
    QDate beforeClosedOn;
};

// Sums of what lies between the previous document and the period: the slips a period would
// take (every partner billed under the code, held sales and cash slips left out) and the
// receipts (payments) dated there. The gap is charged as a period would be: with a discount
// and the tax worked out on its sales where the period's are.
struct GapSums {
    double sales = 0;   // DUK
    double gross = 0;   // DGK
    double exempt = 0;  // KIN of the "非" lines, where the tax is worked out on the sales
                        // (tax class 2, or a discount)
    double receipts = 0; // NKK, subtracted from the amount carried in
};

// The inputs of one row's amounts.
struct TotalsRowInputs {
    int taxClass = 0;         // ZKB; 2 (and 0, 1 with a discount) computes the tax on the sales
                              // less the exempt lines, after their share of the discount
    int roundingMode = 0;     // HSR2
    int roundingUnit = 0;     // SSU2
    double discountPercent = 0; // SWB (0 where no discount applies)
    double sales = 0;         // DUG before rounding
    double tax = 0;           // the slips' summed tax
    bool hasExempt = false;
    double exempt = 0;
    double previous = 0;      // ZSK
    GapSums gap;
    double receipts = 0;      // NKG
    double rate = 0.05;
};

struct TotalsRowAmounts {
    double sales = 0;      // DUG
    double tax = 0;        // SZG
    double discount = 0;   // SNB (negative)
    double periodTotal = 0; // SKG
    double carriedIn = 0;  // KZK
    double carried = 0;    // KKZ
    double invoiced = 0;   // KSK
};

// Whether a row's tax is worked out on its sales less their tax-exempt lines (so those lines
// count) rather than taken from the slips: class 2 (taxed per invoice), and an invoice with a
// discount of any class but the exempt one (3).
bool taxOnSales(int taxClass, double discountPercent);

// The amounts of one row: discount, tax, rounding by unit and mode, the amount chain.
// Throws AmountOutOfRange when an amount is beyond what rounding can hold.
TotalsRowAmounts computeTotalsRow(const TotalsRowInputs &in);

// The tax rate of a period ending on `periodEnd`: the old rate before the change date, the
// new one from it on; a rate of 0 means 5 percent.
double taxRateFor(const QDate &changeDate, double oldPercent, double newPercent, const QDate &periodEnd);

// The first day a code's statement of the period takes: the day after the previous document of
// its totals row (the current row of `totals`, when it is the code's) where that document took
// part of the period, else the period's start.
QDate statementStart(const db::TTable &totals, const QString &codeField, const QString &code, const QDate &from);

// Runs the steps against the folder of a session; the components passed are on work tables
// kept to this workstation (WorkTables.h).
class TotalsReader {
public:
    TotalsReader(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                 const QString &databaseName = QStringLiteral("ZEV"));

    void normaliseSalesClass() const;
    void selectSlips(db::TTable &headers) const;
    void copyLines(db::TTable &headers, db::TTable &lines) const;
    // `takenUpTo`: codes whose previous document took the period's days up to that one: their
    // receipts of those days count no more.
    QHash<QString, ReceiptSums> addCodesWithoutSlips(db::TTable &headers,
                                                     const QHash<QString, QDate> &takenUpTo = {}) const;
    // The slips of the period a code's previous document took already (up to its day) leave the
    // header work table.
    void dropTakenSlips(db::TTable &headers, const QHash<QString, QDate> &takenUpTo) const;
    // Materials count as products: the header work table's DP3 1 becomes 0.
    void materialsAsProducts(db::TTable &headers) const;
    std::vector<TotalsRow> readTotals(db::TTable &headers, const QHash<QString, ReceiptSums> &receipts) const;
    // The number of a history row covering the whole period, by code (first by DID).
    QHash<QString, double> invoiceNumbers() const;
    // The code's latest issued document before this one, by code: of those that end before the
    // period ends and start no later than it (a document of the very period is replaced, one of
    // a later period deleted by the issue).
    QHash<QString, PreviousDocument> previousDocuments() const;
    // The gap of every code, from its previous date (exclusive; an invalid date: from the first
    // slip) to the day before the period start: its slips and its receipts (payments).
    QHash<QString, GapSums> gapSums(const QHash<QString, QDate> &previousDates) const;
    // Every head the request chooses (code range, closing day, staff) with what the period's
    // slips and receipts (payments) give a read of it, summed by the database without the work
    // tables: the inputs of its amounts, without a previous amount, a gap or the rate.
    QHash<QString, TotalsRowInputs> periodInputs() const;

private:
    void prepare(db::TQuery &q) const;
    QString partnerRange(const QString &alias) const;
    void bindRange(db::TQuery &q) const;
    QString groupList(const QString &alias) const;
    // The receipts (payments) of the period by code, for the codes a run of the side credits.
    void receiptSumsQuery(db::TQuery &q) const;
    // The WHERE of the period's slips D1 a read takes, of the partners D it chooses.
    QString periodSlipConditions() const;
    // Whether the head `head` has its tax worked out on its sales (taxOnSales) as SQL.
    QString taxedOnSales(const QString &head) const;

    TotalsSide side_;
    TotalsRequest req_;
    QString session_;
    QString database_;
};

} // namespace zev::closing
