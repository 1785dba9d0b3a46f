/*
 * Creates the SQLite schema: the users table, the reference, lot, bid, transaction, demand and log
 * tables with their indexes and triggers, and four views. createSchema() runs the users DDL first
 * and adds any of its columns that an older TBLUSERS lacks. It then runs the script that
 * schemaScript() assembles from fixed SQL and three shared view fragments. Every statement uses IF
 * NOT EXISTS, so on an existing database only what is missing is added; a database with lots but
 * no bid-box table gets its bids view rebuilt and its box totals filled from the bids. SQLite
 * errors become Server::DatabaseError through execSql().
 */
#include "db/schema.h"

#include "core/database.h"

#include <sqlite3.h>

#include <QSet>
#include <QString>

#include <stdexcept>
#include <string>

namespace ServerDb {

namespace {

// Date-times are REAL day numbers since 30-12-1899 (the client's own count), Booleans 0/1, the
// block-key columns of lots and demands text holding ids. Every reference table keeps its id equal
// to its udb code, so joins on either give the same row. The declared types (VARCHAR(n),
// DATETIME, BOOLEAN, MEMO) are read back by the dataset writer for columns no declaration names.
const char *const usersTableSql = R"SQL(
CREATE TABLE IF NOT EXISTS TBLUSERS (
    usrid INTEGER PRIMARY KEY,
    usrEdi INTEGER DEFAULT 0,
    usrloginname VARCHAR(32) NOT NULL UNIQUE,
    usrpassword VARCHAR(8),
    usrpasswordhash VARCHAR(128),
    usrname VARCHAR(32),
    usrinitials VARCHAR(20),
    usraddress VARCHAR(64),
    usrhousenumber VARCHAR(10),
    usrlocation VARCHAR(32),
    usrpostcode VARCHAR(10),
    usrcountry VARCHAR(2),
    usrbtw VARCHAR(32),
    usrtelnr VARCHAR(32),
    usrfax VARCHAR(32),
    usremail VARCHAR(100),
    usrthrustworthid INTEGER DEFAULT 0,
    usrsaleprice BOOLEAN DEFAULT 0,
    usractive BOOLEAN DEFAULT 1,
    usrdaytotal INTEGER DEFAULT 0,
    usrdaylimit INTEGER DEFAULT 0,
    usrdeliveryaddress VARCHAR(32),
    usrdeliverylocation VARCHAR(32),
    usrdeliverypostcode VARCHAR(10),
    usrdeliverytelnumber VARCHAR(10),
    usrdeliverycountry VARCHAR(2),
    usrorganisationaddress VARCHAR(32),
    usrorganisationlocation VARCHAR(32),
    usrshowbidpercentage BOOLEAN DEFAULT 1,
    usrshowaveragebidprice BOOLEAN DEFAULT 1,
    usrbuyernumbervisible BOOLEAN DEFAULT 1,
    usrcanaccept BOOLEAN DEFAULT 1,
    usrstatus INTEGER DEFAULT 0,
    usrmultilogin BOOLEAN DEFAULT 0,
    usraccounttype INTEGER DEFAULT 4,
    usrLevel INTEGER DEFAULT 1,
    usrIncasso BOOLEAN DEFAULT 0,
    usrBankAccountNr VARCHAR(12),
    usrBankUserName VARCHAR(40),
    usrBankCity VARCHAR(30),
    usrExportDeclaration BOOLEAN DEFAULT 0,
    usrAgriDeclaration BOOLEAN DEFAULT 0,
    usrElecPost VARCHAR(40),
    usrBackOffice INTEGER DEFAULT 0,
    usrBKD VARCHAR(32),
    usrNAKT VARCHAR(32),
    usrVervoerderID INTEGER DEFAULT 0,
    usrPayWeekly BOOLEAN DEFAULT 0,
    usrPolisNr VARCHAR(30),
    usrAbonnement INTEGER DEFAULT 0,
    usrActiveFrom DATETIME,
    usrActiveUntil DATETIME,
    usrCompanyname VARCHAR(50),
    usrInbetween VARCHAR(10),
    usrNewAcounttype INTEGER DEFAULT 0,
    usrOtherDeliveryPlace BOOLEAN DEFAULT 0,
    usrOverviewEmail BOOLEAN DEFAULT 0,
    usrOverviewFax BOOLEAN DEFAULT 0,
    usrXBQBemiddeling BOOLEAN DEFAULT 0,
    usrXBQVeiling BOOLEAN DEFAULT 1,
    usrZMVeiling BOOLEAN DEFAULT 1,
    usrGSM VARCHAR(32),
    usrOvereenkomst BOOLEAN DEFAULT 1,
    usrSendCatalogus BOOLEAN DEFAULT 0,
    usrVervallen BOOLEAN DEFAULT 0,
    usrTransactionNotify BOOLEAN DEFAULT 0
);
)SQL";

// The lot columns, descriptions and joins that vwSUPPLY and VWALLBIDS share, written once so
// that the two views cannot drift apart.
const char *const lotColumns =
    R"SQL(s.splglobalid AS splglobalid, s.splid AS splid, s.splproducerid AS splproducerid,
       s.splboxes AS splboxes, s.splboxcontent AS splboxcontent,
       s.spltotalamount AS spltotalamount, s.splboxesoriginal AS splboxesoriginal,
       s.splcondition AS splcondition, s.splcultivar AS splcultivar, s.splunit AS splunit,
       s.splemballage AS splemballage, s.splsex AS splsex, s.spldivision AS spldivision,
       s.splsize AS splsize, s.splquality AS splquality, s.splstatus AS splstatus,
       s.spltransactionprice AS spltransactionprice, s.spllocationid AS spllocationid,
       s.splselldate AS splselldate, s.spldeliverdate AS spldeliverdate,
       s.spldatelogistics AS spldatelogistics, s.splhall AS splhall,
       s.splhalllocation AS splhalllocation, s.splcatalognumber AS splcatalognumber,
       s.splauction AS splauction, s.splremark AS splremark, s.splsaleprice AS splsaleprice,
       s.splsendtoxbq AS splsendtoxbq, s.splstartdate AS splstartdate,
       s.splminamount AS splminamount, s.splexpect AS splexpect,
       s.splBackOffice AS splBackOffice, s.splOriginCountry AS splOriginCountry,
       s.splcertificaatnr AS splcertificaatnr, s.sploogstjaar AS sploogstjaar,
       s.splLogistiekAantal AS splLogistiekAantal,
)SQL";

