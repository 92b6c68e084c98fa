#pragma once
// The layout check over the closing windows: a window, or each page of it, at its designed size
// as a user sees it (platform/ui/testing/LayoutCheck.h), with the pages known to fail still.
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <functional>

namespace zev::test {

// Window pages that still fail the check, named "window/page": their readability is being
// mended with the screens' own items (the billing, payments and open-item windows' amount
// columns and titles). Remove an entry once its page passes.
inline const QSet<QString> kClosingLayoutKnownFailing = {};

// Checks one window (or one page of it, `name` saying which) and reports what a known failure
// no longer shows.
inline void expectClosingLayoutWhole(QWidget *window, const QString &name)
{
    ui::testing::processEvents();
    const QStringList faults = ui::testing::layoutFaults(window);
    if (kClosingLayoutKnownFailing.contains(name)) {
        if (faults.isEmpty())
            ADD_FAILURE() << name.toStdString() << " passes now: take it off the known failures";
        return;
    }
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join('\n').toStdString();
}

// Every page of a page control in turn, as a click on its tab shows it.
inline void expectClosingPagesWhole(QWidget *window, ui::TPageControl *pages, const std::function<void()> &changed)
{
    int shown = 0;
    for (int i = 0; i < pages->PageCount(); ++i) {
        ui::TTabSheet *page = pages->Page(i);
        if (!page->TabVisible())
            continue;
        pages->SetActivePage(page);
        changed();
        EXPECT_EQ(pages->ActivePage(), page) << page->objectName().toStdString();
        expectClosingLayoutWhole(window, window->objectName() + QLatin1Char('/') + page->objectName());
        ++shown;
    }
    EXPECT_GE(shown, 2) << window->objectName().toStdString();
}

// Copies one shipped settings file into the program folder.
inline void copyShippedClosingSettings(TempFolder &programFolder, const QString &name)
{
    QFile f(QStringLiteral(ZEV_DATA_DIR "/") + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    programFolder.write(name, f.readAll());
}

} // namespace zev::test
