// Encodes and decodes a dataset answer of 50,000 lot rows (the catalogue's 56 declared fields)
// and reports, in one run, the codec alone, zlib alone on the same bytes, and bytes per row.
// The decoder is the one ClientDataSet uses (Db::RowDecoder on Net::readDataset), into the
// dataset's compact rows; a whole ClientDataSet::open on the same answer is shown beside it.
// Goals: encoding (CBOR + deflate) within 2x of deflate alone; decoding into rows
// (inflate + CBOR) within 3x of inflate alone.

#include "platform/db/clientdataset.h"
#include "platform/db/rowdecoder.h"
#include "platform/db/serverlink.h"
#include "platform/net/frame.h"
#include "platform/net/messagewriter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

using namespace Net;

namespace {

constexpr int Rows = 50000;
constexpr int Runs = 5;

const FieldDefs &lotFields()
{
    using T = DataType;
    static const FieldDefs fields = [] {
        const std::pair<const char *, T> defs[] = {
            {"splglobalid", T::String},
            {"splid", T::Integer},
            {"splproducerid", T::Integer},
            {"splboxes", T::Integer},
            {"splboxcontent", T::Integer},
            {"spltotalamount", T::Integer},
            {"splboxesoriginal", T::Integer},
            {"splcondition", T::String},
            {"splcultivar", T::String},
            {"splunit", T::String},
            {"splemballage", T::String},
            {"splsex", T::String},
            {"spldivision", T::String},
            {"splsize", T::String},
            {"splquality", T::String},
            {"splstatus", T::Integer},
            {"spltransactionprice", T::Float},
            {"spllocationid", T::Integer},
            {"splselldate", T::DateTime},
            {"spldeliverdate", T::DateTime},
            {"spldatelogistics", T::DateTime},
            {"splhall", T::Integer},
            {"splhalllocation", T::String},
            {"splcatalognumber", T::Integer},
            {"splauction", T::Boolean},
            {"splremark", T::String},
            {"splsaleprice", T::Float},
            {"splsendtoxbq", T::Boolean},
            {"splstartdate", T::DateTime},
            {"splminamount", T::Integer},
            {"splexpect", T::Boolean},
            {"splBackOffice", T::Integer},
            {"splOriginCountry", T::String},
            {"splcertificaatnr", T::String},
            {"sploogstjaar", T::Integer},
            {"splLogistiekAantal", T::Integer},
            {"splPhoto", T::Blob},
            {"FotoGrootte", T::Integer},
            {"Kweker", T::String},
            {"Kweker2", T::String},
            {"Betrouwbaarheid", T::Integer},
            {"conditionname", T::String},
            {"cultivarname", T::String},
            {"sexname", T::String},
            {"locationname", T::String},
            {"divisionname", T::String},
            {"sizename", T::String},
            {"unitname", T::String},
            {"emballagename", T::String},
            {"splRest", T::Integer},
            {"splBookedBy", T::Integer},
            {"splChangedBy", T::Integer},
            {"TotalBids", T::Integer},
            {"splBlind", T::Boolean},
            {"splIsSelect", T::Boolean},
            {"HandHeldRemark", T::String},
        };
        FieldDefs f;
        for (const auto &[name, type] : defs)
            f.append({QString::fromLatin1(name), type, type == T::String ? 64 : 0,
                      QByteArrayView(name) == "splid"});
        return f;
    }();
    return fields;
}

// One value of a source row, as the server holds it before encoding (SQLite's column values).
struct Cell
{
    enum Kind { Null, Integer, Float, Boolean, Text, DateTime } kind = Null;
    qint64 integer = 0;
    double number = 0;
    QByteArray text;
};

// What lot rows look like: short codes, names from small vocabularies, a few nulls.
std::vector<Cell> makeLots()
{
    static const char *const cultivars[] = {"APELDOORN",   "PINK IMPRESSION", "QUEEN OF NIGHT",
                                            "TETE-A-TETE", "CARLTON",         "JETFIRE",
                                            "ANGELIQUE",   "PURISSIMA"};
    static const char *const growers[] = {"J. DE VRIES BV", "BAKKER BLOEMBOLLEN", "VAN DER BERG",
                                          "KOK & ZN"};
    QRandomGenerator rng(1899);
    const FieldDefs &fields = lotFields();
    std::vector<Cell> cells;
    cells.reserve(size_t(Rows) * size_t(fields.size()));
    for (int row = 1; row <= Rows; ++row) {
        for (const FieldDef &f : fields) {
            const quint32 r = rng.generate();
            Cell c;
            switch (f.type) {
            case DataType::Integer:
                if (f.name == QLatin1String("splid"))
                    c = {Cell::Integer, row, 0, {}};
                else if (r % 17 != 0)
                    c = {Cell::Integer, r % 5000, 0, {}};
                break;
            case DataType::Float:
                c = {Cell::Float, 0, (r % 100000) / 100.0, {}};
                break;
            case DataType::Boolean:
                c = {Cell::Boolean, r & 1, 0, {}};
                break;
            case DataType::DateTime:
                c = {Cell::DateTime, 0, 46000.0 + (r % 30) + (r % 86400) / 86400.0, {}};
                break;
            case DataType::Blob:
                break; // photos come by their own request
            default:
                c.kind = Cell::Text;
                if (f.name.endsWith(QLatin1String("name")) || f.name == QLatin1String("splremark"))
                    c.text = cultivars[r % 8];
                else if (f.name.startsWith(QLatin1String("Kweker")))
                    c.text = growers[r % 4];
                else if (f.name == QLatin1String("HandHeldRemark"))
                    c.text = r % 3 ? QByteArray() : QByteArray("PARTIJ GESPOELD, KLEINE MAAT");
                else if (f.name == QLatin1String("splquality"))
                    c.text = ";" + QByteArray::number(r % 20) + ";" +
                             QByteArray::number(r % 7 + 20) + ";";
                else
                    c.text = QByteArray::number(r % 1000);
            }
            cells.push_back(std::move(c));
        }
    }
    return cells;
}

QByteArray encodeLots(const std::vector<Cell> &cells)
{
    const FieldDefs &fields = lotFields();
    MessageWriter w(u"answer", 1);
    w.addFields(fields);
    w.beginRows();
    const qsizetype columns = fields.size();
    for (size_t i = 0; i < cells.size(); i += size_t(columns)) {
        w.beginRow(columns);
        for (qsizetype col = 0; col < columns; ++col) {
            const Cell &c = cells[i + size_t(col)];
            switch (c.kind) {
            case Cell::Null:
                w.writeNull();
                break;
            case Cell::Integer:
                w.writeInteger(c.integer);
                break;
            case Cell::Float:
                w.writeFloat(c.number);
                break;
            case Cell::Boolean:
                w.writeBoolean(c.integer != 0);
                break;
            case Cell::Text:
                w.writeUtf8Text(c.text.constData(), c.text.size());
                break;
            case Cell::DateTime:
                w.writeDateTime(c.number);
                break;
            }
        }
        w.endRow();
    }
    w.endRows();
    return w.finish();
}

// Answers every request of a dataset with the same compressed answer, inflated as the client's
// socket hands it on.
class ReplayLink : public Db::ServerLink
{
public:
    explicit ReplayLink(QByteArray packed)
        : m_packed(std::move(packed))
    {}
    QByteArray request(const QCborMap &) override { return inflateBytes(m_packed); }

private:
    QByteArray m_packed;
};

template<typename F>
double bestMs(F &&f)
{
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main()
{
    const std::vector<Cell> lots = makeLots();
    QByteArray cbor;
    const double encodeMs = bestMs([&] { cbor = encodeLots(lots); });
    QByteArray packed;
    const double deflateMs = bestMs([&] { packed = deflateBytes(cbor); });
    QByteArray unpacked;
    const double inflateMs = bestMs([&] { unpacked = inflateBytes(packed); });
    size_t rows = 0;
    const double decodeMs = bestMs([&] {
        Db::RowLayout layout;
        Db::RowDecoder decoder([&](const QList<Db::FieldDef> &fields) {
            layout = Db::RowLayout(fields);
            Db::DecodeTarget target{&layout, {}};
            for (int i = 0; i < fields.size(); ++i)
                target.columns.append(i);
            return target;
        });
        std::vector<QByteArray> decoded;
        decoder.decode(unpacked, &decoded);
        rows = decoded.size();
    });
    if (rows != size_t(Rows) || unpacked != cbor) {
        std::fprintf(stderr, "round trip failed (%zu rows)\n", rows);
        return 1;
    }
    ReplayLink link(packed);
    Db::ClientDataSet dataSet;
    dataSet.setProviderName(QStringLiteral("dmXBQ.apSupplyFilteredKoper"));
    dataSet.setLink(&link);
    const double openMs = bestMs([&] {
        dataSet.close();
        dataSet.open();
    });
    if (dataSet.recordCount() != Rows) {
        std::fprintf(stderr, "open failed (%d rows)\n", dataSet.recordCount());
        return 1;
    }

    std::printf("wire: %d lot rows, %lld fields each (best of %d runs)\n", Rows,
                qlonglong(lotFields().size()), Runs);
    std::printf("  CBOR         %8.1f bytes/row  (%.1f MB)\n", double(cbor.size()) / Rows,
                cbor.size() / 1e6);
    std::printf("  on the wire  %8.1f bytes/row  (%.1f MB, zlib level %d)\n",
                double(packed.size()) / Rows, packed.size() / 1e6, CompressionLevel);
    std::printf(
        "  encode: CBOR %7.1f ms + deflate %7.1f ms = %7.1f ms, %.2fx deflate alone (goal 2x)\n",
        encodeMs, deflateMs, encodeMs + deflateMs, (encodeMs + deflateMs) / deflateMs);
    std::printf("  decode: inflate %7.1f ms + CBOR to rows %7.1f ms = %7.1f ms, %.2fx inflate "
                "alone (goal 3x)\n",
                inflateMs, decodeMs, inflateMs + decodeMs, (inflateMs + decodeMs) / inflateMs);
    std::printf("  ClientDataSet::open (inflate, decode, rows and view) %7.1f ms\n", openMs);
    return 0;
}
