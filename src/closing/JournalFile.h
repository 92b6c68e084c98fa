#pragma once
// The journal-entry file for the accounting package ("仕訳転送.TXT"): one entry per line of 21
// comma-joined fields of fixed widths (108 bytes before the description, which holds at most
// 40), code page 932, lines ending in CR LF. Billing and payments write the same format from
// their ledgers; what differs between them (settings keys, on which side the partner's
// sub-account stands, texts) is a JournalSide.
//
// journalLines() turns one partner's ledger rows into lines; JournalWriter collects the lines
// of one run and replaces the file at the end (written beside it and renamed, so an error
// leaves the old file as it was).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace zev::closing {

// A transfer that cannot be written; message() is shown to the user, nothing is written.
class JournalError : public std::runtime_error {
public:
    explicit JournalError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The ledger row kinds the writer reads (the statement's `DP4` of inserted rows).
enum JournalRowKind {
    kMoneyRow = 5,      // a receipt or payment (money-kind code in hcd, bank in mid, amount in du2)
    kCashTaxRow = 40,   // tax row of a cash slip
    kCreditTaxRow = 41, // tax row of a credit slip
    kPeriodTaxRow = 49, // invoice discount and invoice tax rows of a per-invoice-taxed partner
    kCashTotalRow = 60,
    kCreditTotalRow = 61,
    kPeriodTotalRow = 69,
};

struct JournalRow {
    int kind = 0; // 0 when the row has none
    QDate date;
    double kin = 0; // amount column
    double du2 = 0; // receipt / payment column
    QString hcd;    // money-kind code of a money row
    double mid = 0; // bank number of a money row
    QString nam;    // money-kind name, closing-row label
    bool taxExempt = false; // a slip line marked "非" (its kind is then the slip's class)
};

// The dialog's choices (section "仕訳転送").
struct JournalStyle {
    int dateStyle = 0;        // 0 "yymmdd", 1 era "eemmdd"
    int descriptionStyle = 0; // 0 the partner's name, 1 the content text
    int taxDivision = 0;      // 0 tax included, 1 tax excluded, 2 tax on a line of its own
};

struct JournalPartner {
    QString code;
    QString name;
    int taxClass = 0;
    QDate invoiceDate;  // date of the period entry and of every tax line
    QString subAccount; // as typed in the dialog (trimmed; empty gives blanks)
    // What the invoice (notice) says of the period's credit slips, from their sales, their
    // summed slip tax and their tax-exempt lines: the totals engine's sales, discount and tax.
    // None: the ledger's discount and tax rows.
    struct InvoiceFigures {
        double sales = 0, discount = 0, tax = 0;
    };
    std::function<InvoiceFigures(double sales, double slipTax, double exempt)> invoiceOf;
};

// One screen's side of the journal.
struct JournalSide {
    QString keyPrefix; // "U" (billing), "S" (payments): keys prefix + 69, 61, 60, 49, 41, 40, 1 … 9
    // Account pair of a key; the default is the side's own for that key.
    // Account pair of a key (def: the side's default for it); otherMoneyKind for money kinds
    // outside 1 … 9.
    std::function<QString(const QString &key, const QString &def, bool otherMoneyKind)> readPair;
    std::map<QString, QString> defaults; // key → default pair; keys not listed take otherDefault
    QString otherDefault;                // money kinds outside 1 … 9
    // Slip entries carry the partner's sub-account on the debit side (sales: the receivable) or
    // on the credit side (purchases: the payable); money entries on the opposite side. With tax
    // on a line of its own the partner's side carries amount plus tax, the other side the
    // amount, and the tax line books the tax on that other side.
    bool partnerOnDebit = true;
    QString partyWord;     // "得意先", "仕入先" in messages
    QString periodText;    // after "<month>月分 "
    QString creditText;    // credit slip
    QString cashText;      // cash slip
    QString moneyText;     // money row: text + "(" + kind name + ")"
    QString discountLabel; // label of the invoice-discount row among kind-49 rows; empty: none
    // Content text of the entry that books an invoice's discount for a party taxed per line or
    // slip (after "<month>月分 "); empty: the side books none.
    QString discountText;
    QString moneyLinesSwitch; // the statement switch that lists money rows ("入金明細")
    // The period entry of a party taxed per period books its credit slips only (the period's
    // cash slips have entries of their own), with the discount and tax the invoice gives them
    // (JournalPartner::invoiceOf). Payments: a money row without a
    // money-kind code (the payments total of a ledger without payment lines) books on the key
    // prefix alone, as a money kind outside 1 … 9.
    bool periodWithoutCash = false;
    bool emptyMoneyKindIsOther = false;
};

// The billing side: keys "U…" of "Q7SeiFrm.ini".
JournalSide billingJournalSide();
// The payments side: keys "S…" of "Q7SeiFrm.ini", other money kinds of "Q7SihFrm.ini".
JournalSide paymentJournalSide();

// The settings section both screens read and the dialog writes.
inline const char *const kJournalSection = "仕訳転送";
inline const char *const kJournalDefaultFile = "仕訳転送.TXT";

// The lines of one partner's ledger, in the order: period entry (tax class 2) or credit,
// return and discount slips with their sign and the invoice's discount (other tax classes),
// cash slips, money rows; each line CP932 without its line end. A money row without a date
// (a closing row) is dated on the invoice date.
// Throws JournalError (a number wider than its field, an account pair that is not two numbers,
// a money row without a money-kind code).
QList<QByteArray> journalLines(const JournalSide &side, const JournalStyle &style, const JournalPartner &partner,
                               const std::vector<JournalRow> &rows);

// The lines of one run, written at finish(): the file (the folder and name as the settings
// give them) is replaced by its old lines when appending and the new ones.
class JournalWriter {
public:
    // folderText + "\" + fileName; append keeps the existing file's lines. Throws JournalError
    // when appending to a file that does not exist.
    JournalWriter(const QString &folderText, const QString &fileName, bool append);

    void add(const QList<QByteArray> &lines);
    // Writes the file (beside it, then renamed over it). Throws JournalError.
    void finish();

    // The file as this computer names it.
    QString shownPath() const { return shownPath_; }
    QString localPath() const { return localPath_; }

private:
    QString shownPath_, localPath_;
    bool append_ = false;
    QByteArray pending_;
};

} // namespace zev::closing
