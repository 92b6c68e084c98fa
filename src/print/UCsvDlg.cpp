/*
 * Adds an "Excel" box to the export dialog and, when it is ticked, opens the file once it has been
 * written. An installed opener replaces both the desktop query and the program start.
 */
#include "print/UCsvDlg.h"

#include "platform/ui/Messages.h"

#include <QProcess>
#include <QStandardPaths>

TCsvDlg *CsvDlg = nullptr;

namespace {

// Held inside the function, so it is constructed on first use and does not depend on the order of
// global initialisation.
std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> f;
    return f;
}

} // namespace

TCsvDlg::TCsvDlg(QWidget *owner) : TCsvDlgBase(owner, QStringLiteral("CsvDlg"))
{
    CsvDlg = this;
    CheckBox1 = new QCheckBox(QStringLiteral("Excel"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(530, 36, 100, 24);
    StringGrid1->move(8, 68);
}

TCsvDlg::~TCsvDlg()
{
    if (CsvDlg == this)
        CsvDlg = nullptr;
}

bool TCsvDlg::ViewerAvailable()
{
    if (opener())
        return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/csv")});
    // A query that takes longer than three seconds counts as no viewer.
    if (!p.waitForFinished(3000))
        return false;
    // xdg-mime prints the registered program's name, so blank output means that there is none.
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

void TCsvDlg::SetOpener(std::function<bool(const QString &)> f) { opener() = std::move(f); }

void TCsvDlg::ExcelExec(const QString &path)
{
    bool ok;
    if (opener())
        ok = opener()(path);
    else
        ok = QProcess::startDetached(QStringLiteral("xdg-open"), {path}); // no shell between
    if (!ok) {
        zev::ui::Beep();
        zev::ui::ShowWarning(QStringLiteral("Excel 起動ｴﾗｰです。\rやり直して下さい!"));
    }
}

void TCsvDlg::afterWrite(const QString &path)
{
    if (CheckBox1->isChecked())
        ExcelExec(path);
}
