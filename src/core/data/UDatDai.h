#pragma once
// The project ledger data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatDai : public QObject {
    Q_OBJECT
public:
    explicit TDatDai(QObject *parent = nullptr);
    ~TDatDai() override;

    db::TTable *TSSL = nullptr, *TSYK = nullptr, *TURI = nullptr, *TSIR = nullptr, *TNHN = nullptr, *TSIS = nullptr;
    db::TTable *TGAI = nullptr, *TJSA = nullptr;
    db::TDataSource *SSSL = nullptr, *SSYK = nullptr, *SURI = nullptr, *SSIR = nullptr, *SNHN = nullptr, *SSIS = nullptr;
    db::TDataSource *SGAI = nullptr, *SJSA = nullptr;
};

extern TDatDai *DatDai;

} // namespace zev
