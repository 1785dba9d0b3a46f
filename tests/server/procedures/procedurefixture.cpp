/*
 * Builds the shared fixture for the procedure tests. SetUp creates the schema in a fresh in-memory
 * database and seeds a small auction. run looks a stored procedure up by name and executes it as a
 * given user against that data, and count reads one integer from an ad hoc query so a test can
 * check what a procedure wrote. The free params helper turns a brace list into the Net::ParamList
 * that run passes on, and gtest calls SetUp before each test body uses run or count.
 */
#include "procedurefixture.h"

#include "db/schema.h"
#include "platform/net/values.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"

#include <stdexcept>

void ProcedureTest::SetUp()
{
    // ':memory:' gives this fixture its own empty database, and gtest builds a new fixture for
    // every test, so no test sees rows another test wrote.
    m_db.open(":memory:");
    // The schema must exist before the seed inserts below, which name its tables and columns.
    ServerDb::createSchema(m_db.handle());
    // The expectations in the tests are traced from these rows. Lots 100 to 102 sell on CatalogDay
    // (45000) and lot 103 on 44990, so day filters can be checked. Sub number 2 links end buyer 4
    // but is inactive, bid 5 has status 90 instead of the open 1, and user 5 has
    // usrshowaveragebidprice 0. Changing a value here shifts the figures the procedure tests
    // assert.
    m_db.exec(R"SQL(
INSERT INTO TBLUSERS (usrid, usrloginname, usrname, usrdaylimit, usrdaytotal, usrLevel,
                      usrshowaveragebidprice, usrdeliveryaddress) VALUES
  (1, 'koper', 'KOPER EEN', 1500, 0, 1, 1, 'Dorpsstraat 1'),
  (2, 'comm', 'COMMISSIONAIR', 0, 0, 2, 1, NULL),
  (3, 'eind3', 'EINDKOPER DRIE', 2000, 100, 1, 1, 'Laan 3'),
  (4, 'eind4', 'EINDKOPER VIER', 2000, 0, 1, 1, NULL),
  (5, 'ander', 'ANDERE KOPER', 1000, 0, 1, 0, NULL),
  (9, 'kweker', 'KWEKER', 0, 0, 0, 1, NULL);
INSERT INTO TBLSUBNUMBERS (snrid, snruserid, snrsubid, snrenduserid, snractive) VALUES
  (1, 2, 301, 3, 1), (2, 2, 401, 4, 0);
INSERT INTO TBLSEX (sexid, sexdescription, sexudb) VALUES (1, 'TULP', 1), (2, 'LELIE', 2);
INSERT INTO TBLDIVISION (dvsid, dvsdescription, dvsudb) VALUES (1, 'ENKEL', 1);
INSERT INTO TBLCULTIVARS (cltid, cltdescription, cltudb, cltsexudb, cltdivisionudb) VALUES
  (10, 'Apeldoorn', 10, 1, 1), (11, 'Stargazer', 11, 2, 1), (12, 'Zwarte Tulp', 12, 1, 1);
INSERT INTO TBLSIZE (szeid, szedescription, szeudb) VALUES (12, '12/+', 12), (14, '14/+', 14);
INSERT INTO TBLCULTIVARSIZES (cszcultivarid, cszsizeid) VALUES (10, 12), (10, 14), (11, 14);
INSERT INTO TBLCONDITIONS (cndid, cnddescription, cndudb, cndAdditionalDescription,
                           cndActive, cndQualityActive, cndConditionActive) VALUES
  (1, 'Roodachtig', 1, 'KLASSE 1', 1, 1, 1), (2, 'Rood', 2, NULL, 1, 1, 1),
  (3, 'Vervallen', 3, NULL, 0, 1, 1);
INSERT INTO TBLUSERCONDITIONS (ucruserid, ucrconditionid, ucrvalue) VALUES (1, 2, 7);
INSERT INTO TBLBASKETS (ID, ID_Basket, MANDJE, ID_Condition, AKTIEF) VALUES
  (1, 2, 'MANDJE B', 1, 1), (2, 1, 'MANDJE A', 2, 1), (3, 2, 'MANDJE B', 2, 0);
INSERT INTO TBLEMBALLAGE (embid, embdescription) VALUES (1, 'KIST');
INSERT INTO TBLSUPPLY (splid, splproducerid, splboxes, splboxesoriginal, splboxcontent,
                       spltotalamount, splsex, spldivision, splcultivar, splcondition, splsize,
                       splemballage, splselldate, splcertificaatnr, splremark) VALUES
  (100, 9, 10, 12, 1000, 10000, '1', '1', '10', '1', '12', '1', 45000, 'NAK-1',
   'een opmerking die veel langer is dan de vijftig tekens die de lijst van biedingen toont'),
  (101, 9, 30, 30, 1000, 30000, '1', '1', '10', '1', '12', '1', 45000, 'NAK-2', NULL),
  (102, 9, 5, 5, 500, 2500, '2', '1', '11', '1', '14', '1', 45000, NULL, NULL),
  (103, 9, 8, 8, 1000, 8000, '1', '1', '10', '1', '12', '1', 44990, NULL, NULL);
INSERT INTO TBLBIDS (bidid, bidsupplyid, biduserid, bidcommissionair, bidamount, bidprice,
                     bidactive, bidsendtoxbq) VALUES
  (1, 100, 1, 1, 5, 100.0, 1, 0),
  (2, 101, 1, 1, 5, 120.0, 1, 1),
  (3, 100, 3, 2, 3, 110.0, 1, 1),
  (4, 100, 3, 2, 2, 110.0, 1, 0),
  (5, 101, 5, 5, 10, 90.0, 90, 0),
  (6, 102, 5, 5, 1, 50.0, 1, 0);
INSERT INTO TBLTRANSACTIONS (traid, trasupplyid, trabuyerid, traamount, traprice, trabidid,
                             traRestAmount) VALUES
  (1, 103, 3, 2, 150.0, NULL, 0),
  (2, 100, 3, 3, 110.0, 3, 400),
  (3, 101, 5, 4, 90.0, NULL, 0),
  (4, 102, 4, 1, 50.0, NULL, 0);
INSERT INTO TBLSUPPLYREQUEST (srqid, srquserid) VALUES (1, 1), (2, 3), (3, 5);
INSERT INTO TBLSALEPRICEHISTORY (sphdate, sphsex, sphdivision, sphcultivar, sphcondition,
                                 sphsize, sphprice, sphamount) VALUES
  (44990.5, '1', '1', '10', '1', '12', 100, 10), (44990.7, '1', '1', '10', '1', '12', 130, 20),
  (44980, '1', '1', '10', '1', '12', 80, 1), (44980, '1', '1', '10', '2', '12', 60, 1),
  (45001, '2', '1', '11', '1', '14', 200, 1);
INSERT INTO TBLSUPPLYPHOTOS (pftSupplyID, pftImage1, pftImage2) VALUES (100, X'FFD8FF', NULL);
INSERT INTO TBLVERSIONINFO (vnfBuyer, vnfSupplier, vnfBuyerUrl) VALUES
  ('9.0.0.1', '1.0', 'http://old'), ('9.0.0.3', '1.1', 'https://zelmar.example/BrintalSetup.exe');
)SQL");
}

