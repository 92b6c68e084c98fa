#pragma once
// The export dialog for a desktop without a program for comma-separated files: it only
// writes the file.
#include "print/CsvExportForm.h"

class TCsvDlg2 : public TCsvDlgBase {
    Q_OBJECT
public:
    explicit TCsvDlg2(QWidget *owner = nullptr);
    ~TCsvDlg2() override;
};

extern TCsvDlg2 *CsvDlg2;
