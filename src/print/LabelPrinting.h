#pragma once
// What the label, courier-slip and shipment-list runs need of the print engine: the print
// call, whether the printer has a job open, ending that job, and the scope that makes one
// run to the PDF printer one file. The program installs the engine's; tests install a
// recorder.
#include <memory>

namespace zev {

class LabelPrinting {
public:
    virtual ~LabelPrinting() = default;
    // One print of a layout with the menu's print-job state block; 2 printed, 1 cancelled.
    virtual int print(int layoutNo, int mode) = 0;
    // A print job is open on the printer.
    virtual bool jobOpen() const = 0;
    // Ends the open job (prints a partly filled last page).
    virtual void endJob() = 0;
    // Held for the length of one run.
    class RunScope {
    public:
        virtual ~RunScope() = default;
    };
    virtual std::unique_ptr<RunScope> beginRun() = 0;
};

// The installed printing (never null: without an engine every print is refused with a
// message and returns 1). Install returns the previous one; nullptr restores the default.
LabelPrinting &labelPrinting();
LabelPrinting *installLabelPrinting(LabelPrinting *printing);

inline constexpr int PrintModeDialog = 999;
inline constexpr int PrintModeSilent = 888;
inline constexpr int PrintResultCancelled = 1;
inline constexpr int PrintResultPrinted = 2;

} // namespace zev