// These description columns use the aliases cnd, clt, sex, loc, dvs, sze, unt and emb, which
// lotJoins defines, so the two must be used together. Like lotColumns it ends in a comma, so the
// splicing code must put another column after it.
const char *const lotDescriptions =
    R"SQL(cnd.cnddescription AS conditionname, clt.cltdescription AS cultivarname,
       sex.sexdescription AS sexname, loc.locdescription AS locationname,
       dvs.dvsdescription AS divisionname, sze.szedescription AS sizename,
       unt.untdescription AS unitname, emb.embdescription AS emballagename,
)SQL";

// Joins the lot alias s to its grower g and to the reference tables. LEFT JOINs keep a lot whose
// codes match no row, with NULL descriptions. There is no closing semicolon, so the caller ends
// the statement.
const char *const lotJoins = R"SQL(LEFT JOIN TBLUSERS g ON g.usrid = s.splproducerid
LEFT JOIN TBLCONDITIONS cnd ON cnd.cndid = s.splcondition
LEFT JOIN TBLCULTIVARS clt ON clt.cltid = s.splcultivar
LEFT JOIN TBLSEX sex ON sex.sexid = s.splsex
LEFT JOIN TBLLOCATIONS loc ON loc.locid = s.spllocationid
LEFT JOIN TBLDIVISION dvs ON dvs.dvsid = s.spldivision
LEFT JOIN TBLSIZE sze ON sze.szeid = s.splsize
LEFT JOIN TBLUNITS unt ON unt.untid = s.splunit
LEFT JOIN TBLEMBALLAGE emb ON emb.embid = s.splemballage)SQL";

