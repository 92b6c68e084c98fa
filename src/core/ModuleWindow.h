#pragma once
// What every module window the menu opens shares: it is a form owned by the menu, registered
// among the open forms while shown, opens on the page the menu asks for (MenFrm->StartPageNo:
// the visible page at that position of its page control "PageControl1", counted from 1; 0
// leaves its own first page), and has the hidden maintenance key that opens its settings file.
#include "platform/ui/UForm.h"

#include <QString>

class QTabWidget;

namespace zev {

class ModuleWindow : public ui::TForm {
    Q_OBJECT
public:
    ModuleWindow(QWidget *owner, const QString &name, const QString &settingsFile);
    ~ModuleWindow() override;

    QString SettingsFile() const { return settingsFile_; }
    // The page the last show opened on, counted from 1 over the visible pages; 0 its own.
    int OpenedStartPage() const { return openedStartPage_; }

protected:
    // The section header the settings editor puts the caret on ("[売上_明細]"), chosen when the
    // key is seen; empty: the start of the file.
    virtual QString MaintenanceSection() const { return {}; }
    // Re-applies the settings after the editor closed with OK.
    virtual void SettingsEdited() {}
    // The window's further access codes, tried with the typed text after the settings code.
    virtual void FurtherCode(const QString &typed) { Q_UNUSED(typed); }
    // The page control whose page StartPageNo chooses (nullptr: none).
    virtual QTabWidget *Pages() const;

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void keyUp(int key, Qt::KeyboardModifiers shift);

    QString settingsFile_;
    int openedStartPage_ = 0;
};

} // namespace zev
