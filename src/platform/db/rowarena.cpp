/*
 * Copies rows one after another into growing blocks, opening a new block when the current one
 * lacks room; each returned array points into those blocks.
 */
#include "platform/db/rowarena.h"

#include <algorithm>
#include <cstring>

namespace Db {

namespace {
constexpr qsizetype MaxBlock = 1024 * 1024;
}

QByteArray RowArena::keep(QByteArrayView row)
{
    const qsizetype size = row.size();
    if (size == 0)
        return {};
    if (size > m_left) {
        const qsizetype block = std::max(m_blockSize, size);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(block)]));
        m_next = m_blocks.back().get();
        m_left = block;
        m_held += block;
        // The next block doubles, capped at MaxBlock, and the old block's leftover bytes stay
        // unused.
        m_blockSize = std::min(m_blockSize * 2, MaxBlock);
    }
    char *at = m_next;
    std::memcpy(at, row.data(), size_t(size));
    m_next += size;
    m_left -= size;
    return QByteArray::fromRawData(at, size);
}

} // namespace Db
