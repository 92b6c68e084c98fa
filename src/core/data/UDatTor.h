#pragma once
// The master registration data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatTor : public QObject {
    Q_OBJECT
public:
    explicit TDatTor(QObject *parent = nullptr);
    ~TDatTor() override;

    db::TTable *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TNHN = nullptr, *TSHN = nullptr, *TZIR = nullptr;
    db::TTable *TZIRL = nullptr, *TJSA = nullptr, *TJTN = nullptr, *TJTNL = nullptr, *TJTNL2 = nullptr, *TBNK = nullptr;
    db::TTable *TBNKL1 = nullptr, *TBNKL2 = nullptr, *TKNS = nullptr, *TTNI = nullptr, *TTNIL1 = nullptr, *TTNIL2 = nullptr;
    db::TTable *TTNIL3 = nullptr, *TBU1 = nullptr, *TBU2 = nullptr, *TBU3 = nullptr, *TCBU = nullptr, *TBIK = nullptr;
    db::TTable *TTEK = nullptr, *TTNK = nullptr, *TSBN = nullptr, *TKOJ = nullptr;
    db::TDataSource *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SNHN = nullptr, *SSHN = nullptr, *SZIR = nullptr;
    db::TDataSource *SZIRL = nullptr, *SJSA = nullptr, *SJTN = nullptr, *SJTNL = nullptr, *SJTNL2 = nullptr, *SBNK = nullptr;
    db::TDataSource *SBNKL1 = nullptr, *SBNKL2 = nullptr, *SKNS = nullptr, *STNI = nullptr, *STNIL1 = nullptr, *STNIL2 = nullptr;
    db::TDataSource *STNIL3 = nullptr, *SBU1 = nullptr, *SBU2 = nullptr, *SBU3 = nullptr, *SCBU = nullptr, *SBIK = nullptr;
    db::TDataSource *STEK = nullptr, *STNK = nullptr, *SSBN = nullptr, *SKOJ = nullptr;
};

extern TDatTor *DatTor;

} // namespace zev
