#pragma once
// The estimates data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatMit : public QObject {
    Q_OBJECT
public:
    explicit TDatMit(QObject *parent = nullptr);
    ~TDatMit() override;

    db::TTable *TMDH = nullptr, *TMDM = nullptr, *TTOK = nullptr, *TJTN = nullptr, *TSHN = nullptr, *TJSA = nullptr;
    db::TTable *TTNK = nullptr, *TTNI = nullptr, *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SMDH = nullptr, *SMDM = nullptr, *STOK = nullptr, *SJTN = nullptr, *SSHN = nullptr, *SJSA = nullptr;
    db::TDataSource *STNK = nullptr, *STNI = nullptr, *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TMDMBeforeInsert(db::TDataSet *DataSet);
    void TMDMAfterInsert(db::TDataSet *DataSet);
    void TMDMBeforeDelete(db::TDataSet *DataSet);
    void TMDMAfterDelete(db::TDataSet *DataSet);
    void TMDMNewRecord(db::TDataSet *DataSet);
};

extern TDatMit *DatMit;

} // namespace zev
