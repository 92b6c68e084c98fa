#include "core/data/UDatAte.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/TableModel.h"
#include "core/data/WorkTables.h"
#include "core/util/DatasetText.h"
#include "platform/db/TableFiles.h"
#include "platform/sys/ProgramSlot.h"

#include <QSysInfo>

namespace zev {

TDatAte *DatAte = nullptr;

using namespace zev::data;

namespace {

// A folder made before the tables carried their workstation holds them without the field:
// they hold nothing but the last job, so they are made anew, empty.
void recreateWithoutOldJobs(db::TTable *t)
{
    const db::TableDef *def = findTable(t->TableName());
    if (!def)
        return;
    const QString path = t->TablePath();
    t->Close();
    db::createTableFile(path, *def, true);
    t->Open();
}

} // namespace

void keepToWorkstation(db::TTable *t)
{
    t->AfterOpen = [t](db::TDataSet *) {
        if (!t->FindField(kWorkstationField)) {
            recreateWithoutOldJobs(t);
            return; // the reopening ran this handler again
        }
        t->SetFilter(workstationClause(t));
        t->SetFiltered(true);
    };
    t->OnNewRecord = [t](db::TDataSet *) {
        t->FieldByName(kWorkstationField)->SetAsString(workstationOf(t->SessionName()));
    };
}

QString workstationClause(const db::TTable *t)
{
    return QLatin1Char('(') + kWorkstationField + QLatin1Char('=') + util::filterQuoted(workstationOf(t->SessionName()))
           + QLatin1Char(')');
}

QString workstationOf(const QString &sessionName)
{
    // The first program of a computer is the computer; a second one running beside it (another
    // desktop, a terminal server's user) is apart from it by its number. A text ending in "*"
    // would read as a prefix in the filter.
    const int slot = sys::programSlot();
    const QString program = slot > 1 ? QString::number(slot) + QLatin1Char('/') : QString();
    QString id = (QSysInfo::machineHostName().left(40) + QLatin1Char('/') + program + sessionName).left(80);
    id.remove(QLatin1Char('*'));
    return id;
}

TDatAte::TDatAte(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DatAte"));
    DatAte = this;
    TATE = addTable(this, "TATE", "q72atedt.DB");
    TOKR = addTable(this, "TOKR", "q72okrdt.DB");
    TUDH = addTable(this, "TUDH", "q72udhdt.DB");
    TUDM = addTableByIndex(this, "TUDM", "q72udmdt.DB", "DID");
    TTOK = addTableByIndex(this, "TTOK", "q71tokdt.DB", "COD");
    TGAI = addTableByIndex(this, "TGAI", "q71gaidt.DB", "COD");
    TSIS = addTableByIndex(this, "TSIS", "q71sisdt.DB", "COD");
    TNHN = addTableByIndex(this, "TNHN", "q71nhndt.DB", "COD");
    TTOKL = addTableByField(this, "TTOKL", "q71tokdt.DB", "TCD");
    TNHNL = addTableByField(this, "TNHNL", "q71nhndt.DB", "NCD");
    TNHML = addTableByField(this, "TNHML", "q71nhndt.DB", "NCD");
    TJSA = addTable(this, "TJSA", "q71jsadt.DB");

    SATE = addSource(this, "SATE", TATE);
    SOKR = addSource(this, "SOKR", TOKR);
    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SSIS = addSource(this, "SSIS", TSIS);
    SNHN = addSource(this, "SNHN", TNHN);
    STOKL = addSource(this, "STOKL", TTOKL);
    SNHNL = addSource(this, "SNHNL", TNHNL);
    SNHML = addSource(this, "SNHML", TNHML);
    SJSA = addSource(this, "SJSA", TJSA);

    keepToWorkstation(TATE);
    keepToWorkstation(TOKR);

    linkTo(TUDM, SUDH, "DID");
    linkTo(TTOKL, SUDH, "TCD");
    linkTo(TNHNL, SUDH, "NCD");
    linkTo(TNHML, SUDH, "MCD");

    // Stored layouts reach the module by its name.
    NamedObjects::addDataModule(this);
}

TDatAte::~TDatAte()
{
    if (DatAte == this)
        DatAte = nullptr;
}

} // namespace zev
