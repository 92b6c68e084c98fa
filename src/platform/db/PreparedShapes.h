#pragma once

#include <QString>
#include <vector>

namespace zev::db::detail {

// Writers that prepare one statement per set of fields keep the sets they prepared; this finds the
// one for these fields in this order (insert or update), or nullptr.
template <class Shape, class Values>
const Shape *findPreparedShape(const std::vector<Shape> &shapes, bool insert, const Values &values)
{
    for (const Shape &s : shapes) {
        if (s.insert != insert || s.names.size() != qsizetype(values.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < values.size() && same; ++i)
            same = s.names[qsizetype(i)] == values[i].first;
        if (same)
            return &s;
    }
    return nullptr;
}

} // namespace zev::db::detail
