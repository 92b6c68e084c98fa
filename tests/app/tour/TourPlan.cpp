#include "TourPlan.h"

#include "platform/ui/UEdit.h"
#include "platform/ui/UForm.h"
#include "platform/ui/URadioGroup.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace zev::tour {

Action click(const char *name)
{
    return [name](ui::TForm &f) {
        auto *b = f.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name << " not in " << f.objectName().toStdString();
        EXPECT_TRUE(b->isEnabled()) << name << " is disabled";
        b->click();
    };
}

Action typeInto(const char *name, const char *text)
{
    return [name, text](ui::TForm &f) {
        auto *edit = f.findChild<ui::TEdit *>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->SetText(QString::fromUtf8(text));
    };
}

Action chooseRadio(const char *name, int item)
{
    return [name, item](ui::TForm &f) {
        auto *group = f.findChild<ui::TRadioGroup *>(QString::fromLatin1(name));
        ASSERT_TRUE(group) << name;
        group->SetItemIndex(item);
    };
}

Action clickItem(const char *group, int item)
{
    return [group, item](ui::TForm &f) {
        auto *g = f.findChild<ui::TRadioGroup *>(QString::fromLatin1(group));
        ASSERT_TRUE(g) << group;
        const QList<QRadioButton *> items = g->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_LT(item, items.size()) << group;
        EXPECT_TRUE(g->isEnabled()) << group << " is disabled";
        items[item]->click();
        EXPECT_EQ(g->ItemIndex(), item) << group << ": the item was not taken";
    };
}

Action both(Action first, Action second)
{
    return [first, second](ui::TForm &f) {
        first(f);
        second(f);
    };
}

} // namespace zev::tour
