/*
 * Declares the set of component pointers that report code reaches through the global DatKan. The
 * constructor fills them all, and each table has a source whose name swaps the leading T for S, as
 * TJSL and SJSL.
 */
#pragma once
// The management reports data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
// Forward declarations are enough for pointers; code that calls into a table or source must
// include its full definition.
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatKan : public QObject {
    Q_OBJECT
public:
    explicit TDatKan(QObject *parent = nullptr);
    ~TDatKan() override;

    // Null until the constructor assigns them. A component added here also needs its addTable or
    // addSource call there, or it stays null.
    db::TTable *TJSL = nullptr, *TFOT = nullptr, *TUDH = nullptr, *TUDM = nullptr, *TJDH = nullptr, *TJDM = nullptr;
    db::TTable *TSDH = nullptr, *TSDM = nullptr, *TSEI = nullptr, *TNKN = nullptr, *TTOKL1 = nullptr, *TKNSL1 = nullptr;
    db::TTable *TKNSL2 = nullptr, *TKNSL3 = nullptr, *TKNSL4 = nullptr, *TBNKL = nullptr, *TSHN = nullptr, *TZIR = nullptr;
    db::TTable *TGAI = nullptr, *TNHN = nullptr, *TJTN = nullptr, *TBU1 = nullptr, *TBU2 = nullptr, *TBU3 = nullptr;
    db::TTable *TJSA = nullptr, *TBNK1 = nullptr, *TBNK2 = nullptr, *TTNK = nullptr, *TTNI = nullptr, *TTEK = nullptr;
    db::TTable *TBIK = nullptr;
    db::TDataSource *SJSL = nullptr, *SFOT = nullptr, *SUDH = nullptr, *SUDM = nullptr, *SJDH = nullptr, *SJDM = nullptr;
    db::TDataSource *SSDH = nullptr, *SSDM = nullptr, *SSEI = nullptr, *SNKN = nullptr, *STOKL1 = nullptr, *SKNSL1 = nullptr;
    db::TDataSource *SKNSL2 = nullptr, *SKNSL3 = nullptr, *SKNSL4 = nullptr, *SBNKL = nullptr, *SSHN = nullptr, *SZIR = nullptr;
    db::TDataSource *SGAI = nullptr, *SNHN = nullptr, *SJTN = nullptr, *SBU1 = nullptr, *SBU2 = nullptr, *SBU3 = nullptr;
    db::TDataSource *SJSA = nullptr, *SBNK1 = nullptr, *SBNK2 = nullptr, *STNK = nullptr, *STNI = nullptr, *STEK = nullptr;
    db::TDataSource *SBIK = nullptr;
};

extern TDatKan *DatKan;

} // namespace zev
