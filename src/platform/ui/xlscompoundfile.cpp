/*
 * Builds a version 3 compound file around a single stream. The stream is padded, and the loop
 * works out how many FAT sectors and DIFAT sectors the file needs. After the header, sectors are
 * laid out as data, directory, FAT and DIFAT. The header lists the first 109 FAT sectors, and
 * DIFAT sectors chain the rest.
 */
#include "xlscompoundfile.h"

#include <QtEndian>

#include <algorithm>

namespace Xls {

namespace {

constexpr int SectorSize = 512;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int HeaderDifatEntries = 109;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int MiniStreamCutoff = 4096;

// Writes little-endian at a byte offset; the caller must have sized the array already.
void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray e(128, '\0');
    const int chars = std::min<int>(name.size(), 31);
    for (int i = 0; i < chars; ++i)
        put16(e, i * 2, name.at(i).unicode());
    // "Workbook" (8 characters) gives 18 bytes; an empty name gives 0.
    put16(e, 64, quint16(name.isEmpty() ? 0 : (chars + 1) * 2)); // with the terminating zero
    e[66] = char(type);
    e[67] = type == 0 ? 0 : 1; // black in the red-black tree
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

QByteArray compoundFile(const QString &streamName, QByteArray stream)
{
    // Padding to the cutoff keeps the stream out of the mini stream, so no mini FAT is needed; a
    // 100-byte stream grows to 4096 bytes, eight data sectors.
    if (stream.size() < MiniStreamCutoff)
        stream.append(QByteArray(MiniStreamCutoff - stream.size(), '\0'));
    // The size in the directory is taken after the cutoff padding but before the rounding to whole
    // sectors.
    const quint32 streamSize = quint32(stream.size());
    // A 5000-byte stream takes 10 sectors and gains 120 zero bytes.
    const int dataSectors = int((stream.size() + SectorSize - 1) / SectorSize);
    stream.append(QByteArray(dataSectors * SectorSize - stream.size(), '\0'));

    const int dirSectors = 1;
    // The table of sector chains must also cover its own sectors and those of the extra
    // location table (DIFAT) that holds FAT sectors beyond the first 109.
    int fatSectors = 1;
    int difatSectors = 0;
    // Grows the FAT one sector at a time until its 128 entries per sector cover every sector of
    // the file. Each DIFAT sector holds 127 FAT locations plus a link to the next. With 8 data
    // sectors, the file has 8+1+1 = 10 sectors, so one FAT sector suffices.
    for (;;) {
        difatSectors =
            fatSectors > HeaderDifatEntries
                ? (fatSectors - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        const int total = dataSectors + dirSectors + fatSectors + difatSectors;
        if (total <= fatSectors * EntriesPerSector)
            break;
        ++fatSectors;
    }

    // Sector numbers count from the first sector after the header. With 8 data sectors, the
    // directory is sector 8 and the FAT starts at 9.
    const quint32 dirStart = quint32(dataSectors);
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + quint32(fatSectors);

    // Filled with 0xFF bytes so every unused entry reads as FreeSect. Each data sector points to
    // the next one, and the last ends the chain.
    QByteArray fat(fatSectors * SectorSize, char(0xFF));
    for (int i = 0; i < dataSectors; ++i)
        put32(fat, i * 4, i + 1 < dataSectors ? quint32(i + 1) : EndOfChain);
    put32(fat, int(dirStart) * 4, EndOfChain);
    // FAT and DIFAT sectors are marked with their own values rather than chained.
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, int(fatStart + i) * 4, FatSect);
    for (int i = 0; i < difatSectors; ++i)
        put32(fat, int(difatStart + i) * 4, DifSect);

    QByteArray header(SectorSize, '\0');
    const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, header.begin());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, quint32(fatSectors));
    put32(header, 48, dirStart);
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, EndOfChain); // no mini FAT
    put32(header, 64, 0);
    // EndOfChain when the header's 109 slots already hold every FAT sector.
    put32(header, 68, difatSectors > 0 ? difatStart : EndOfChain);
    put32(header, 72, quint32(difatSectors));
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? fatStart + quint32(i) : FreeSect);

    QByteArray difat(difatSectors * SectorSize, char(0xFF));
    // For 300 FAT sectors, the header lists 109, DIFAT sector 0 lists FAT sectors 109 to 235, and
    // DIFAT sector 1 lists 236 to 299, its last entry ending the chain.
    for (int d = 0; d < difatSectors; ++d) {
        const int base = d * SectorSize;
        for (int i = 0; i < EntriesPerSector - 1; ++i) {
            const int fatIndex = HeaderDifatEntries + d * (EntriesPerSector - 1) + i;
            if (fatIndex < fatSectors)
                put32(difat, base + i * 4, fatStart + quint32(fatIndex));
        }
        put32(difat, base + (EntriesPerSector - 1) * 4,
              d + 1 < difatSectors ? difatStart + quint32(d + 1) : EndOfChain);
    }

    // Four 128-byte entries fill the one directory sector: the root, whose child is entry 1 (the
    // stream), then two empty entries.
    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, streamSize);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    // Unused entries carry no start sector.
    put32(directory, 2 * 128 + 116, 0);
    put32(directory, 3 * 128 + 116, 0);

    QByteArray file;
    file.reserve(header.size() + stream.size() + directory.size() + fat.size() + difat.size());
    // Appended in sector order, so each part lands at the sector number given to it above.
    file += header;
    file += stream;
    file += directory;
    file += fat;
    file += difat;
    return file;
}

} // namespace Xls
