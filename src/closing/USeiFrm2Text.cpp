// The reconciliation window's number texts. Compiled on its own: the format unit's namespace
// `zev::text` would make a neighbour's file-local `text(...)` ambiguous in a unity batch.
#include "closing/USeiFrm2Fields.h"

#include "platform/text/Format.h"

namespace zev::closing::sei2 {

QString footerText(double value) { return text::Format(QStringLiteral("%10.0n"), value); }

QString moneyText(double value) { return text::Format(QStringLiteral("%11.0m"), value); }

} // namespace zev::closing::sei2
