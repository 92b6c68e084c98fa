/*
 * Holds one process-wide handler pointer and passes detail-table events straight to it, so an
 * exception it throws reaches the caller.
 */
#include "core/data/DetailRecordEvents.h"

namespace zev::data {

namespace {
DetailRecordEvents *g_events = nullptr;
}

void setDetailRecordEvents(DetailRecordEvents *events) { g_events = events; }

DetailRecordEvents *detailRecordEvents() { return g_events; }

void raiseDetailEvent(DetailTable table, DetailEvent event, db::TDataSet *dataSet)
{
    if (g_events)
        g_events->handle(table, event, dataSet);
}

} // namespace zev::data
