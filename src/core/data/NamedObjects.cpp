/*
 * Keeps two lists, one of data modules and one of forms, and turns names into objects by searching
 * them. The lists hold weak pointers, so the registry owns nothing; adding, listing and searching
 * first sweep out entries whose object is gone. For a qualified name, the owner part picks the
 * list and the object, and the component part is then searched among that object's children. No
 * lock guards the lists, so calls must come from one thread.
 */
#include "core/data/NamedObjects.h"

#include <QPointer>
#include <vector>

namespace zev::data {

namespace {

struct Registry {
    std::vector<QPointer<QObject>> modules;
    std::vector<QPointer<QObject>> forms;
};

Registry &registry()
{
    static Registry r;
    return r;
}

void prune(std::vector<QPointer<QObject>> &list)
{
    std::erase_if(list, [](const QPointer<QObject> &p) { return p.isNull(); });
}

void addTo(std::vector<QPointer<QObject>> &list, QObject *object)
{
    prune(list);
    if (!object)
        return;
    // An object already listed keeps its place: adding it again does not make it the newest for
    // findIn.
    for (const QPointer<QObject> &p : list)
        if (p == object)
            return;
    list.emplace_back(object);
}

QList<QObject *> listOf(std::vector<QPointer<QObject>> &list)
{
    prune(list);
    QList<QObject *> out;
    for (const QPointer<QObject> &p : list)
        out << p.data();
    return out;
}

QObject *findIn(std::vector<QPointer<QObject>> &list, const QString &name, Qt::CaseSensitivity cs)
{
    // The loop below dereferences every entry it visits, so the null ones must go first.
    prune(list);
    // The most recently added object wins: a form opened twice is found in its newest copy.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->objectName().compare(name, cs) == 0)
            return it->data();
    return nullptr;
}

// Only the prefix is tested: a form called "DatePick" would be looked for among the data modules.
bool namesDataModule(const QString &owner, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseInsensitive)
        return owner.startsWith(QLatin1String("Dat"), Qt::CaseInsensitive);
    return owner.startsWith(QLatin1String("Dat")) || owner.startsWith(QLatin1String("DAT"));
}

QObject *findChildNamed(const QObject *parent, const QString &name, Qt::CaseSensitivity cs)
{
    // All direct children are compared before any is descended into, so a shallow match beats a
    // nested one under an earlier sibling.
    for (QObject *child : parent->children())
        if (child->objectName().compare(name, cs) == 0)
            return child;
    for (QObject *child : parent->children())
        if (QObject *found = findChildNamed(child, name, cs))
            return found;
    return nullptr;
}

} // namespace

void NamedObjects::addDataModule(QObject *module) { addTo(registry().modules, module); }

void NamedObjects::addForm(QObject *form) { addTo(registry().forms, form); }

void NamedObjects::remove(QObject *object)
{
    // The caller does not say which kind the object is, so both lists are tried.
    std::erase(registry().modules, QPointer<QObject>(object));
    std::erase(registry().forms, QPointer<QObject>(object));
}

void NamedObjects::clear()
{
    registry().modules.clear();
    registry().forms.clear();
}

QList<QObject *> NamedObjects::dataModules() { return listOf(registry().modules); }

QList<QObject *> NamedObjects::forms() { return listOf(registry().forms); }

QObject *NamedObjects::findDataModule(const QString &name, Qt::CaseSensitivity cs)
{
    return findIn(registry().modules, name, cs);
}

QObject *NamedObjects::findForm(const QString &name, Qt::CaseSensitivity cs)
{
    return findIn(registry().forms, name, cs);
}

QObject *NamedObjects::findOwner(const QString &owner, Qt::CaseSensitivity cs)
{
    // There is no fallback: an owner missing from the chosen list is not sought in the other.
    return namesDataModule(owner, cs) ? findDataModule(owner, cs) : findForm(owner, cs);
}

QObject *NamedObjects::findComponent(const QObject *owner, const QString &name, Qt::CaseSensitivity cs)
{
    // The null test lets callers pass findOwner's result straight in. An empty name would
    // otherwise match the first child that has no object name.
    if (!owner || name.isEmpty())
        return nullptr;
    return findChildNamed(owner, name, cs);
}

QObject *NamedObjects::resolve(const QString &qualifiedName, Qt::CaseSensitivity cs)
{
    const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QString owner = qualifiedName.left(dot).trimmed();
    const QString component = qualifiedName.mid(dot + 1).trimmed();
    return findComponent(findOwner(owner, cs), component, cs);
}

QObject *NamedObjects::resolveWithDefault(const QString &name, const QString &defaultOwner,
                                          Qt::CaseSensitivity cs)
{
    // For "A.B.C" this takes "A.B" as owner and "C" as component, where resolve takes "A" and
    // "B.C".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return findComponent(findOwner(defaultOwner, cs), name.trimmed(), cs);
    return findComponent(findOwner(name.left(dot).trimmed(), cs), name.mid(dot + 1).trimmed(), cs);
}

} // namespace zev::data
