// The address-label screen: the job records the print runs and the dialogs print, rebuilt
// from a sales slip or from a partner record and the own-company record.
#include "print/UAteFrm.h"

#include "core/data/UDatAte.h"
#include "core/util/Func.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/DateTime.h"
#include "print/JobRecord.h"

using namespace zev;
using job::put;
using job::text;

namespace {

// Section of the slip-entry settings (IniGT2) that holds the label column count and pitches.
const QString kInputForm = QStringLiteral("入力ﾌｫｰﾑ");

// The sender or recipient fields of a job, in the order of the source fields they take.
const QStringList kAddressFrom = {"TEL", "FAX", "JIP", "DR1", "DR2", "BUS", "NAM", "TAN"};
// The same fields as kAddressFrom without FAX, for the courier slip job. Each name serves both to
// read the source and, with its prefix, to name the target.
const QStringList kCourierFrom = {"TEL", "JIP", "DR1", "DR2", "BUS", "NAM", "TAN"};

// Keeps the order of the names, so that index i in the result belongs to index i in the source
// list; "O" and "NAM" give "ONAM".
QStringList prefixed(const QString &prefix, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << prefix + n;
    return out;
}

// An address: the source's fields into the job's sender ("O") or recipient ("U") fields;
// without contact the contact field stays empty, without department the department too.
void putAddress(db::TDataSet *jobRecord, const QString &side, db::TDataSet *from, const QStringList &fields,
                bool withDepartment, bool withContact)
{
    // Targets and source fields run in parallel: with side "U", DR1 of the partner goes to UDR1 of
    // the job.
    const QStringList targets = prefixed(side, fields);
    for (int i = 0; i < fields.size(); ++i) {
        if ((fields[i] == QLatin1String("BUS") && !withDepartment) || (fields[i] == QLatin1String("TAN") && !withContact))
            continue;
        job::putWhenThere(jobRecord, targets[i], text(from, fields[i]));
    }
}

// Rows of a label record: (start offset + labels) / columns rounded up, 1 when either is 0.
int labelRowsFor(int startOffset, int labels, int columns)
{
    const int used = startOffset + labels;
    // Keeps the division away from zero columns and gives even an empty job one row.
    if (used <= 0 || columns <= 0)
        return 1;
    // The division keeps its fraction so that a part-filled row counts as a whole one: offset 3
    // and 8 labels on 2 columns are 5.5, hence 6 rows.
    return int(Func::RoundByMode(2, static_cast<long double>(used) / columns));
}

// The addressee of a slip: its ship-to place (UKS 1, contact left empty), else its customer.
void putSlipAddressee(db::TDataSet *jobRecord, db::TDataSet *slip, const QStringList &fields)
{
    // The slip's NCD alone decides. The address comes from the current record of the lookup, so
    // the lookups must be open, as TableInit leaves them for the slip source.
    const bool place = !text(slip, "NCD").isEmpty();
    put(jobRecord, "UKS", place ? 1 : 0);
    putAddress(jobRecord, "U", place ? DatAte->TNHNL : DatAte->TTOKL, fields, true, !place);
}

} // namespace

// Needs the sales slips as source, because HTable is read as the slip. The slip's KGT gives the
// number of labels: 5 packages from offset 2 on 2 columns are 7 places, hence 4 rows.
void TAteFrm::UriLblDataSet(int formNo, int kind, int startOffset)
{
    db::TTable *slip = UAteFrm::HTable;
    const int packages = slip->FieldByName(QStringLiteral("KGT"))->AsInteger();
    const int columns = IniGT2->ReadInteger(kInputForm, QStringLiteral("ﾗﾍﾞﾙ列数"), 2);
    job::rebuild(DatAte->TATE, [&](db::TTable *j) {
        put(j, "SAS", 1);
        put(j, "FNO", formNo);
        put(j, "BNS", kind);
        put(j, "PQT", packages);
        put(j, "KGT", slip->FieldByName(QStringLiteral("KGT"))->AsFloat());
        put(j, "XQT", columns);
        put(j, "XPT", IniGT2->ReadFloat(kInputForm, QStringLiteral("ﾗﾍﾞﾙXﾋﾟｯﾁ"), 89));
        put(j, "YPT", IniGT2->ReadFloat(kInputForm, QStringLiteral("ﾗﾍﾞﾙYﾋﾟｯﾁ"), 42.13));
        put(j, "YQT", labelRowsFor(startOffset, packages, columns));
        // The sender is chosen in three steps: the place named by MCD with its department, else
        // the bare name in MNA, else the own company without department or contact. Only the first
        // sets OKS to 1.
        if (!text(slip, "MCD").isEmpty()) {
            put(j, "OKS", 1);
            putAddress(j, "O", DatAte->TNHML, kAddressFrom, true, false);
        } else {
            put(j, "OKS", 0);
            // Only the name is written in this case; no address of the own company is mixed in
            // with a different sender's name.
            if (!text(slip, "MNA").isEmpty())
                put(j, "ONAM", text(slip, "MNA"));
            else
                putAddress(j, "O", DatAte->TJSA, kAddressFrom, false, false);
        }
        putSlipAddressee(j, slip, kAddressFrom);
    });
}

