#pragma once

#include "providers/fielddef.h"

// The field lists the client declares for the datasets the server answers, in the client's order.
namespace Providers::Declared {

const FieldList &supply();         // tblSupplyFilteredKoper, vwSUPPLY + HandHeldRemark
const FieldList &bids();           // tblBidsFilteredKoper, VWALLBIDS
const FieldList &transactions();   // qryTransactionOverview, vwTransactions
const FieldList &supplyRequest();  // tblSupplyRequestUser
const FieldList &biedPercentage(); // tblBiedPercentage
const FieldList &newsletter();     // tblNewsletter, TBLNEWSLETTER
const FieldList &users();          // tblUsers, TBLUSERS
const FieldList &userInfo();       // asdGebruikerInfo, TBLUSERS
const FieldList &cultivars();      // tblCultivars
const FieldList &emballage();      // tblEmballage
const FieldList &sizes();          // tblSize
const FieldList &sexes();          // tblSex

// Every declared column by name, for answers to SQL text: the first declaration of a name wins,
// so the wider lot, bid and user lists come first.
const FieldList &allColumns();

} // namespace Providers::Declared
