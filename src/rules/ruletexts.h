#pragma once

#include <QLatin1String>

// The texts of the auction's rules, written once for the server that refuses with them and the
// client whose own checks show them before a write is sent. The client knows a refusal by its text.
namespace Rules {

// The bid state: auction lots only while bids are entered.
inline constexpr QLatin1String PhaseNotActive("BIED FASE IS NIET ACTIEF!\r\nENKEL BIEDINGEN OP "
                                              "XBQ-DIRECT KUNNEN MOMENTEEL WORDEN AANGEMAAKT!");
inline constexpr QLatin1String LotProblem("Er is een probleem met de aanvoerregel");
inline constexpr QLatin1String
    PriceMustEqualSalePrice("DE INGEGEVEN BIEDPRIJS MOET GELIJK ZIJN AAN DE VERKOOPPRIJS!");
inline constexpr QLatin1String NoPriceChangeWithSalePrice(
    "HET WIJZIGEN VAN DE BIEDPRIJS IS NIET MOGELIJK IN GEVAL VAN VEILING + PRIJS");
inline constexpr QLatin1String
    InvalidAmount("AANTAL GEWENST IS ONGELDIG, OF GROTER DAN HET AANTAL BESCHIKBAAR!");
inline constexpr QLatin1String InvalidMinimum("EEN ONGELDIG MINIMUM GEWENST INGEGEVEN!");
inline constexpr QLatin1String MinimumAboveWanted(
    "HET MINIMUM GEWENST DIENT KLEINER OF GELIJK TE ZIJN AAN HET GEWENST AANTAL!");
inline constexpr QLatin1String
    OwnLimitExceeded("Uw limiet is overschreden. U kunt geen nieuwe biedingen plaatsen");
inline constexpr QLatin1String EndBuyerLimitExceeded(
    "De limiet van de eindgebruiker is overschreden. U kunt geen nieuwe biedingen plaatsen");
inline constexpr QLatin1String
    GeneralMinimumPrice("Er geldt een algehele minimumprijs van 1 euro per 1000");
inline constexpr QLatin1String AlreadySent("Deze bieding is al definitief");
// Followed by the bid's price as it stands.
inline constexpr QLatin1String MinimumValue("De minimum waarde is ingesteld op : ");
inline constexpr QLatin1String DecidedByAuction("OVER DEZE BIEDING HEEFT DE VEILING AL BESLIST");

// What a user who may not do something is told (a subscriber placing a bid).
inline constexpr QLatin1String NoRights("U heeft niet genoeg rechten voor deze actie");
// The server's own: an update that moves a bid to another lot (no client does; it deletes the
// bid and places a new one).
inline constexpr QLatin1String
    BidMoved("Een bod gaat niet over naar een andere partij; plaats een nieuw bod op die partij");

// An update or delete whose row another session changed since the client read it: the client
// tells the user and reads its list again.
inline constexpr QLatin1String
    BidChangedMeanwhile("DEZE BIEDING IS INTUSSEN GEWIJZIGD, DE LIJST WORDT OPNIEUW GELEZEN");
inline constexpr QLatin1String
    DemandChangedMeanwhile("DEZE VRAAG IS INTUSSEN GEWIJZIGD, DE LIJST WORDT OPNIEUW GELEZEN");
// An update or delete sent without the row as the client read it: the server cannot tell
// whether another session changed the row meanwhile, so it changes nothing.
inline constexpr QLatin1String OldRowMissing(
    "Een wijziging of verwijdering zonder de rij zoals die gelezen werd, wordt niet opgeslagen");

} // namespace Rules
