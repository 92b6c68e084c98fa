#pragma once
// Small builders the closing windows' pages place their controls with: each makes one named
// control at a position, bound to a field where it shows one.
#include "platform/db/UDataSource.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/USpeedButton.h"

namespace zev::closing {

inline ui::TSpeedButton *speedButton(QWidget *parent, const char *name, const QString &caption, int left, int top,
                                     int width = 80, int height = 25)
{
    auto *b = new ui::TSpeedButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, height);
    return b;
}

inline ui::TDBEdit *boundEdit(QWidget *parent, const char *name, const char *field, db::TDataSource *source,
                              int left, int top, int width = 90)
{
    auto *e = new ui::TDBEdit(parent, QString::fromLatin1(name));
    e->SetBounds(left, top, width, 24);
    e->SetDataField(QString::fromLatin1(field));
    e->SetDataSource(source);
    return e;
}

inline ui::TDBText *boundText(QWidget *parent, const char *name, const char *field, db::TDataSource *source,
                              int left, int top, int width = 120)
{
    auto *t = new ui::TDBText(parent, QString::fromLatin1(name));
    t->SetBounds(left, top + 4, width, 18);
    t->SetDataField(QString::fromLatin1(field));
    t->SetDataSource(source);
    return t;
}

inline ui::TDBGrid *placedGrid(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *g = new ui::TDBGrid(parent, QString::fromLatin1(name));
    g->SetBounds(left, top, width, height);
    return g;
}

// A grid the user reads rows from but never types into.
inline ui::TDBGrid *readOnlyGrid(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    ui::TDBGrid *g = placedGrid(parent, name, left, top, width, height);
    g->SetEditing(false);
    g->SetReadOnly(true);
    return g;
}

} // namespace zev::closing
