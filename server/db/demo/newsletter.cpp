/*
 * Inserts two newsletters. The older one is dated a week before catalogDate and marked inactive.
 * The other is dated catalogDate and marked active. Both texts use CRLF line breaks.
 */
#include "db/demo/builder.h"

namespace ServerDb::Demo {

void DemoBuilder::newsletter()
{
    Inserter letter(m_db, "TBLNEWSLETTER", cols("nwlmessage nwlactive nwldayofcreation"));
    letter.row({QStringLiteral("NIEUWSBRIEF ZELMAR\r\n\r\nDe veiling van vorige week is "
                               "afgesloten."),
                0, day(m_options.catalogDate.addDays(-7))});
    letter.row({QStringLiteral("NIEUWSBRIEF ZELMAR BLOEMBOLLENVEILING\r\n\r\n"
                               "Welkom bij de catalogus van vandaag. De match begint om "
                               "14:00 uur; biedingen op veilpartijen kunnen tot die tijd "
                               "definitief worden gemaakt.\r\n\r\n"
                               "Let op: partijen met een rest worden als laatste fust "
                               "geleverd.\r\n\r\nMet vriendelijke groet,\r\nZelmar"),
                1, day(m_options.catalogDate)});
}

} // namespace ServerDb::Demo
