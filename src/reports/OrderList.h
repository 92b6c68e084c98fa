#pragma once
// The order list of the management screen: the selected order lines with the customer's and
// the orderee's names copied into the detail work table ("q73tmp04.DB") and summed into the
// summary work table ("q73tmp05.DB") per customer, per product or for all customers. One
// transaction on the work database: a failed load leaves the previous lists whole.
#include "reports/ListBuilds.h"

namespace zev::reports {

struct OrderConditions {
    int kind = 0;  // JDP: 0 all lines, 1 open lines, 2 completed lines
    int order = 0; // SRT: 0 order date, 1 due date, 2 completion date
    std::optional<CodeRange> orderNo, customer, orderee, product; // in force when set
    std::optional<std::pair<QDate, QDate>> orderDate, dueDate, doneDate;
    std::optional<int> closingDay; // SME of the customers listed
};

enum class OrderSummary { PerCustomer, All, PerProduct };
OrderSummary orderSummaryOf(const OrderConditions &c);

// The statement that fills the detail table for workstation :WKS (orderee names only in the
// standard variant) and its parameters beside :WKS.
ListStatement orderStatement(const OrderConditions &c, bool standardVariant);

// Builds both tables; `detail` and `summary` are closed components on them and end open,
// the summary on its first row.
void buildOrderList(db::TTable *detail, db::TTable *summary, const OrderConditions &c, bool standardVariant);

// The per-product line view names the customer where the product stood: every line of the
// detail table gets `HCD` = `TCD` and `NAM` = `TNA`.
void customersIntoProductColumns(db::TTable *detail);

} // namespace zev::reports
