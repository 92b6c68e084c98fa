/*
 * Sets CsvDlg2 while the dialog exists, adding nothing to its base.
 */
#include "print/UCsvDlg2.h"

TCsvDlg2 *CsvDlg2 = nullptr;

TCsvDlg2::TCsvDlg2(QWidget *owner) : TCsvDlgBase(owner, QStringLiteral("CsvDlg2"))
{
    CsvDlg2 = this;
}

TCsvDlg2::~TCsvDlg2()
{
    if (CsvDlg2 == this)
        CsvDlg2 = nullptr;
}
