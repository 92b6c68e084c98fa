#pragma once
// The orders data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatJty : public QObject {
    Q_OBJECT
public:
    explicit TDatJty(QObject *parent = nullptr);
    ~TDatJty() override;

    db::TTable *TJDH = nullptr, *TJDM = nullptr, *TTOK = nullptr, *TGAI = nullptr, *TNHN = nullptr, *TJTN = nullptr;
    db::TTable *TSHN = nullptr, *TJSA = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr, *TTNK = nullptr, *TTNI = nullptr;
    db::TTable *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SJDH = nullptr, *SJDM = nullptr, *STOK = nullptr, *SGAI = nullptr, *SNHN = nullptr, *SJTN = nullptr;
    db::TDataSource *SSHN = nullptr, *SJSA = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr, *STNK = nullptr, *STNI = nullptr;
    db::TDataSource *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TJDMBeforeInsert(db::TDataSet *DataSet);
    void TJDMNewRecord(db::TDataSet *DataSet);
};

extern TDatJty *DatJty;

} // namespace zev
