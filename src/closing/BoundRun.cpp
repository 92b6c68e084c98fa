/*
 * Builds the input lists that BoundRun compares and the text shown for a dropped run.
 */
#include "closing/BoundRun.h"

#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"

namespace zev::closing {

BoundRun::Inputs fieldInputs(const db::TDataSet &record, const QStringList &fields)
{
    BoundRun::Inputs out;
    out.reserve(fields.size());
    for (const QString &name : fields) {
        const db::TField *f = record.FieldByName(name);
        // Order follows `fields`, because BoundRun compares the lists position by position.
        out << (f->IsNull() ? QVariant() : f->Value());
    }
    return out;
}

QString runAgainMessage() { return QStringLiteral("読込んだ時と条件が違います。\r読込みからやり直して下さい！"); }

} // namespace zev::closing
