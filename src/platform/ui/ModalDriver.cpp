/*
 * Keeps the one installed modal driver as a plain pointer, which this code never deletes.
 */
#include "platform/ui/ModalDriver.h"

namespace zev::ui {

namespace {
ModalDriver *g_driver = nullptr;
}

ModalDriver *setModalDriver(ModalDriver *driver)
{
    ModalDriver *previous = g_driver;
    g_driver = driver;
    return previous;
}

ModalDriver *modalDriver()
{
    return g_driver;
}

} // namespace zev::ui
