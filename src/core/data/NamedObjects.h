#pragma once
// The registry of named objects: the data modules and the open forms, found by their object
// names. Stored print layouts and user formulas name their data sets as an owner, a full
// stop and a component ("DatUri.TUDM", "KanFrm.TUIchiran"); lower layers reach the objects
// of higher ones only through this registry, which the program fills at start-up and as
// forms open and close.
#include <QList>
#include <QObject>
#include <QString>

namespace zev::data {

class NamedObjects {
public:
    // Data modules live for the whole run; forms register while they are open. An object is
    // found by its objectName(); a destroyed object drops out by itself.
    static void addDataModule(QObject *module);
    static void addForm(QObject *form);
    static void remove(QObject *object);
    static void clear();

    static QList<QObject *> dataModules();
    static QList<QObject *> forms();

    // By name; case-insensitive unless told otherwise. nullptr when none.
    static QObject *findDataModule(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    static QObject *findForm(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // The owner of a data-set name: an owner beginning "Dat" names a data module, any other
    // an open form. Case-insensitively any case of "Dat" counts; case-sensitively only "Dat"
    // and "DAT" do, and names must match exactly.
    static QObject *findOwner(const QString &owner, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // A component of an owner by its object name (direct or nested children).
    static QObject *findComponent(const QObject *owner, const QString &name,
                                  Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // "Owner.Component", split at the first full stop; nullptr when the text has no full
    // stop, the owner is unknown or it has no such component.
    static QObject *resolve(const QString &qualifiedName, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // The same, for a name that may lack its owner: split at the last full stop, and a name
    // without one is looked up on the default owner (user formulas).
    static QObject *resolveWithDefault(const QString &name, const QString &defaultOwner,
                                       Qt::CaseSensitivity cs = Qt::CaseInsensitive);
};

} // namespace zev::data
