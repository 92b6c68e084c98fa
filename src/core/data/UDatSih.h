#pragma once
// The payments data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatSih : public QObject {
    Q_OBJECT
public:
    explicit TDatSih(QObject *parent = nullptr);
    ~TDatSih() override;

    db::TTable *TSIH = nullptr, *TSKN = nullptr, *TSHL = nullptr, *TKKK = nullptr, *TSDH = nullptr, *TSDM = nullptr;
    db::TTable *TSISL1 = nullptr, *TGAIL1 = nullptr, *TSHN = nullptr, *TNHN = nullptr, *TJTN = nullptr, *TCBU = nullptr;
    db::TTable *TKNSL1 = nullptr, *TKNSL2 = nullptr, *TKNSL3 = nullptr, *TKNSL4 = nullptr, *TBNKL = nullptr, *TBNK1 = nullptr;
    db::TTable *TBNK2 = nullptr, *TJSA = nullptr, *TTNK = nullptr, *TTNI = nullptr, *TTEK = nullptr, *TBIK = nullptr;
    db::TDataSource *SSIH = nullptr, *SSKN = nullptr, *SSHL = nullptr, *SKKK = nullptr, *SSDH = nullptr, *SSDM = nullptr;
    db::TDataSource *SSISL1 = nullptr, *SGAIL1 = nullptr, *SSHN = nullptr, *SNHN = nullptr, *SJTN = nullptr, *SCBU = nullptr;
    db::TDataSource *SKNSL1 = nullptr, *SKNSL2 = nullptr, *SKNSL3 = nullptr, *SKNSL4 = nullptr, *SBNKL = nullptr, *SBNK1 = nullptr;
    db::TDataSource *SBNK2 = nullptr, *SJSA = nullptr, *STNK = nullptr, *STNI = nullptr, *STEK = nullptr, *SBIK = nullptr;

    // Record events of the detail table.
    void TSIHNewRecord(db::TDataSet *DataSet);
};

extern TDatSih *DatSih;

} // namespace zev
