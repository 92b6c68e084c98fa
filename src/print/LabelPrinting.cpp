/*
 * Holds the one print engine in use behind a pointer that starts at a built-in engine refusing
 * each print. installLabelPrinting swaps the pointer without taking ownership.
 */
#include "print/LabelPrinting.h"

#include "platform/ui/Messages.h"

namespace zev {

namespace {

// Without an engine nothing can print: every print is refused, as a cancel.
class NoPrinting final : public LabelPrinting {
public:
    int print(int, int) override
    {
        ui::ShowWarning(QStringLiteral("印刷機能が組み込まれていません。"));
        return PrintResultCancelled;
    }
    bool jobOpen() const override { return false; }
    void endJob() override {}
    std::unique_ptr<RunScope> beginRun() override { return std::make_unique<RunScope>(); }
};

NoPrinting noPrinting;
LabelPrinting *installed = &noPrinting;

} // namespace

LabelPrinting &labelPrinting()
{
    return *installed;
}

LabelPrinting *installLabelPrinting(LabelPrinting *printing)
{
    // The built-in engine is reported as nullptr, and handing nullptr back in restores it, so a
    // caller can undo its own install.
    LabelPrinting *previous = installed == &noPrinting ? nullptr : installed;
    installed = printing ? printing : &noPrinting;
    return previous;
}

} // namespace zev
