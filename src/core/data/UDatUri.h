#pragma once
// The sales data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatUri : public QObject {
    Q_OBJECT
public:
    explicit TDatUri(QObject *parent = nullptr);
    ~TDatUri() override;

    db::TTable *TUDH = nullptr, *TUDM = nullptr, *TTOK = nullptr, *TGAI = nullptr, *TNHN = nullptr, *TNHN2 = nullptr;
    db::TTable *TJTN = nullptr, *TSHN = nullptr, *TJSA = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr, *TTNK = nullptr;
    db::TTable *TTNI = nullptr, *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SUDH = nullptr, *SUDM = nullptr, *STOK = nullptr, *SGAI = nullptr, *SNHN = nullptr, *SHNH2 = nullptr;
    db::TDataSource *SJTN = nullptr, *SSHN = nullptr, *SJSA = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr, *STNK = nullptr;
    db::TDataSource *STNI = nullptr, *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TUDMBeforeInsert(db::TDataSet *DataSet);
    void TUDMNewRecord(db::TDataSet *DataSet);
};

extern TDatUri *DatUri;

} // namespace zev
