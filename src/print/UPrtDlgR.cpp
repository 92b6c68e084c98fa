/*
 * Creates the back-side engine and publishes the newest instance through PrtDlgR.
 */
#include "print/UPrtDlgR.h"

TPrtDlgR *PrtDlgR = nullptr;

TPrtDlgR::TPrtDlgR(QWidget *owner) : TPrtDlg(owner, BackSide{})
{
    PrtDlgR = this;
}

TPrtDlgR::~TPrtDlgR()
{
    // A later instance may have taken the pointer over; it must stay.
    if (PrtDlgR == this)
        PrtDlgR = nullptr;
}