// Builds one script of many statements separated by semicolons, which sqlite3_exec runs in turn.
// The shared fragments are spliced into vwSUPPLY and VWALLBIDS where the raw strings break off.
std::string schemaScript()
{
    // A CHECK limits splid to 1 to 999999, so inserting a lot outside that range fails. Photos and
    // hand-held remarks are deleted with their lot only while foreign keys are on, which
    // createSchema() sets. ixSupplyBlock covers the five block keys plus the sell date that
    // VWALLBIDS compares.
    std::string sql;
    // The three TBLBIDS triggers keep, per lot, the summed bidamount of bids with bidactive 1. For
    // example, active bids of 5 and 3 boxes on lot 7 give 8, and setting the 3-box bid to
    // bidactive 0 subtracts 3, leaving 5. Changing the other bid to 4 boxes then subtracts 5 and
    // adds 4, and deleting it subtracts 4, leaving a row of 0. A NULL bidamount counts as 0, and
    // bids with any other bidactive value never count.
    sql += R"SQL(
CREATE TABLE IF NOT EXISTS TBLSUBNUMBERS (
    snrid INTEGER PRIMARY KEY,
    snruserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    snrsubid INTEGER,
    snrenduserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    snractive INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS ixSubnumbersUser ON TBLSUBNUMBERS(snruserid);
CREATE INDEX IF NOT EXISTS ixSubnumbersEndUser ON TBLSUBNUMBERS(snrenduserid);

CREATE TABLE IF NOT EXISTS TBLSEX (
    sexid INTEGER PRIMARY KEY,
    sexdescription VARCHAR(20),
    sexudb INTEGER,
    sexBackOffice INTEGER DEFAULT 0,
    sexactive BOOLEAN DEFAULT 1,
    sexVervallen BOOLEAN DEFAULT 0
);

CREATE TABLE IF NOT EXISTS TBLDIVISION (
    dvsid INTEGER PRIMARY KEY,
    dvsdescription VARCHAR(20),
    dvsudb INTEGER,
    dvsBackOffice INTEGER DEFAULT 0,
    dvsActive BOOLEAN DEFAULT 1,
    dvsVervallen BOOLEAN DEFAULT 0
);

CREATE TABLE IF NOT EXISTS TBLCULTIVARS (
    cltid INTEGER PRIMARY KEY,
    cltdescription VARCHAR(50),
    cltudb INTEGER,
    cltudboriginal INTEGER,
    cltsexudb INTEGER,
    cltdivisionudb INTEGER,
    cltBackOffice INTEGER DEFAULT 0,
    cltActive BOOLEAN DEFAULT 1,
    cltVervallen BOOLEAN DEFAULT 0,
    cltTransactionKind INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS TBLSIZE (
    szeid INTEGER PRIMARY KEY,
    szedescription VARCHAR(20),
    szeudb INTEGER,
    szeBackOffice INTEGER DEFAULT 0,
    szeActive BOOLEAN DEFAULT 1
);

-- The sizes a cultivar is offered in (spGetValidSizes).
CREATE TABLE IF NOT EXISTS TBLCULTIVARSIZES (
    cszid INTEGER PRIMARY KEY,
    cszcultivarid INTEGER NOT NULL REFERENCES TBLCULTIVARS(cltid),
    cszsizeid INTEGER NOT NULL REFERENCES TBLSIZE(szeid),
    UNIQUE (cszcultivarid, cszsizeid)
);

CREATE TABLE IF NOT EXISTS TBLCONDITIONS (
    cndid INTEGER PRIMARY KEY,
    cnddescription VARCHAR(70),
    cndudb INTEGER,
    cndBackOffice INTEGER DEFAULT 0,
    cndConditionActive BOOLEAN DEFAULT 1,
    cndQualityActive BOOLEAN DEFAULT 1,
    cndActive BOOLEAN DEFAULT 1,
    cndAdditionalDescription VARCHAR(70),
    cndVervallen BOOLEAN DEFAULT 0
);

-- Per user and condition the value SpOverviewActiveQualities shows as UserCondition.
CREATE TABLE IF NOT EXISTS TBLUSERCONDITIONS (
    ucrid INTEGER PRIMARY KEY,
    ucruserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    ucrconditionid INTEGER NOT NULL REFERENCES TBLCONDITIONS(cndid),
    ucrvalue INTEGER DEFAULT 1,
    UNIQUE (ucruserid, ucrconditionid)
);

-- Condition baskets: the lines of one basket share ID_Basket and MANDJE.
CREATE TABLE IF NOT EXISTS TBLBASKETS (
    ID INTEGER PRIMARY KEY,
    ID_Basket INTEGER NOT NULL,
    MANDJE VARCHAR(32),
    ID_Condition INTEGER REFERENCES TBLCONDITIONS(cndid),
    AKTIEF BOOLEAN DEFAULT 1
);

CREATE TABLE IF NOT EXISTS TBLEMBALLAGE (
    embid INTEGER PRIMARY KEY,
    embdescription VARCHAR(20),
    embshort VARCHAR(5),
    embudb INTEGER,
    embBackOffice INTEGER DEFAULT 0,
    embactive BOOLEAN DEFAULT 1
);

CREATE TABLE IF NOT EXISTS TBLUNITS (
    untid INTEGER PRIMARY KEY,
    untdescription VARCHAR(20),
    untudb INTEGER
);

CREATE TABLE IF NOT EXISTS TBLLOCATIONS (
    locid INTEGER PRIMARY KEY,
    locdescription VARCHAR(32)
);

-- Supply lots. splid stays within 1 ... 999999 (the client's own-bid marks).
CREATE TABLE IF NOT EXISTS TBLSUPPLY (
    splid INTEGER PRIMARY KEY CHECK (splid BETWEEN 1 AND 999999),
    splglobalid VARCHAR(32),
    splproducerid INTEGER REFERENCES TBLUSERS(usrid),
    splboxes INTEGER DEFAULT 0,
    splboxcontent INTEGER DEFAULT 0,
    spltotalamount INTEGER DEFAULT 0,
    splboxesoriginal INTEGER DEFAULT 0,
    splcondition VARCHAR(32),
    splcultivar VARCHAR(32),
    splunit VARCHAR(32),
    splemballage VARCHAR(32),
    splsex VARCHAR(32),
    spldivision VARCHAR(32),
    splsize VARCHAR(32),
    splquality VARCHAR(64),
    splstatus INTEGER DEFAULT 1,
    spltransactionprice FLOAT,
    spllocationid INTEGER REFERENCES TBLLOCATIONS(locid),
    splselldate DATETIME,
    spldeliverdate DATETIME,
    spldatelogistics DATETIME,
    splhall INTEGER,
    splhalllocation VARCHAR(32),
    splcatalognumber INTEGER,
    splauction BOOLEAN DEFAULT 0,
    splremark VARCHAR(80),
    splsaleprice FLOAT DEFAULT 0,
    splsendtoxbq BOOLEAN DEFAULT 1,
    splstartdate DATETIME,
    splminamount INTEGER DEFAULT 0,
    splexpect BOOLEAN DEFAULT 0,
    splBackOffice INTEGER DEFAULT 0,
    splOriginCountry VARCHAR(2),
    splcertificaatnr VARCHAR(32),
    sploogstjaar INTEGER,
    splLogistiekAantal INTEGER DEFAULT 0,
    splRest INTEGER DEFAULT 0,
    splBookedBy INTEGER DEFAULT 0,
    splChangedBy INTEGER DEFAULT 0,
    splBlind BOOLEAN DEFAULT 0,
    splIsSelect BOOLEAN,
    splIsConfirmed BOOLEAN
);
CREATE INDEX IF NOT EXISTS ixSupplySellDate ON TBLSUPPLY(splselldate);
CREATE INDEX IF NOT EXISTS ixSupplyBlock
    ON TBLSUPPLY(splsex, spldivision, splcultivar, splcondition, splsize, splselldate);

-- Lot photos: JPEG byte streams.
CREATE TABLE IF NOT EXISTS TBLSUPPLYPHOTOS (
    pftID INTEGER PRIMARY KEY,
    pftSupplyID INTEGER NOT NULL REFERENCES TBLSUPPLY(splid) ON DELETE CASCADE,
    pftImage1 BLOB,
    pftImage2 BLOB,
    pftImage3 BLOB
);
CREATE INDEX IF NOT EXISTS ixSupplyPhotosSupply ON TBLSUPPLYPHOTOS(pftSupplyID);

-- Hand-held remarks: per user and lot a text; fnGetHandHeldRemark joins them with ",".
CREATE TABLE IF NOT EXISTS TBLHANDHELDREMARKS (
    hhrid INTEGER PRIMARY KEY,
    hhruserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    hhrsupplyid INTEGER NOT NULL REFERENCES TBLSUPPLY(splid) ON DELETE CASCADE,
    hhrremark VARCHAR(100)
);
CREATE INDEX IF NOT EXISTS ixHandHeldRemarks ON TBLHANDHELDREMARKS(hhruserid, hhrsupplyid);

-- Bids. biduserid is the buyer (a commissionair's end buyer), bidcommissionair the user who
-- placed it.
CREATE TABLE IF NOT EXISTS TBLBIDS (
    bidid INTEGER PRIMARY KEY,
    bidsupplyid INTEGER NOT NULL REFERENCES TBLSUPPLY(splid),
    bidproducerid INTEGER,
    biduserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    bidamount INTEGER DEFAULT 0,
    bidprice FLOAT DEFAULT 0,
    bidifif BOOLEAN DEFAULT 0,
    bidminamount INTEGER DEFAULT 0,
    bidactive INTEGER DEFAULT 1,
    biddeliveryaddress VARCHAR(32),
    biddeliverypostcode VARCHAR(32),
    biddeliverycity VARCHAR(32),
    biddeliverytelnumber VARCHAR(32),
    bidprefered BOOLEAN DEFAULT 0,
    bidsendtoxbq BOOLEAN DEFAULT 0,
    bidreason VARCHAR(80),
    bidcommissionair INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    bidififGroup INTEGER DEFAULT 0,
    bidDateTime DATETIME,
    bidRest INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixBidsSupply ON TBLBIDS(bidsupplyid);
CREATE INDEX IF NOT EXISTS ixBidsCommissionair ON TBLBIDS(bidcommissionair);
CREATE INDEX IF NOT EXISTS ixBidsUser ON TBLBIDS(biduserid);

-- The boxes of the open bids (bidactive 1) per lot, kept by the triggers below, so that a block's
-- total costs the same however many bids the table holds (summing the bids of a block for every
-- bid written made each bid dearer than the one before).
CREATE TABLE IF NOT EXISTS TBLSUPPLYBIDBOXES (
    sbbsupplyid INTEGER PRIMARY KEY,
    sbbboxes INTEGER NOT NULL DEFAULT 0
);
CREATE TRIGGER IF NOT EXISTS trBidsInsertBoxes AFTER INSERT ON TBLBIDS WHEN NEW.bidactive = 1
BEGIN
    INSERT INTO TBLSUPPLYBIDBOXES (sbbsupplyid, sbbboxes)
        VALUES (NEW.bidsupplyid, IFNULL(NEW.bidamount, 0))
        ON CONFLICT (sbbsupplyid) DO UPDATE SET sbbboxes = sbbboxes + excluded.sbbboxes;
END;
CREATE TRIGGER IF NOT EXISTS trBidsDeleteBoxes AFTER DELETE ON TBLBIDS WHEN OLD.bidactive = 1
BEGIN
    UPDATE TBLSUPPLYBIDBOXES SET sbbboxes = sbbboxes - IFNULL(OLD.bidamount, 0)
        WHERE sbbsupplyid = OLD.bidsupplyid;
END;
CREATE TRIGGER IF NOT EXISTS trBidsUpdateBoxes
    AFTER UPDATE OF bidsupplyid, bidamount, bidactive ON TBLBIDS
    WHEN OLD.bidactive = 1 OR NEW.bidactive = 1
BEGIN
    UPDATE TBLSUPPLYBIDBOXES SET sbbboxes = sbbboxes - IFNULL(OLD.bidamount, 0)
        WHERE OLD.bidactive = 1 AND sbbsupplyid = OLD.bidsupplyid;
    INSERT INTO TBLSUPPLYBIDBOXES (sbbsupplyid, sbbboxes)
        SELECT NEW.bidsupplyid, IFNULL(NEW.bidamount, 0) WHERE NEW.bidactive = 1
        ON CONFLICT (sbbsupplyid) DO UPDATE SET sbbboxes = sbbboxes + excluded.sbbboxes;
END;

CREATE TABLE IF NOT EXISTS TBLTRANSACTIONS (
    traid INTEGER PRIMARY KEY,
    trasupplyid INTEGER NOT NULL REFERENCES TBLSUPPLY(splid),
    trabuyerid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    traamount INTEGER DEFAULT 0,
    traprice FLOAT,
    trabidid INTEGER,
    trafromhome BOOLEAN DEFAULT 0,
    trastatus INTEGER DEFAULT 1,
    traBackOffice INTEGER DEFAULT 0,
    traRestAmount INTEGER DEFAULT 0,
    tradatetime DATETIME
);
CREATE INDEX IF NOT EXISTS ixTransactionsBuyer ON TBLTRANSACTIONS(trabuyerid);
CREATE INDEX IF NOT EXISTS ixTransactionsSupply ON TBLTRANSACTIONS(trasupplyid);
CREATE INDEX IF NOT EXISTS ixTransactionsBid ON TBLTRANSACTIONS(trabidid);

-- Demands. srqsex holds the cultivar's sex udb code, the other keys ids; "-1" means none.
CREATE TABLE IF NOT EXISTS TBLSUPPLYREQUEST (
    srqid INTEGER PRIMARY KEY,
    srquserid INTEGER NOT NULL REFERENCES TBLUSERS(usrid),
    srqcondition VARCHAR(32),
    srqcultivar VARCHAR(32),
    srqunit VARCHAR(32),
    srqemballage VARCHAR(32),
    srqsex VARCHAR(32),
    srqdivision VARCHAR(32),
    srqsize VARCHAR(32),
    srqstatus INTEGER DEFAULT 1,
    srqrequestdate DATETIME,
    srqquality VARCHAR(50),
    srqLastDeliveryDate DATETIME,
    srqPrice FLOAT DEFAULT 0,
    srqLocation VARCHAR(128),
    srqFusten INTEGER DEFAULT 0,
    srqInhoud INTEGER DEFAULT 0,
    srqPriceSupplier FLOAT DEFAULT 0,
    srqLotnumber INTEGER DEFAULT 0,
    srqSupplierID INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixSupplyRequestUser ON TBLSUPPLYREQUEST(srquserid);

CREATE TABLE IF NOT EXISTS TBLNEWSLETTER (
    nwlid INTEGER PRIMARY KEY,
    nwlmessage MEMO,
    nwlactive BOOLEAN DEFAULT 0,
    nwldayofcreation DATETIME
);

-- spInsertLog; the description is wider than the 50 characters the client declares.
CREATE TABLE IF NOT EXISTS TBLLOG (
    logid INTEGER PRIMARY KEY,
    logtype INTEGER,
    logactie INTEGER,
    logpartij INTEGER,
    loguserid INTEGER,
    logusermutid INTEGER,
    logomschrijving VARCHAR(500),
    logdatetime DATETIME
);
-- What one user wrote to the log lately (the server's bound on log rows).
CREATE INDEX IF NOT EXISTS ixLogChanger ON TBLLOG(logusermutid, logdatetime);

-- Realised sale prices per variety (spAverageSalePriceBlockPeriode, spGetLastPriceCultivarSize).
CREATE TABLE IF NOT EXISTS TBLSALEPRICEHISTORY (
    sphid INTEGER PRIMARY KEY,
    sphdate DATETIME NOT NULL,
    sphsex VARCHAR(32),
    sphdivision VARCHAR(32),
    sphcultivar VARCHAR(32),
    sphcondition VARCHAR(32),
    sphsize VARCHAR(32),
    sphprice FLOAT,
    sphamount INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixSalePriceHistoryDate ON TBLSALEPRICEHISTORY(sphdate);
CREATE INDEX IF NOT EXISTS ixSalePriceHistoryVariety ON TBLSALEPRICEHISTORY(sphcultivar, sphsize);

CREATE TABLE IF NOT EXISTS TBLVERSIONINFO (
    vnfid INTEGER PRIMARY KEY,
    vnfBuyer VARCHAR(16),
    vnfSupplier VARCHAR(16),
    vnfBuyerUrl VARCHAR(150)
);

-- spUpdateUserLogin: one row per registered login.
CREATE TABLE IF NOT EXISTS TBLLOGINS (
    lgnid INTEGER PRIMARY KEY,
    lgnuserid INTEGER NOT NULL,
    lgndatetime DATETIME
);
-- A user's logins of the day (the server's bound on login records).
CREATE INDEX IF NOT EXISTS ixLoginsUser ON TBLLOGINS(lgnuserid, lgndatetime);

-- The lots as the catalogue shows them. No HandHeldRemark column: the lot query adds it.
CREATE VIEW IF NOT EXISTS vwSUPPLY AS
SELECT )SQL";
    // The raw string before this ends at SELECT and lotColumns ends with a comma, so the next
    // fragment continues the column list.
    sql += lotColumns;
    // vwSUPPLY carries no photo bytes. splPhoto is NULL, and FotoGrootte is 1 when the lot has any
    // TBLSUPPLYPHOTOS row and 0 otherwise. Kweker and Kweker2 both hold the grower's name.
    sql += R"SQL(       NULL AS splPhoto,
       EXISTS (SELECT 1 FROM TBLSUPPLYPHOTOS p WHERE p.pftSupplyID = s.splid) AS FotoGrootte,
       g.usrname AS Kweker, g.usrname AS Kweker2, g.usrthrustworthid AS Betrouwbaarheid,
       )SQL";
    // The descriptions sit between the grower columns and splRest; the comma that ends
    // lotDescriptions lets splRest follow directly.
    sql += lotDescriptions;
    // TotalBids counts every bid on the lot, whatever its bidactive.
    sql +=
        R"SQL(       s.splRest AS splRest, s.splBookedBy AS splBookedBy, s.splChangedBy AS splChangedBy,
       (SELECT COUNT(*) FROM TBLBIDS b WHERE b.bidsupplyid = s.splid) AS TotalBids,
       s.splBlind AS splBlind, s.splIsSelect AS splIsSelect, s.splIsConfirmed AS splIsConfirmed
FROM TBLSUPPLY s
)SQL";
    sql += lotJoins;
    // The leading semicolon closes vwSUPPLY. VWALLBIDS has one row per bid whose lot exists (an
    // inner join on TBLSUPPLY), while the bid's user is a LEFT JOIN, so a missing user gives a
    // NULL usrname.
    sql += R"SQL(;

-- Bids with the columns of their lot. A block is the lots of one sell date with the same sex,
-- division, cultivar, condition and size.
CREATE VIEW IF NOT EXISTS VWALLBIDS AS
SELECT b.bidid AS bidid, b.bidsupplyid AS bidsupplyid, b.bidproducerid AS bidproducerid,
       b.biduserid AS biduserid, b.bidamount AS bidamount, b.bidprice AS bidprice,
       b.bidifif AS bidifif, b.bidminamount AS bidminamount, b.bidactive AS bidactive,
       b.biddeliveryaddress AS biddeliveryaddress, b.biddeliverypostcode AS biddeliverypostcode,
       b.biddeliverycity AS biddeliverycity, b.biddeliverytelnumber AS biddeliverytelnumber,
       b.bidprefered AS bidprefered, b.bidsendtoxbq AS bidsendtoxbq, b.bidreason AS bidreason,
       b.bidcommissionair AS bidcommissionair,
       )SQL";
    // The lot columns follow the bid columns, so a bid row carries its lot's fields under the same
    // names as vwSUPPLY.
    sql += lotColumns;
    // Unlike vwSUPPLY, this view has no Kweker2, photo or TotalBids column.
    sql += R"SQL(       g.usrname AS Kweker, g.usrthrustworthid AS Betrouwbaarheid,
       )SQL";
    sql += lotDescriptions;
    // TotalBoxesBlok sums splboxes, and TotalBoxesBids sums the open bid boxes, over all lots that
    // share this lot's sex, division, cultivar, condition, size and sell date. Reading
    // TBLSUPPLYBIDBOXES keeps the second sum to one row per lot instead of one per bid. A block
    // with no open bids gives 0.
    sql += R"SQL(       u.usrname AS usrname,
       (SELECT SUM(k.splboxes) FROM TBLSUPPLY k
         WHERE k.splsex = s.splsex AND k.spldivision = s.spldivision
           AND k.splcultivar = s.splcultivar AND k.splcondition = s.splcondition
           AND k.splsize = s.splsize AND k.splselldate = s.splselldate) AS TotalBoxesBlok,
       (SELECT IFNULL(SUM(kb.sbbboxes), 0) FROM TBLSUPPLY k JOIN TBLSUPPLYBIDBOXES kb
             ON kb.sbbsupplyid = k.splid
         WHERE k.splsex = s.splsex AND k.spldivision = s.spldivision
           AND k.splcultivar = s.splcultivar AND k.splcondition = s.splcondition
           AND k.splsize = s.splsize AND k.splselldate = s.splselldate) AS TotalBoxesBids,
       b.bidififGroup AS bidififGroup, s.splBlind AS splBlind, b.bidDateTime AS bidDateTime,
       b.bidRest AS bidRest, s.splIsSelect AS IsSelect
FROM TBLBIDS b
JOIN TBLSUPPLY s ON s.splid = b.bidsupplyid
LEFT JOIN TBLUSERS u ON u.usrid = b.biduserid
)SQL";
    sql += lotJoins;
    // For 6 boxes of 1000 at 120, TOTAALBEDRAG is 6 * 1000 * 120 / 1000 = 720.00; with
    // traRestAmount 300 it is (5 * 1000 + 300) * 120 / 1000 = 636.00. A NULL price counts as 0.
    // bidcommissionair falls back to the buyer when no bid matches trabidid. vwSupplyRequest joins
    // sex on sexudb and the other keys on ids, matching how demands store them.
    sql += R"SQL(;

-- Transactions with their lot. Units bought: whole boxes, the last one holding traRestAmount
-- units when that is above 0; TOTAALBEDRAG is units times the price per 1000.
CREATE VIEW IF NOT EXISTS vwTransactions AS
SELECT t.traid AS traid, t.trasupplyid AS trasupplyid, s.splproducerid AS splproducerid,
       t.trabuyerid AS trabuyerid, s.splcultivar AS splcultivar, s.splsex AS splsex,
       s.spldivision AS spldivision, s.splsize AS splsize, t.traamount AS traamount,
       t.traprice AS traprice, s.splauction AS splAuction, s.splemballage AS splemballage,
       s.splboxcontent AS splboxcontent, emb.embid AS embid, emb.embudb AS embudb,
       s.splcatalognumber AS splcatalognumber, s.splcondition AS splcondition,
       s.splselldate AS splselldate, sex.sexdescription AS sexdescription,
       dvs.dvsdescription AS dvsdescription, clt.cltdescription AS cltdescription,
       sze.szedescription AS szedescription, t.trabidid AS trabidid,
       t.trafromhome AS trafromhome, t.trastatus AS trastatus, t.traBackOffice AS traBackOffice,
       cnd.cnddescription AS cnddescription, s.splquality AS splquality,
       loc.locdescription AS locdescription, t.traRestAmount AS traRestAmount,
       ROUND((CASE WHEN t.traRestAmount > 0
                   THEN (t.traamount - 1) * s.splboxcontent + t.traRestAmount
                   ELSE t.traamount * s.splboxcontent END)
             * IFNULL(t.traprice, 0) / 1000.0, 2) AS TOTAALBEDRAG,
       g.usrname AS Kweker, s.splBlind AS splblind,
       IFNULL(b.bidcommissionair, t.trabuyerid) AS bidcommissionair,
       s.splsaleprice AS Verkoopprijs, s.splIsSelect AS IsSelect
FROM TBLTRANSACTIONS t
JOIN TBLSUPPLY s ON s.splid = t.trasupplyid
LEFT JOIN TBLBIDS b ON b.bidid = t.trabidid
LEFT JOIN TBLUSERS g ON g.usrid = s.splproducerid
LEFT JOIN TBLCONDITIONS cnd ON cnd.cndid = s.splcondition
LEFT JOIN TBLCULTIVARS clt ON clt.cltid = s.splcultivar
LEFT JOIN TBLSEX sex ON sex.sexid = s.splsex
LEFT JOIN TBLLOCATIONS loc ON loc.locid = s.spllocationid
LEFT JOIN TBLDIVISION dvs ON dvs.dvsid = s.spldivision
LEFT JOIN TBLSIZE sze ON sze.szeid = s.splsize
LEFT JOIN TBLEMBALLAGE emb ON emb.embid = s.splemballage;

-- Demands with the descriptions of their ids.
CREATE VIEW IF NOT EXISTS vwSupplyRequest AS
SELECT r.srqid AS srqid, r.srquserid AS srquserid, r.srqcondition AS srqcondition,
       r.srqcultivar AS srqcultivar, r.srqunit AS srqunit, r.srqemballage AS srqemballage,
       r.srqsex AS srqsex, r.srqdivision AS srqdivision, r.srqsize AS srqsize,
       r.srqstatus AS srqstatus, r.srqrequestdate AS srqrequestdate,
       r.srqquality AS srqquality, r.srqLastDeliveryDate AS srqLastDeliveryDate,
       r.srqPrice AS srqPrice, r.srqLocation AS srqLocation, r.srqFusten AS srqFusten,
       r.srqInhoud AS srqInhoud, r.srqPriceSupplier AS srqPriceSupplier,
       r.srqLotnumber AS srqLotnumber, clt.cltdescription AS cltdescription,
       sex.sexdescription AS sexdescription, sze.szedescription AS szedescription,
       cnd.cnddescription AS cndDescription, r.srqSupplierID AS srqSupplierID
FROM TBLSUPPLYREQUEST r
LEFT JOIN TBLCULTIVARS clt ON clt.cltid = r.srqcultivar
LEFT JOIN TBLSEX sex ON sex.sexudb = r.srqsex
LEFT JOIN TBLSIZE sze ON sze.szeid = r.srqsize
LEFT JOIN TBLCONDITIONS cnd ON cnd.cndid = r.srqcondition;
)SQL";
    return sql;
}

