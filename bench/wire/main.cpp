// Encodes and decodes a dataset answer of 50,000 lot rows (the catalogue's 56 declared fields)
// and reports, in one run, the codec alone, zlib alone on the same bytes, and bytes per row.
// The answer goes in parts as the server sends it (Net::AnswerPartBytes each, deflated one by
// one); the decoder is the one ClientDataSet uses (Db::RowDecoder on Net::readDataset, part by
// part, into an arena of rows), and a whole ClientDataSet::open on the same parts is shown beside
// it. The floors are plain compress2()/uncompress() of the same bytes into ready buffers. Also
// shown: what the parts cost against one frame, and against one deflate stream flushed per part.
// Goals: encoding (CBOR + deflate) within 2x of deflate alone; the client's decode (inflate +
// CBOR into rows) within 2x of plain uncompress().

#include "platform/db/clientdataset.h"
#include "platform/db/rowdecoder.h"
#include "platform/db/serverlink.h"
#include "platform/net/frame.h"
#include "platform/net/messagewriter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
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

// The answer's CBOR: the parts (when `parts` is given) and the last message.
QByteArray encodeLots(const std::vector<Cell> &cells, std::vector<QByteArray> *parts = nullptr)
{
    const FieldDefs &fields = lotFields();
    MessageWriter w(u"answer", 1);
    if (parts)
        w.sendRowsInParts(AnswerPartBytes,
                          [parts](QByteArray &&part) { parts->push_back(std::move(part)); });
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

// Answers every request of a dataset with the same compressed parts, inflated one by one as the
// client's socket hands them on.
class ReplayLink : public Db::ServerLink
{
public:
    explicit ReplayLink(const std::vector<QByteArray> &packed)
        : m_packed(packed)
    {}
    QByteArray request(const QCborMap &) override { return {}; }
    QByteArray requestInParts(const QCborMap &, const PartHandler &onPart) override
    {
        for (size_t i = 0; i + 1 < m_packed.size(); ++i)
            onPart(m_inflater.inflate(m_packed[i]));
        return m_inflater.inflate(m_packed.back()).toByteArray();
    }

private:
    const std::vector<QByteArray> &m_packed;
    Inflater m_inflater;
};

// Plain zlib into buffers made beforehand: the floor of what any codec could do.
qsizetype plainCompress(const QByteArray &in, QByteArray &out)
{
    uLongf size = uLongf(out.size());
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(in.constData()), uLong(in.size()), CompressionLevel);
    return qsizetype(size);
}

bool plainUncompress(const QByteArray &in, QByteArray &out)
{
    uLongf size = uLongf(out.size());
    return uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                      reinterpret_cast<const Bytef *>(in.constData()), uLong(in.size())) == Z_OK;
}

// One deflate stream over all parts, flushed at the end of each (the other way to send parts).
qsizetype oneStreamFlushedPerPart(const std::vector<QByteArray> &parts, QByteArray &out)
{
    z_stream zs{};
    deflateInit(&zs, CompressionLevel);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(parts[i].constData()));
        zs.avail_in = uInt(parts[i].size());
        deflate(&zs, i + 1 == parts.size() ? Z_FINISH : Z_SYNC_FLUSH);
    }
    const qsizetype size = out.size() - qsizetype(zs.avail_out);
    deflateEnd(&zs);
    return size;
}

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
    std::vector<QByteArray> parts;
    const double encodePartsMs = bestMs([&] {
        parts.clear();
        QByteArray last = encodeLots(lots, &parts);
        parts.push_back(std::move(last));
    });
    qint64 partBytes = 0;
    for (const QByteArray &p : parts)
        partBytes += p.size();

    QByteArray packed;
    const double deflateMs = bestMs([&] { packed = deflateBytes(cbor); });
    std::vector<QByteArray> packedParts(parts.size());
    const double deflatePartsMs = bestMs([&] {
        for (size_t i = 0; i < parts.size(); ++i)
            packedParts[i] = deflateBytes(parts[i]);
    });
    qint64 packedPartBytes = 0;
    for (const QByteArray &p : packedParts)
        packedPartBytes += p.size();
    QByteArray ready(qsizetype(compressBound(uLong(partBytes))) + 4096, Qt::Uninitialized);
    qsizetype plainPacked = 0;
    const double plainDeflateMs = bestMs([&] { plainPacked = plainCompress(cbor, ready); });
    qsizetype flushedPacked = 0;
    const double flushedMs = bestMs([&] { flushedPacked = oneStreamFlushedPerPart(parts, ready); });

    // The floor: plain uncompress() of the same parts into a buffer made beforehand.
    QByteArray plainOut(qsizetype(AnswerPartBytes * 2), Qt::Uninitialized);
    bool plainOk = true;
    const double uncompressMs = bestMs([&] {
        for (const QByteArray &p : packedParts)
            plainOk = plainUncompress(p, plainOut) && plainOk;
    });
    // The client's real decode: inflate each part (one buffer kept) and decode it into rows.
    size_t rows = 0;
    const double decodeMs = bestMs([&] {
        Inflater inflater;
        Db::RowLayout layout;
        Db::RowDecoder decoder([&](const QList<Db::FieldDef> &fields) {
            layout = Db::RowLayout(fields);
            Db::DecodeTarget target{&layout, {}};
            for (int i = 0; i < fields.size(); ++i)
                target.columns.append(i);
            return target;
        });
        Db::RowArena arena;
        std::vector<QByteArray> decoded;
        decoder.start(&decoded, {}, &arena);
        for (const QByteArray &p : packedParts)
            decoder.feed(inflater.inflate(p));
        rows = decoded.size();
    });
    if (rows != size_t(Rows) || inflateBytes(packed) != cbor || !plainOk) {
        std::fprintf(stderr, "round trip failed (%zu rows)\n", rows);
        return 1;
    }
    ReplayLink link(packedParts);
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
    std::printf("  on the wire  %8.1f bytes/row  (%.2f MB in %zu parts of %lld KiB, zlib level "
                "%d)\n",
                double(packedPartBytes) / Rows, packedPartBytes / 1e6, parts.size(),
                AnswerPartBytes / 1024, CompressionLevel);
    std::printf("  parts against one frame: %.2f MB in one frame, %.2f MB as one stream flushed "
                "per part (%.1f ms to deflate)\n",
                packed.size() / 1e6, flushedPacked / 1e6, flushedMs);
    std::printf("  encode: CBOR %7.1f ms (in parts %7.1f ms) + deflate %7.1f ms (in parts "
                "%7.1f ms) = %7.1f ms, %.2fx plain compress2 %7.1f ms (goal 2x)\n",
                encodeMs, encodePartsMs, deflateMs, deflatePartsMs, encodePartsMs + deflatePartsMs,
                (encodePartsMs + deflatePartsMs) / plainDeflateMs, plainDeflateMs);
    std::printf("  decode: inflate + CBOR to rows, part by part %7.1f ms, %.2fx plain "
                "uncompress %7.1f ms (goal 2x)\n",
                decodeMs, decodeMs / uncompressMs, uncompressMs);
    std::printf("  ClientDataSet::open (inflate, decode, rows and view) %7.1f ms\n", openMs);
    Q_UNUSED(plainPacked);
    return 0;
}
