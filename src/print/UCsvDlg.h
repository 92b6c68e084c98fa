#pragma once
// The export dialog that can open the written file: its "Excel" box opens the file in the
// desktop's program for comma-separated files.
#include "print/CsvExportForm.h"

#include <QCheckBox>

class TCsvDlg : public TCsvDlgBase {
    Q_OBJECT
public:
    explicit TCsvDlg(QWidget *owner = nullptr);
    ~TCsvDlg() override;

    QCheckBox *CheckBox1 = nullptr; // "Excel"
    // Opens the file in the desktop's default program; a failure shows the warning.
    void ExcelExec(const QString &path);

    // Whether the desktop has a program registered for comma-separated files.
    static bool ViewerAvailable();
    // Replaces the program start (tests): returns false when it fails.
    static void SetOpener(std::function<bool(const QString &path)> opener);

protected:
    void afterWrite(const QString &path) override;
};

extern TCsvDlg *CsvDlg;
