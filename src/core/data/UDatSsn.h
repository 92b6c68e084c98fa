#pragma once
// The production data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatSsn : public QObject {
    Q_OBJECT
public:
    explicit TDatSsn(QObject *parent = nullptr);
    ~TDatSsn() override;

    db::TTable *TSSH = nullptr, *TSSM = nullptr, *TTOK = nullptr, *TJTN = nullptr, *TSHN = nullptr, *TZIR = nullptr;
    db::TTable *TBU1 = nullptr, *TJSA = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr, *TTNI = nullptr, *TTEK = nullptr;
    db::TTable *TBIK = nullptr;
    db::TDataSource *SSSH = nullptr, *SSSM = nullptr, *STOK = nullptr, *SJTN = nullptr, *SSHN = nullptr, *SZIR = nullptr;
    db::TDataSource *SBU1 = nullptr, *SJSA = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr, *STNI = nullptr, *STEK = nullptr;
    db::TDataSource *SBIK = nullptr;

    // Record events of the detail table.
    void TSSMBeforeInsert(db::TDataSet *DataSet);
    void TSSMNewRecord(db::TDataSet *DataSet);
};

extern TDatSsn *DatSsn;

} // namespace zev