void TAteFrm::UriBinDataSet(int formNo, int carrier)
{
    db::TTable *slip = UAteFrm::HTable;
    job::rebuild(DatAte->TOKR, [&](db::TTable *j) {
        put(j, "SAS", 1);
        put(j, "LYN", QStringLiteral("一時フォーム"));
        put(j, "BNS", carrier);
        put(j, "FNO", formNo);
        // One slip is printed however many packages there are; the package count goes to QTY
        // instead.
        put(j, "PQT", 1);
        put(j, "DTE", slip->FieldByName(QStringLiteral("DTE"))->Value());
        put(j, "QTY", slip->FieldByName(QStringLiteral("KGT"))->AsFloat());
        // The slip's texts and numbers, in this order, up to the first one a table lacks.
        static const QStringList copied = {"TEK", "BIK", "FS1", "FS2", "FS3", "FS4", "FS5",
                                           "FF1", "FF2", "FF3", "FF4", "FF5"};
        for (const QString &f : copied) {
            db::TField *from = slip->FindField(f);
            db::TField *to = j->FindField(f);
            if (!from || !to)
                break;
            to->SetValue(from->Value());
        }
        db::TTable *lines = DatAte->TUDM;
        int n = 1;
        // The slip's first five lines fill numbered fields, the third going to HN3, KK3, IR3 and
        // HK3. Further lines are left out, and with fewer lines the remaining numbers are not
        // written. The loop moves the cursor of TUDM.
        for (lines->First(); !lines->Eof() && n <= 5; lines->Next(), ++n) {
            put(j, QStringLiteral("HN%1").arg(n), text(lines, "NAM"));
            put(j, QStringLiteral("KK%1").arg(n), text(lines, "KIK"));
            put(j, QStringLiteral("IR%1").arg(n), text(lines, "IRI"));
            put(j, QStringLiteral("HK%1").arg(n), lines->FieldByName(QStringLiteral("HKO"))->AsFloat());
        }
        if (!text(slip, "MCD").isEmpty()) {
            put(j, "OKS", 1);
            putAddress(j, "O", DatAte->TNHML, kCourierFrom, true, false);
        } else {
            put(j, "OKS", 0);
            putAddress(j, "O", DatAte->TJSA, kCourierFrom, false, false);
        }
        putSlipAddressee(j, slip, kCourierFrom);
    });
}

// Builds the job for the current partner record. With keep 1 a label job takes over count, columns
// and pitch from the previous job; any other value starts with one label and the configured
// layout.
void TAteFrm::AteDataSet(int formNo, int kind, int startOffset, int keep)
{
    db::TTable *jobTable = DatAte->TATE;
    const bool had = jobTable->Active() && !jobTable->IsEmpty();
    auto kept = [&](const char *f) { return had ? jobTable->FieldByName(QString::fromUtf8(f))->Value() : QVariant(); };
    // These values must be read before job::rebuild, which sets up the same record anew. With no
    // earlier record they are empty variants, which convert to 0, and labelRowsFor then answers 1
    // row.
    const QVariant keptLabels = kept("PQT"), keptColumns = kept("XQT"), keptPitch = kept("XPT");
    const QVariant keptDate = kept("DTE"), keptRemark = kept("HN1");
    db::TTable *master = UAteFrm::HTable;
    const bool label = kind == 0;
    job::rebuild(jobTable, [&](db::TTable *j) {
        put(j, "SAS", 1);
        put(j, "FNO", formNo);
        put(j, "BNS", kind);
        if (label) {
            const int labels = keep == 1 ? keptLabels.toInt() : 1;
            const int columns = keep == 1 ? keptColumns.toInt() : IniGT2->ReadInteger(kInputForm, QStringLiteral("ﾗﾍﾞﾙ列数"), 2);
            put(j, "PQT", labels);
            put(j, "XQT", columns);
            put(j, "XPT", keep == 1 ? keptPitch.toDouble() : IniGT2->ReadFloat(kInputForm, QStringLiteral("ﾗﾍﾞﾙXﾋﾟｯﾁ"), 89));
            // Recalculated even when the layout is kept, because the start offset may differ: 12
            // kept labels on 3 columns from offset 4 are 16 places, hence 6 rows.
            put(j, "YQT", labelRowsFor(startOffset, labels, columns));
        } else {
            put(j, "PQT", 1);
        }
        // Date and remark carry over whatever keep and kind say, so they need not be typed again
        // for the next partner.
        put(j, "DTE", keptDate);
        put(j, "HN1", keptRemark);
        put(j, "OKS", 0);
        putAddress(j, "O", DatAte->TJSA, kAddressFrom, false, false);
        put(j, "UKS", MasterRecipientKind());
        putAddress(j, "U", master, kAddressFrom, true, true);
    });
}

// The courier job for a partner has no slip behind it, so quantity and copies are both 1 and the
// item names come from the caller.
void TAteFrm::BinDataSet(int formNo, int carrier, const QStringList &itemNames)
{
    db::TTable *master = UAteFrm::HTable;
    job::rebuild(DatAte->TOKR, [&](db::TTable *j) {
        put(j, "SAS", 1);
        put(j, "BNS", carrier);
        put(j, "FNO", formNo);
        put(j, "PQT", 1);
        put(j, "DTE", zev::Date());
        put(j, "QTY", 1);
        // QStringList::value returns an empty string past the end, so a list of two names fills
        // HN1 and HN2 and blanks HN3 to HN5. Names after the fifth are ignored.
        for (int n = 1; n <= 5; ++n)
            put(j, QStringLiteral("HN%1").arg(n), itemNames.value(n - 1));
        put(j, "OKS", 0);
        putAddress(j, "O", DatAte->TJSA, kCourierFrom, false, false);
        // The source number less one, so suppliers, source 4, are stored as 3. This holds only for
        // the partner masters; the sales slips would give -1.
        put(j, "UKS", MasterRecipientKind());
        putAddress(j, "U", master, kCourierFrom, true, true);
    });
}
