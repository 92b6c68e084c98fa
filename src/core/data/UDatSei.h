#pragma once
// The billing data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatSei : public QObject {
    Q_OBJECT
public:
    explicit TDatSei(QObject *parent = nullptr);
    ~TDatSei() override;

    db::TTable *TSEI = nullptr, *TNKN = nullptr, *TSSL = nullptr, *TUKK = nullptr, *TKSEI = nullptr, *TKNKN = nullptr;
    db::TTable *TKSSL = nullptr, *TUDH = nullptr, *TUDM = nullptr, *TTOKL1 = nullptr, *TNHNL1 = nullptr, *TSHN = nullptr;
    db::TTable *TGAI = nullptr, *TNHN = nullptr, *TJTN = nullptr, *TKNSL1 = nullptr, *TKNSL2 = nullptr, *TKNSL3 = nullptr;
    db::TTable *TKNSL4 = nullptr, *TKNSL5 = nullptr, *TKNSL6 = nullptr, *TKNSL7 = nullptr, *TKNSL8 = nullptr, *TBNKL = nullptr;
    db::TTable *TBNKL2 = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr, *TJSA = nullptr, *TTNK = nullptr, *TTNI = nullptr;
    db::TTable *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SSEI = nullptr, *SNKN = nullptr, *SSSL = nullptr, *SUKK = nullptr, *SKSEI = nullptr, *SKNKN = nullptr;
    db::TDataSource *SKSSL = nullptr, *SUDH = nullptr, *SUDM = nullptr, *STOKL1 = nullptr, *SNHNL1 = nullptr, *SSHN = nullptr;
    db::TDataSource *SGAI = nullptr, *SNHN = nullptr, *SJTN = nullptr, *SKNSL1 = nullptr, *SKNSL2 = nullptr, *SKNSL3 = nullptr;
    db::TDataSource *SKNSL4 = nullptr, *SKNSL5 = nullptr, *SKNSL6 = nullptr, *SKNSL7 = nullptr, *SKNSL8 = nullptr, *SBNKL = nullptr;
    db::TDataSource *SBNKL2 = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr, *SJSA = nullptr, *STNK = nullptr, *STNI = nullptr;
    db::TDataSource *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TSEINewRecord(db::TDataSet *DataSet);
};

extern TDatSei *DatSei;

namespace data {

// Whom a receipt's money came from: a billing customer (its code its own billing code) or, for
// a site receipt, a site (a delivery place's code).
struct ReceiptPartner {
    QString billingCode; // the customer's billing code; a site's own code
    QVariant name;
};
std::optional<ReceiptPartner> receiptPartner(const db::TTable &like, const QString &code, bool site);
// Why a receipt may not name `code` (the customer's or site's own message), or nothing.
QString receiptPartnerRefusal(const db::TTable &like, const QString &code, bool site);

} // namespace data

} // namespace zev
