#pragma once
// A main menu in a fresh program folder, with message boxes and modal runs answered by script.
#include "core/UMenFrm.h"
#include "core/UPasDlg.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalDriver.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace zev::test {

class RecordedMessages : public ui::MessageBackend {
public:
    QStringList shown;
    int beeps = 0;
    int showMessage(const ui::MessageRequest &r) override
    {
        shown << r.text;
        return ui::mrOk;
    }
    void beep() override { ++beeps; }
    bool chooseFiles(const ui::FileDialogRequest &, QStringList &) override { return false; }
    bool chooseFolder(const QString &, QString &) override { return false; }
    bool chooseFont(QFont &, QColor &) override { return false; }
    bool chooseColor(QColor &) override { return false; }
};

// Each modal run takes the next step; with none left it is cancelled.
class ScriptedModal : public ui::ModalDriver {
public:
    std::deque<std::function<void(ui::TForm &)>> steps;
    QStringList forms; // object names of the forms run modally, in order
    void drive(ui::TForm &form) override
    {
        forms << form.objectName();
        if (steps.empty()) {
            form.SetModalResult(ui::mrCancel);
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step(form);
    }
    // The password dialog answered with OK and the text.
    void typePassword(const QString &text)
    {
        steps.push_back([text](ui::TForm &f) {
            auto &dlg = dynamic_cast<TPasDlg &>(f);
            dlg.Password->setText(text);
            dlg.SetModalResult(ui::mrOk);
        });
    }
    void cancel()
    {
        steps.push_back([](ui::TForm &f) { f.SetModalResult(ui::mrCancel); });
    }
};

class MenuHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(folder.path());
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/AccessCodes.ini"), folder.file("AccessCodes.ini"));
        QFile::setPermissions(folder.file("AccessCodes.ini"), QFile::ReadOwner | QFile::WriteOwner);
        previousMessages = ui::setMessageBackend(&messages);
        previousModal = ui::setModalDriver(&modal);
    }
    void TearDown() override
    {
        menu.reset();
        ui::setModalDriver(previousModal);
        ui::setMessageBackend(previousMessages);
        sys::setProgramFolder(QString());
    }

    // Writes the menu settings file: a minimal look plus the given lines (sections included).
    void writeMenu(const QString &netdir, const QString &more = QString())
    {
        const QString text = QStringLiteral("[NETDIR]\n") + netdir +
                             QStringLiteral("\n[Menu_Display]\nMenu_ButtonYQty=10\nMenu_ButtonXQty=1\n"
                                            "Menu_Width=600\nMenu_Height=439\n") +
                             more;
        folder.write("Q7MenFrm.ini", encode(text));
    }
    void writeFile(const QString &name, const QString &text) { folder.write(name, encode(text)); }
    static QByteArray encode(QString text)
    {
        return sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }

    // Creates the menu and its password dialog, as the start does.
    TMenFrm &createMenu()
    {
        menu = std::make_unique<TMenFrm>();
        new TPasDlg(menu.get());
        return *menu;
    }

    TempFolder folder;
    RecordedMessages messages;
    ScriptedModal modal;
    std::unique_ptr<TMenFrm> menu;
    ui::MessageBackend *previousMessages = nullptr;
    ui::ModalDriver *previousModal = nullptr;
};

} // namespace zev::test
