#pragma once
// The customer screen data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatKky : public QObject {
    Q_OBJECT
public:
    explicit TDatKky(QObject *parent = nullptr);
    ~TDatKky() override;

    db::TTable *TJSA = nullptr, *TTOK = nullptr, *TRSL = nullptr;
    db::TDataSource *SJSA = nullptr, *STOK = nullptr, *SRSL = nullptr;
};

extern TDatKky *DatKky;

} // namespace zev
