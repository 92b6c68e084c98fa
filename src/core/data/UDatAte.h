#pragma once
// The labels and courier slips data module: its table components, their data sources and links.
// Object, component and field names are also the names stored print layouts use.
#include <QObject>
#include <QString>

namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace zev::db

namespace zev {

class TDatAte : public QObject {
    Q_OBJECT
public:
    explicit TDatAte(QObject *parent = nullptr);
    ~TDatAte() override;

    db::TTable *TATE = nullptr, *TOKR = nullptr, *TUDH = nullptr, *TUDM = nullptr, *TTOK = nullptr, *TGAI = nullptr;
    db::TTable *TSIS = nullptr, *TNHN = nullptr, *TTOKL = nullptr, *TNHNL = nullptr, *TNHML = nullptr, *TJSA = nullptr;
    db::TDataSource *SATE = nullptr, *SOKR = nullptr, *SUDH = nullptr, *SUDM = nullptr, *STOK = nullptr, *SGAI = nullptr;
    db::TDataSource *SSIS = nullptr, *SNHN = nullptr, *STOKL = nullptr, *SNHNL = nullptr, *SNHML = nullptr, *SJSA = nullptr;
};

extern TDatAte *DatAte;

// The job tables "q72atedt.DB" and "q72okrdt.DB" hold the last job of every workstation
// sharing the data folder: each record carries the workstation that wrote it ("WKS"), and
// the components TATE and TOKR see only the records of their own. A workstation is this
// host, the program's number on it (sys::programSlot: two programs on one computer are two) and
// the session the table is open in, so two sessions of one program are two as well.
QString workstationOf(const QString &sessionName);
// Keeps a table of such records to its own workstation: its filter shows only the records of
// the session's workstation, a new record is stamped with it, and a table made before it
// carried the field is made anew, empty.
void keepToWorkstation(db::TTable *t);
// "(WKS='…')": the clause that keeps the table to its workstation's records; a filter set
// later joins it, never replaces it.
QString workstationClause(const db::TTable *t);

} // namespace zev
