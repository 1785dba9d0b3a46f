/*
 * Adds hand-held remarks to a sample of the open lots. On every 17th entry of m_openLots, users 1
 * and 2 each get one text from the fixed list, and when chance(40) holds, a second one.
 */
#include "db/demo/builder.h"

#include <iterator>

namespace ServerDb::Demo {

void DemoBuilder::remarks()
{
    Inserter remark(m_db, "TBLHANDHELDREMARKS", cols("hhruserid hhrsupplyid hhrremark"));
    static const char *const texts[] = {"MOOI",         "GOED SORTEREN", "BEKIJKEN",
                                        "VOOR KLANT X", "KLEIN",         "PRIJS CHECKEN"};
    // m_openLots must already be filled when this runs; build() calls it after catalogues().
    for (int i = 0; i < m_openLots.size(); i += 17) {
        for (qint64 userId : {1, 2}) {
            remark.row({userId, m_openLots.at(i).id,
                        QString::fromLatin1(texts[pick(int(std::size(texts)))])});
            if (chance(40))
                remark.row({userId, m_openLots.at(i).id,
                            QString::fromLatin1(texts[pick(int(std::size(texts)))])});
        }
    }
}

} // namespace ServerDb::Demo
