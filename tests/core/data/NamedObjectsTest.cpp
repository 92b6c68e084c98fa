/*
 * Checks how objects are found by "owner.component" names. Each test starts with one data module
 * and one form in the registry, which is static and therefore cleared before and after. The
 * lookups then cover case, unknown names, owners that are gone and names without an owner.
 */
#include "core/data/NamedObjects.h"

#include <gtest/gtest.h>

#include <memory>

using zev::data::NamedObjects;

namespace {

std::unique_ptr<QObject> object(const char *name, QObject *parent = nullptr)
{
    auto o = std::make_unique<QObject>(parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

// The parent owns the new object, so the returned pointer is valid until the parent is deleted.
QObject *child(QObject *parent, const char *name)
{
    auto *o = new QObject(parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

class NamedObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empties whatever was registered before, so the tests do not depend on their order.
        NamedObjects::clear();
        tudm = child(datUri.get(), "TUDM");
        shnh2 = child(datUri.get(), "SHNH2");
        tuichiran = child(kanFrm.get(), "TUIchiran");
        NamedObjects::addDataModule(datUri.get());
        NamedObjects::addForm(kanFrm.get());
    }
    void TearDown() override { NamedObjects::clear(); }

    std::unique_ptr<QObject> datUri = object("DatUri");
    std::unique_ptr<QObject> kanFrm = object("KanFrm");
    QObject *tudm = nullptr;
    QObject *shnh2 = nullptr;
    QObject *tuichiran = nullptr;
};

} // namespace

TEST_F(NamedObjectsTest, LayoutNamesResolveWithoutCase)
{
    struct Case {
        const char *name;
        QObject *expected;
    } cases[] = {
        {"DatUri.TUDM", tudm},
        {"DATURI.tudm", tudm},
        {"daturi.SHNH2", shnh2},
        {"KanFrm.TUIchiran", tuichiran},
        {"kanfrm.tuichiran", tuichiran},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NamedObjects::resolve(QString::fromLatin1(c.name)), c.expected) << c.name;
}

TEST_F(NamedObjectsTest, UnknownNamesGiveNothing)
{
    // Besides unknown owners and components, the list has names without a full stop and names with
    // nothing after it.
    for (const char *name : {"DatUri.SNHN2", "DatJty.TUDM", "TUDM", "", "Dat.", "KanFrm.", "DatUri"})
        EXPECT_EQ(NamedObjects::resolve(QString::fromLatin1(name)), nullptr) << name;
    // "Dat…" owners are looked up among data modules only, any other among forms only.
    auto datForm = object("DatForm");
    child(datForm.get(), "T1");
    NamedObjects::addForm(datForm.get());
    EXPECT_EQ(NamedObjects::resolve("DatForm.T1"), nullptr);
}

TEST_F(NamedObjectsTest, CaseSensitiveLookupTakesDatOrDATOnly)
{
    // With case sensitivity the component's name must match exactly too, not just its owner's.
    EXPECT_EQ(NamedObjects::resolve("DatUri.TUDM", Qt::CaseSensitive), tudm);
    EXPECT_EQ(NamedObjects::resolve("DatUri.tudm", Qt::CaseSensitive), nullptr);
    EXPECT_EQ(NamedObjects::findOwner("datUri", Qt::CaseSensitive), nullptr);
}

TEST_F(NamedObjectsTest, ClosedFormsDropOut)
{
    // The form is deleted without being removed first, so the registry has to notice by itself.
    // The data module below is still alive and is taken out by remove().
    kanFrm.reset();
    EXPECT_EQ(NamedObjects::resolve("KanFrm.TUIchiran"), nullptr);
    EXPECT_TRUE(NamedObjects::forms().isEmpty());
    NamedObjects::remove(datUri.get());
    EXPECT_EQ(NamedObjects::findDataModule("DatUri"), nullptr);
}

TEST_F(NamedObjectsTest, FormulaNamesSplitAtTheLastFullStopWithADefaultOwner)
{
    EXPECT_EQ(NamedObjects::resolveWithDefault("TUDM", "DatUri"), tudm);
    EXPECT_EQ(NamedObjects::resolveWithDefault("KanFrm.TUIchiran", "DatUri"), tuichiran);
    // The default owner is the one place searched: the component exists, but in the form.
    EXPECT_EQ(NamedObjects::resolveWithDefault("TUIchiran", "DatUri"), nullptr);
}