// Returns the procedure's answer map, which the header's rows and output helpers read under "rows"
// and "outputs".
QCborMap ProcedureTest::run(qint64 user, const QString &procedure, const Net::ParamList &params)
{
    const Procedures::Procedure body = Procedures::findProcedure(procedure);
    // An unknown name throws std::invalid_argument, not Server::ServerError, so a misspelt
    // procedure makes an EXPECT_THROW(..., Server::ServerError) fail instead of passing as a
    // refusal.
    if (!body)
        throw std::invalid_argument("no procedure " + procedure.toStdString());
    Procedures::Call call(m_db, user, params, CatalogDay);
    // The phase is given CatalogDay and CatalogDay + 1 (45000 and 45001), the same values the
    // Apply fixture's sessionOf builds from its own catalogue day.
    call.setPhase({1, true, CatalogDay, CatalogDay + 1});
    // The body writes its rows and outputs into call; if it throws, run leaves before answer is
    // read.
    body(call);
    return call.answer();
}

// Prepares sql, steps once and returns the first column of the first row as an integer, so it
// suits COUNT(*) and other single-value queries such as LENGTH(...) or a computed column.
qint64 ProcedureTest::count(const QString &sql)
{
    Server::Statement st = m_db.prepare(sql);
    st.step();
    return st.columnInteger(0);
}

// Every parameter is declared as an input of type String whatever its value; only the stored
// QVariant differs between parameters.
Net::ParamList params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    Net::ParamList list;
    for (const auto &[name, value] : values) {
        Net::Param &p = list.add(name, Net::DataType::String, Net::ParamDirection::In);
        // Plain int literals such as {"@UserID", 3} are widened to qint64, while doubles, strings,
        // date-times and null QVariants pass through unchanged.
        p.setValue(value.typeId() == QMetaType::Int ? QVariant::fromValue(value.toLongLong())
                                                    : value);
    }
    return list;
}