// A TBLUSERS made before this schema (the login's own columns only) gets the missing columns.
void addMissingUserColumns(sqlite3 *db)
{
    QSet<QString> present;
    Server::Statement columns(db, QStringLiteral("PRAGMA table_info(TBLUSERS)"));
    while (columns.step())
        present.insert(columns.columnText(1).toLower());

    // Takes the text between the first '(' and the last ')' of the CREATE TABLE, so the
    // parentheses of VARCHAR(n) stay inside; each line of that text is one column definition.
    const QString ddl = QString::fromLatin1(usersTableSql);
    const QString body =
        ddl.mid(ddl.indexOf(u'(') + 1, ddl.lastIndexOf(u')') - ddl.indexOf(u'(') - 1);
    // Each line is trimmed and loses its trailing comma, so that "usrEdi INTEGER DEFAULT 0," gives
    // the name usrEdi. Blank lines left by the string's line breaks are skipped.
    for (QString line : body.split(u'\n')) {
        line = line.trimmed();
        if (line.endsWith(u','))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString name = line.section(u' ', 0, 0);
        // A column that already exists is left alone, whatever type it was declared with.
        if (present.contains(name.toLower()))
            continue;
        // ALTER TABLE takes no key or uniqueness constraint; such columns exist in every
        // TBLUSERS that a login can use.
        if (line.contains(QLatin1String("PRIMARY KEY")) || line.contains(QLatin1String("UNIQUE")))
            continue;
        // The whole definition is added as written, type and DEFAULT included, so existing rows
        // read the default. On a table that usersTableSql has just created, every column is
        // present and nothing is altered.
        execSql(
            db,
            QStringLiteral("ALTER TABLE TBLUSERS ADD COLUMN %1").arg(line).toUtf8().constData());
    }
}

} // namespace

