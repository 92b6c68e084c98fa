#pragma once
// What a run (a read of totals, a built list) was made with. A run stays good only while
// every input it was made with is the same: the period, the closing day, the code range, a
// switch of the screen, and the data the window itself stores or corrects after the run (a
// receipt or payment typed, a slip corrected through the correction jump). When one of them
// changes the run is dropped, and what would act on it (an issue, a print, a transfer) asks
// for a new run instead of acting on figures of other inputs.
//
//   BoundRun read;
//   read.bind(inputs());                        // after the run
//   if (read.dropIfOutdated(inputs())) clear(); // whenever an input may have changed
//   read.dropForData(); clear();                // after the window stored what it reads
//   if (!read.bound() && read.outdated()) ask(); // before acting on it
#include <QStringList>
#include <QVariant>

#include <optional>

namespace zev::db {
class TDataSet;
} // namespace zev::db

namespace zev::closing {

class BoundRun {
public:
    using Inputs = QVariantList;

    // A run was made with these inputs.
    void bind(const Inputs &inputs)
    {
        inputs_ = inputs;
        outdated_ = dataChanged_ = false;
        ++serial_;
    }
    // No run: none made, or the one made found nothing.
    void clear()
    {
        inputs_.reset();
        outdated_ = dataChanged_ = false;
    }
    // The run is dropped because one of its inputs changed.
    void drop()
    {
        if (inputs_)
            outdated_ = true;
        inputs_.reset();
    }
    // The run is dropped because data it was made from was stored or corrected since.
    void dropForData()
    {
        if (inputs_)
            outdated_ = dataChanged_ = true;
        inputs_.reset();
    }
    // Drops a run made with other inputs than these; true when it did.
    bool dropIfOutdated(const Inputs &current)
    {
        if (!inputs_ || *inputs_ == current)
            return false;
        drop();
        return true;
    }
    bool bound() const { return inputs_.has_value(); }
    bool boundTo(const Inputs &current) const { return inputs_ && *inputs_ == current; }
    // Dropped for a changed input and not made again since: what would act on it asks for a
    // new run.
    bool outdated() const { return outdated_; }
    // ... because its data changed (not its inputs).
    bool dataChanged() const { return dataChanged_; }
    // Which run this is: each bind makes a new one.
    int serial() const { return serial_; }

private:
    std::optional<Inputs> inputs_;
    bool outdated_ = false, dataChanged_ = false;
    int serial_ = 0;
};

// The values of `fields` in the current record (a blank field: an empty value), as inputs.
BoundRun::Inputs fieldInputs(const db::TDataSet &record, const QStringList &fields);

// What an issue or a print on a dropped run says: the run is to be made again.
QString runAgainMessage();

} // namespace zev::closing
