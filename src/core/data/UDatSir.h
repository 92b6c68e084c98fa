#pragma once
// The purchases data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatSir : public QObject {
    Q_OBJECT
public:
    explicit TDatSir(QObject *parent = nullptr);
    ~TDatSir() override;

    db::TTable *TSDH = nullptr, *TSDM = nullptr, *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TNHN = nullptr;
    db::TTable *TJTN = nullptr, *TSHN = nullptr, *TZIR = nullptr, *TJSA = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr;
    db::TTable *TTNK = nullptr, *TTNI = nullptr, *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SSDH = nullptr, *SSDM = nullptr, *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SNHN = nullptr;
    db::TDataSource *SJTN = nullptr, *SSHN = nullptr, *SZIR = nullptr, *SJSA = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr;
    db::TDataSource *STNK = nullptr, *STNI = nullptr, *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TSDMBeforeInsert(db::TDataSet *DataSet);
    void TSDMAfterInsert(db::TDataSet *DataSet);
    void TSDMNewRecord(db::TDataSet *DataSet);
};

extern TDatSir *DatSir;

} // namespace zev
