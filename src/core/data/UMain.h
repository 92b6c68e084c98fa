#pragma once
// The back-side layout holder: keeps the table "PGFrm.DB" of the back-side layout folder
// open while back-side printing is on. Its table is not on the alias "ZEV": its database
// name is the folder "PGFrm".
#include <QObject>

namespace zev::db {
class TTable;
class TDataSource;
} // namespace zev::db

namespace zev {

class TFMain : public QObject {
    Q_OBJECT
public:
    explicit TFMain(QObject *parent = nullptr);
    ~TFMain() override;

    db::TTable *TPGF = nullptr;
    db::TDataSource *DataSource1 = nullptr;
};

extern TFMain *FMain;

} // namespace zev
