/*
 * Checks how a menu entry's name leads to a form and its data modules, and how a pressed button
 * becomes an action. findModuleRoute turns a name and billing type into a route, or null for a
 * name it does not know. resolveMenuPress takes the button number, the table of entry names, the
 * main button last entered and the billing type, and hands back a route, a command line, a close
 * or nothing.
 */
#include "core/ModuleRoutes.h"

#include <gtest/gtest.h>

using namespace zev::menu;

namespace {
// The index is the button number, so valid keys run from 0 to 30. Slots without an entry keep a
// null QString, which the row for button 6 below relies on.
std::array<QString, 31> events(std::initializer_list<std::pair<int, QString>> entries)
{
    std::array<QString, 31> e;
    for (const auto &[n, name] : entries)
        e[n] = name;
    return e;
}
} // namespace

TEST(ModuleRoutes, ModuleNamesToWindowsAndDataModules)
{
    // The billing type changes the result for Seikyuu: 0 and 1 give SeiFrm with DatSei, 2 gives
    // SeiFrm2 with no data module.
    struct Case {
        const char *name;
        int billingType;
        const char *formName;
        const char *dataModule;
        bool longLived;
    } cases[] = {
        {"Input", 1, "InpFrm", "DatJty", true},
        {"Seikyuu", 1, "SeiFrm", "DatSei", false},
        {"Seikyuu", 0, "SeiFrm", "DatSei", false},
        {"Seikyuu", 2, "SeiFrm2", "", false},
        {"Shiharai", 1, "SihFrm", "DatSih", false},
        {"Kanri", 1, "KanFrm", "DatKan", false},
        {"Toroku", 1, "TorFrm", "DatTor", true},
        {"Mitumori", 1, "MitFrm", "DatMit", false},
        {"Atena", 1, "AteFrm", "DatAte", false},
        {"Other", 1, "OthFrm", "", false},
        {"Kokyaku", 1, "KkyFrm", "DatKky", false},
        {"Daifuku", 1, "DaiFrm", "DatDai", false},
    };
    for (const Case &c : cases) {
        const ModuleRoute *r = findModuleRoute(c.name, c.billingType);
        // A null route ends the test here, before the checks below would dereference it.
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->formName, c.formName) << c.name;
        EXPECT_EQ(r->formClass, "T" + r->formName) << c.name;
        EXPECT_EQ(r->dataModule, c.dataModule) << c.name;
        EXPECT_EQ(r->longLived, c.longLived) << c.name;
    }
    EXPECT_EQ(findModuleRoute("Input")->extraDataModules,
              (QStringList{"DatUri", "DatSir", "DatSsn", "DatAte"}));
}

TEST(ModuleRoutes, UnknownNamesOpenNothing)
{
    // Lookup is exact: another case or a leading blank already makes the name unknown.
    for (const char *name : {"", "input", "close", "Menu", " Input"})
        EXPECT_EQ(findModuleRoute(name), nullptr) << name;
}

TEST(ModuleRoutes, MainButtonPress)
{
    const auto e = events({{1, "Input"}, {2, "Close"}, {3, "calc.exe /x"}, {4, "close"}, {5, "Kanri"}});
    struct Case {
        int button;
        MenuActionKind kind;
        const char *formName;
    } cases[] = {
        {1, MenuActionKind::Module, "InpFrm"},
        {2, MenuActionKind::Close, ""},
        {3, MenuActionKind::Program, ""},
        {4, MenuActionKind::Nothing, ""}, // "Close" in lower case is unknown
        {5, MenuActionKind::Module, "KanFrm"},
        {6, MenuActionKind::Nothing, ""}, // empty
    };
    for (const Case &c : cases) {
        const MenuAction a = resolveMenuPress(c.button, e, 0, 1);
        EXPECT_EQ(a.kind, c.kind) << c.button;
        EXPECT_EQ(a.startPageNo, 0) << c.button;
        // Only module actions have their route read; the empty form name in the other rows is a
        // filler.
        if (c.kind == MenuActionKind::Module) {
            EXPECT_EQ(a.route->formName, c.formName) << c.button;
        }
    }
    EXPECT_EQ(resolveMenuPress(3, e, 0, 1).commandLine, "calc.exe /x");
}

TEST(ModuleRoutes, SubMenuEntryOpensItsMainButtonsModuleOnItsPage)
{
    const auto e = events({{1, "Input"}, {2, "Close"}, {3, "tool.sh"}, {7, "Mitumori"}});
    struct Case {
        int button, hover;
        MenuActionKind kind;
        int startPage;
        const char *formName;
    } cases[] = {
        {22, 1, MenuActionKind::Module, 2, "InpFrm"},
        {21, 7, MenuActionKind::Module, 1, "MitFrm"},
        {30, 7, MenuActionKind::Module, 10, "MitFrm"},
        {21, 2, MenuActionKind::Nothing, 1, ""}, // never ends the program
        {21, 3, MenuActionKind::Nothing, 1, ""}, // never starts a program
        {21, 0, MenuActionKind::Nothing, 1, ""}, // no main button entered yet
    };
    // The page is the button number less 20, so 22 gives page 2 and 30 gives page 10. It is set
    // even where the action is Nothing.
    for (const Case &c : cases) {
        const MenuAction a = resolveMenuPress(c.button, e, c.hover, 1);
        EXPECT_EQ(a.kind, c.kind) << c.button << "/" << c.hover;
        EXPECT_EQ(a.startPageNo, c.startPage) << c.button << "/" << c.hover;
        if (c.kind == MenuActionKind::Module) {
            EXPECT_EQ(a.route->formName, c.formName);
        }
    }
}
