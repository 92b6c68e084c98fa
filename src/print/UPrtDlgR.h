#pragma once
// The back-side engine: the print engine with the back-side profile. The front engine hands
// a sheet's open job to it after each front page; it prints the registered back layout from
// the back-side folder as the next page and ends the job.
#include "print/UPrtDlg.h"

class TPrtDlgR : public TPrtDlg {
    Q_OBJECT
public:
    explicit TPrtDlgR(QWidget *owner = nullptr);
    ~TPrtDlgR() override;
};

extern TPrtDlgR *PrtDlgR;
