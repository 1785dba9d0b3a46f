#pragma once

#include <QString>

#include <array>

// The codes that the server sends, each table indexed by the code and holding its display text.

// The login parameter "LoginResult".
inline constexpr std::array<const char *, 7> LoginResultCode = {
    "OK",
    "GEBRUIKER ONBEKEND",
    "VERKEERD WACHTWOORD",
    "GEBRUIKER GEBLOKKEERD",
    "GEBRUIKER AL INGELOGD",
    "SYSTEEM INACTIEF",
    "GLOBALE FOUT",
};

// The login answer's user kind (TUser::UserType).
inline constexpr std::array<const char *, 7> UserKind = {
    "ONBEKEND", "KWEKER", "GROOTHANDEL", "LOGISTIEK", "KOPER", "MEDEWERKER", "VEILMEESTER",
};

// The login parameter "ServerMode" and the broadcast "APPMODE".
inline constexpr std::array<const char *, 4> AuctionState = {
    "INACTIEF",
    "BIEDINGEN INGAVE",
    "MATCHING",
    "VERHANDEL",
};

// The text of a code in one of the tables above; empty for a code outside the table.
template<std::size_t N>
QString CodeText(const std::array<const char *, N> &table, int code)
{
    return code >= 0 && std::size_t(code) < N ? QString::fromLatin1(table[std::size_t(code)])
                                              : QString();
}

// The user levels the client works with.
constexpr int LevelSubscriber = 0;    // may look, may not bid
constexpr int LevelBuyer = 1;         // bids for himself
constexpr int LevelCommissionair = 2; // bids for end buyers, one at a time

// The level the client works with for the level the server sent (0 to 4): 4 is a commissionair,
// 3 a buyer; every other level stays as it is.
constexpr int MapUserLevel(int received)
{
    return received == 4 ? LevelCommissionair : received == 3 ? LevelBuyer : received;
}
