/*
 * Builds the lots of the two open catalogues. The first 60% of the lots are sold on catalogDate
 * and the rest on nextCatalogDate, with catalogue numbers counted per date. Lots come in blocks
 * that share one variety from newLot and one base price. Each lot then draws its own channel,
 * grower, status, amounts and packaging. Every lot is a TBLSUPPLY row, and some also get photo
 * rows. Today's open lots with stock are kept in m_openLots, and m_nextLotId is left one past the
 * last id for the past sales.
 */
#include "db/demo/builder.h"

#include "db/demo/reference.h"
#include "db/demophoto.h"

#include <algorithm>
#include <iterator>

namespace ServerDb::Demo {

Lot DemoBuilder::newLot(QDate sellDate)
{
    // Lot{} leaves id, boxes, prices and flags at zero for the caller to set.
    Lot lot{};
    lot.sellDate = sellDate;
    lot.cultivar = 1 + pick(int(std::size(cultivars)));
    const Cultivar &c = cultivars[lot.cultivar - 1];
    lot.crop = c.crop;
    lot.division = c.division;
    // Sizes run from first+1 to first+4, which matches the TBLCULTIVARSIZES rows made by the same
    // expression. Example: a hyacinth (crop 3) has first 6, so its sizes are 7 to 10.
    const int first = c.crop == 4 || c.crop == 8 ? 1 : c.crop == 3 ? 6 : c.crop == 7 ? 8 : 4;
    lot.size = first + 1 + pick(4);
    lot.condition = 1 + pick(7);
    // Producer ids run from 100 to 119, one for each grower name.
    lot.producer = firstGrower + pick(int(std::size(growerNames)));
    // Lilies hold 250 per box and hyacinths 500. Other crops hold 1000, 1500, 2000 or 2500.
    lot.content = c.crop == 7 ? 250 : c.crop == 3 ? 500 : 1000 + 500 * pick(4);
    return lot;
}

void DemoBuilder::catalogues()
{
    static const QStringList columns =
        cols("splid splglobalid splproducerid splboxes splboxcontent spltotalamount "
             "splboxesoriginal splcondition splcultivar splunit splemballage splsex spldivision "
             "splsize splquality splstatus spltransactionprice spllocationid splselldate "
             "spldeliverdate spldatelogistics splhall splhalllocation splcatalognumber splauction "
             "splremark splsaleprice splsendtoxbq splstartdate splminamount splexpect "
             "splBackOffice splOriginCountry splcertificaatnr sploogstjaar splLogistiekAantal "
             "splRest splBookedBy splChangedBy splBlind splIsSelect splIsConfirmed");
    Inserter supply(m_db, "TBLSUPPLY", columns);
    Inserter photo(m_db, "TBLSUPPLYPHOTOS", cols("pftSupplyID pftImage1 pftImage2 pftImage3"));

    QList<QByteArray> photos;
    // Photos are ordered by variant, then crop, giving 24 in all. The photo of crop c in variant v
    // is at index (c - 1) + 8 * v.
    for (int v = 0; v < 3; ++v) {
        for (const Crop &c : crops)
            photos.append(lotPhoto(c.colour, v));
    }
    static const char *const remarks[] = {"",
                                          "",
                                          "",
                                          "MOOIE PARTIJ",
                                          "GOED GESORTEERD",
                                          "LICHT BESCHADIGD",
                                          "NIEUWE OOGST",
                                          "SNEL LEVEREN"};

    const int total = std::clamp(m_options.lots, 0, 900000);
    // With 1000 lots, 600 are for catalogDate and 400 for nextCatalogDate.
    const int today = total * 6 / 10;
    qint64 id = 0;
    int catalogNumber = 0;
    QDate current;
    for (int n = 0; n < total;) {
        // The date is fixed when a block starts, so a block that begins before the split stays on
        // catalogDate as a whole.
        const QDate sellDate = n < today ? m_options.catalogDate : m_options.nextCatalogDate;
        if (sellDate != current) {
            current = sellDate;
            catalogNumber = 0;
        }
        // A block: lots of one variety; the channel and grower can differ per lot.
        const Lot block = newLot(sellDate);
        // Two to six lots, cut short so that the last block ends exactly at total.
        const int blockSize = std::min(2 + pick(5), total - n);
        const double basePrice = 40.0 + pick(400);
        for (int b = 0; b < blockSize; ++b, ++n) {
            Lot lot = block;
            lot.id = ++id;
            if (b > 0 && chance(30))
                lot.producer = firstGrower + pick(int(std::size(growerNames)));
            const int channel = pick(10);
            // 0-3 auction, 4 auction with price, 5 Select, 6-7 direct with price, 8-9 bid
            // requested.
            lot.auction = channel <= 4;
            lot.select = channel == 5;
            // Channels 4 to 7 get the block's base price plus 0 to 39 whole euros. Auction and
            // bid-requested lots get 0.
            lot.salePrice = channel == 4 || channel == 6 || channel == 7 || channel == 5
                                ? double(qRound((basePrice + pick(40)) * 100)) / 100.0
                                : 0.0;
            lot.boxes = 2 + pick(40);
            // Every fifth lot takes the next of the statuses 0 to 8 in turn, the others are
            // open.
            const int status = lot.id % 5 == 0 ? int(lot.id / 5 % 9) : 1;
            const bool emptyLot = chance(2);
            const int rest = chance(10) ? 1 + pick(lot.content - 1) : 0;
            // With a rest, the last box holds only rest pieces. Example: 20 boxes of 1000 with
            // rest 300 give 19 * 1000 + 300 = 19300.
            const int totalAmount = emptyLot   ? 0
                                    : rest > 0 ? (lot.boxes - 1) * lot.content + rest
                                               : lot.boxes * lot.content;
            // Nine in ten lots get a packaging id from 1 to 5. The rest get the bulk id 9995 or
            // the loose id 9999, in equal measure.
            const int packaging = chance(90) ? 1 + pick(5) : (chance(50) ? 9995 : 9999);
            QString quality = QStringLiteral(";%1;").arg(lot.condition);
            if (chance(40))
                quality += QStringLiteral("%1;").arg(1 + pick(int(std::size(conditions))));
            // Only the first half of the growers sell blind: the catalogue's grower filter
            // leaves out every grower with a blind lot, so the other half is listed.
            const bool blind = chance(15) && lot.producer < firstGrower + blindGrowers;
            // Some auction lots are confirmed already (the lot query leaves them out).
            if (lot.id % 13 == 4) {
                // This runs after the sale price was drawn from the channel, so such a lot keeps
                // that price.
                lot.auction = true;
                lot.select = false;
            }
            // Lots with id % 13 == 4 are confirmed with 1. The others get 0 or NULL in equal
            // measure.
            const QVariant confirmed = lot.id % 13 == 4 ? QVariant(1)
                                       : chance(50)     ? QVariant(0)
                                                        : QVariant();
            const int hall = 1 + pick(4);
            supply.row(
                {lot.id,
                 QStringLiteral("ZM%1").arg(lot.id, 10, 10, QLatin1Char('0')),
                 lot.producer,
                 lot.boxes,
                 lot.content,
                 totalAmount,
                 lot.boxes + pick(5),
                 QString::number(lot.condition),
                 QString::number(lot.cultivar),
                 QStringLiteral("1"),
                 QString::number(packaging),
                 QString::number(lot.crop),
                 QString::number(lot.division),
                 QString::number(lot.size),
                 quality,
                 status,
                 QVariant(),
                 1 + pick(int(std::size(locations))),
                 day(sellDate),
                 day(sellDate.addDays(2 + pick(6))),
                 day(sellDate.addDays(1)),
                 hall,
                 QStringLiteral("H%1-%2%3").arg(hall).arg(QChar(u'A' + pick(8))).arg(1 + pick(40)),
                 ++catalogNumber,
                 lot.auction ? 1 : 0,
                 QString::fromLatin1(remarks[pick(int(std::size(remarks)))]),
                 lot.salePrice,
                 chance(95) ? 1 : 0,
                 day(sellDate),
                 1 + pick(std::max(1, lot.boxes / 4)),
                 chance(10) ? 1 : 0,
                 lot.id,
                 chance(85) ? QStringLiteral("NL") : QStringLiteral("FR"),
                 QStringLiteral("NAK-%1").arg(100000 + lot.id),
                 sellDate.year(),
                 pick(3),
                 rest,
                 0,
                 0,
                 blind ? 1 : 0,
                 lot.select   ? QVariant(1)
                 : chance(50) ? QVariant(0)
                              : QVariant(),
                 confirmed});
            // Every third id gets a photo row, while fewer than maxPhotoRows have been written and
            // lotPhoto gave data.
            if (id % 3 == 1 && m_photoRows < maxPhotoRows && !photos.first().isEmpty()) {
                // The second and third images at base+8 and base+16 (mod 24) are the same crop in
                // the other two variants.
                const int base = (lot.crop - 1) + int(std::size(crops)) * pick(3);
                photo.row(
                    {lot.id, photos.at(base),
                     chance(60) ? QVariant(photos.at((base + 8) % photos.size())) : QVariant(),
                     chance(30) ? QVariant(photos.at((base + 16) % photos.size())) : QVariant()});
                ++m_photoRows;
            }
            // The lot is stored after its flags were changed, so bids see the same auction and
            // select values as its row.
            if (sellDate == m_options.catalogDate && totalAmount > 0 && status == 1)
                m_openLots.append(lot);
        }
    }
    // The past sales continue numbering from here.
    m_nextLotId = id + 1;
}

} // namespace ServerDb::Demo
