#pragma once
// The filter texts of the address-label screen's selection and of its shipment list, built
// from the screen's choices. The texts keep the engine's filter dialect exactly as the stored
// layouts and the users' habits know it: "(AT1='*')and(DTE>='2001/05/01')and ... and (CKS<>'*')".
#include <QDate>
#include <QString>

#include <optional>

namespace zev::ate {

// The items of 種類 and 選択.
enum Kind { KindCourier = 0, KindLabel = 1, KindEnvelope = 2, KindPostcard = 3 };
enum Mark { MarkNone = 0, Mark1 = 1, Mark2 = 2, Mark3 = 3, MarkClosingDay = 4 };

struct SelectionChoice {
    bool salesSlips = true; // the source is the sales slips (else a partner master)
    int kind = KindCourier;
    int mark = Mark3;
    QString closingDay;     // the text of Edit1
    int carrier = 0;        // item of 便種; 3 adds no carrier
    QDate from, to;
};

// The refusal shown when the closing day is not a whole number.
QString closingDayRefusal();

// The selection's filter; nullopt when the closing day is needed and is not a whole number
// (it would otherwise become part of the filter text). An empty text means no filter.
std::optional<QString> selectionFilter(const SelectionChoice &c);
// The shipment list's filter: mark and period, then the direct-delivery piece; kind and
// carrier take no part.
std::optional<QString> shipmentListFilter(const SelectionChoice &c);

// The mark field of 選択 1 to 3 ("AT1" …), empty for the others.
QString markField(int mark);

} // namespace zev::ate
