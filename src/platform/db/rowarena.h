#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace Db {

// The rows of one answer packed one after the other in large blocks, instead of a heap block
// each. A row handed out is a QByteArray over the arena's bytes (QByteArray::fromRawData): it
// reads like any row, its copies share those bytes and the first change copies it out. It is
// valid as long as the arena lives, so the arena goes only after every row taken from it.
class RowArena
{
public:
    RowArena() = default;
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;

    QByteArray keep(QByteArrayView row);
    qsizetype bytesHeld() const { return m_held; }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_next = nullptr;
    qsizetype m_left = 0;
    qsizetype m_blockSize = 16 * 1024; // doubles up to MaxBlock: a code table stays small
    qsizetype m_held = 0;
};

} // namespace Db
