/*
 * Brings the program up step by step and runs its message loop; once createLongLivedObjects has
 * succeeded, each way out goes through destroyLongLivedObjects.
 */
#include "app/ProgramRun.h"

#include "app/StartUp.h"
#include "core/UMenFrm.h"
#include "core/USplFrm.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Messages.h"

#include <QApplication>

namespace zev::app {

int runProgram(const QString &guardName, const QString &startProblem)
{
    // A second start brings the running menu to the front and ends without a word.
    sys::SingleInstance guard(guardName);
    if (!guard.claim())
        return kExitOk;

    (new TSplFrm)->ShowNow();
    const bool started = createLongLivedObjects();
    // The splash closes before the result is tested, so a failed start does not leave it up.
    if (SplFrm)
        SplFrm->close();
    if (!started)
        return kExitStartFailed;
    if (!startProblem.isEmpty())
        ui::ShowMessage(startProblem);
    // MenFrm is the receiver, so this has to follow the creation of the long-lived objects.
    QObject::connect(&guard, &sys::SingleInstance::activationRequested, MenFrm, &TMenFrm::ComeToFront);
    if (!showMainMenu()) {
        destroyLongLivedObjects();
        return kExitStartFailed;
    }
    const int rc = QApplication::exec();
    destroyLongLivedObjects();
    return rc;
}

} // namespace zev::app
