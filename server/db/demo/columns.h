#pragma once

// The columns that more than one kind of demo rows fills, named once.
namespace ServerDb::Demo::Columns {

// A lot of an earlier sale day.
inline constexpr char soldLot[] =
    "splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
    "splboxesoriginal splcondition splcultivar splunit splemballage splsex "
    "spldivision splsize splquality splstatus splselldate splauction splsaleprice "
    "splsendtoxbq splstartdate splminamount splBlind splIsSelect spllocationid "
    "splcatalognumber";

// The bid that bought such a lot.
inline constexpr char soldBid[] =
    "bidsupplyid bidproducerid biduserid bidamount bidprice bidifif bidminamount "
    "bidactive bidsendtoxbq bidcommissionair bidDateTime bidRest bidprefered";

// A bid placed on a lot of the catalogue.
inline constexpr char placedBid[] =
    "bidsupplyid bidproducerid biduserid bidamount bidprice bidifif bidminamount "
    "bidactive biddeliveryaddress biddeliverypostcode biddeliverycity "
    "biddeliverytelnumber bidprefered bidsendtoxbq bidreason bidcommissionair "
    "bidififGroup bidDateTime bidRest";

// A purchase.
inline constexpr char transaction[] =
    "trasupplyid trabuyerid traamount traprice trabidid trafromhome trastatus "
    "traRestAmount tradatetime";

// A demand of a buyer.
inline constexpr char demand[] =
    "srquserid srqcondition srqcultivar srqunit srqemballage srqsex srqdivision "
    "srqsize srqstatus srqrequestdate srqquality srqLastDeliveryDate srqPrice "
    "srqLocation srqFusten srqInhoud srqPriceSupplier srqLotnumber srqSupplierID";

} // namespace ServerDb::Demo::Columns