// Runs one or more semicolon-separated statements and throws Server::DatabaseError with the text
// that describeSqliteError builds for the return code. Statements before the failing one have
// already run.
void execSql(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Server::DatabaseError(Server::describeSqliteError(db, rc));
}

namespace {

bool tableExists(sqlite3 *db, const char *name)
{
    // sqlite_master also lists views and indexes, so type = 'table' keeps a view of the same name
    // from counting; the result is true when a row comes back.
    Server::Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                            "name = ?1"));
    st.bindText(1, QString::fromLatin1(name));
    return st.step();
}

} // namespace

// A database counts as having a schema once TBLSUPPLY exists; createSchema() uses this to tell an
// older database from a fresh one.
bool hasSchema(sqlite3 *db)
{
    return tableExists(db, "TBLSUPPLY");
}

void createSchema(sqlite3 *db)
{
    execSql(db, "PRAGMA foreign_keys = ON");
    // Everything below commits together; an exception from execSql leaves commit() unreached.
    Server::Transaction transaction(db);
    // TBLUSERS is created and completed first, so its columns exist before the views that join it
    // are created.
    execSql(db, usersTableSql);
    addMissingUserColumns(db);
    // A database from before the per-lot bid boxes: its bids view sums the bids themselves.
    const bool withoutBidBoxes = hasSchema(db) && !tableExists(db, "TBLSUPPLYBIDBOXES");
    if (withoutBidBoxes)
        execSql(db, "DROP VIEW IF EXISTS VWALLBIDS");
    // On an older database the IF NOT EXISTS clauses skip what is there and add only the new
    // tables, indexes, triggers and views.
    execSql(db, schemaScript().c_str());
    // The triggers only track changes made from now on, so the existing open bids are summed per
    // lot once to start TBLSUPPLYBIDBOXES at the right totals.
    if (withoutBidBoxes)
        execSql(db, "INSERT INTO TBLSUPPLYBIDBOXES (sbbsupplyid, sbbboxes) "
                    "SELECT bidsupplyid, SUM(IFNULL(bidamount, 0)) FROM TBLBIDS "
                    "WHERE bidactive = 1 GROUP BY bidsupplyid");
    transaction.commit();
}

} // namespace ServerDb
