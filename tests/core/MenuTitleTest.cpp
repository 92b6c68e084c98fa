// The menu's title band at the shipped size and look: the title "販 売 管 理" and the client's
// name read whole, one above the other, clear of the band's edges.
#include "MenuHarness.h"

#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

#include <QLabel>

using namespace zev;
using zev::test::MenuHarness;

namespace {

class MenuTitleTest : public MenuHarness {};

// Where a label draws its lines, in the coordinates of its parent.
QRect menuTitleTextRect(const QLabel *l)
{
    const QFontMetrics fm(l->font());
    const int lines = int(l->text().count(QLatin1Char('\n'))) + 1;
    const int textHeight = lines * fm.lineSpacing() - fm.leading();
    const QRect cr = l->contentsRect();
    int top = cr.top();
    if (l->alignment() & Qt::AlignVCenter)
        top += (cr.height() - textHeight) / 2;
    else if (l->alignment() & Qt::AlignBottom)
        top += cr.height() - textHeight;
    return QRect(cr.left(), top, cr.width(), textHeight).translated(l->pos());
}

TEST_F(MenuTitleTest, TheShippedTitleAndClientLinesShowWholeInTheBand)
{
    ASSERT_TRUE(QFile::copy(ZEV_DATA_DIR "/Q7MenFrm.ini", folder.file("Q7MenFrm.ini")));
    TMenFrm &m = createMenu();
    m.show();
    ui::testing::processEvents();
    m.INIRead();
    ui::testing::processEvents();
    ASSERT_EQ(m.MultiLineLabel1->text(), QStringLiteral("販 売 管 理"));
    ASSERT_EQ(m.MultiLineLabel3->text(), QStringLiteral("株式会社サンプル商会"));
    // Glyphs may reach a little beyond their font's ascent: a few pixels of the band stay free
    // above the title and below the client line, and the two lines stay apart.
    const int clear = 3;
    const QRect band = m.Panel3->rect();
    const QRect title = menuTitleTextRect(m.MultiLineLabel1);
    const QRect client = menuTitleTextRect(m.MultiLineLabel3);
    EXPECT_GE(title.top(), band.top() + clear) << title.top();
    EXPECT_LE(client.bottom(), band.bottom() - clear) << client.bottom();
    EXPECT_LE(title.bottom(), client.top()) << title.bottom() << " " << client.top();
    for (const QLabel *l : {static_cast<const QLabel *>(m.MultiLineLabel1), static_cast<const QLabel *>(m.MultiLineLabel3)}) {
        const QRect text = menuTitleTextRect(l);
        EXPECT_TRUE(l->geometry().contains(text)) << l->objectName().toStdString();
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->objectName().toStdString();
    }
    QStringList faults;
    for (const QString &f : ui::testing::layoutFaults(&m))
        if (f.contains(QLatin1String("MultiLineLabel")))
            faults << f;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
