/*
 * Unit tests for the user record's defaults, for MapUserLevel's mapping of the level the server
 * sends, and for CodeText's lookup in the code tables.
 */
#include "data/unConstants.h"
#include "data/unUser.h"

#include <gtest/gtest.h>

TEST(User, ANewUserHasEveryNumberZeroAndEveryTextEmpty)
{
    const TUser user;
    EXPECT_EQ(user.UserLevel(), 0);
    EXPECT_EQ(user.UserID(), 0);
    EXPECT_EQ(user.LoginUserID(), 0);
    EXPECT_EQ(user.UserType(), 0);
    EXPECT_TRUE(user.UserName().isEmpty());
    EXPECT_TRUE(user.UserInitials().isEmpty());
}

TEST(User, TheLevelTheServerSendsBecomesOneOfThreeLevels)
{
    const struct
    {
        int received;
        int level;
    } cases[] = {{0, LevelSubscriber}, {1, LevelBuyer},         {2, LevelCommissionair},
                 {3, LevelBuyer},      {4, LevelCommissionair}, {5, 5}};
    // Received 3 and 4 map to the same levels as 1 and 2, and 5 passes through unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(MapUserLevel(c.received), c.level) << "received " << c.received;
}

TEST(CodeTables, EachCodeHasItsTextAndACodeOutsideTheTableNone)
{
    EXPECT_EQ(CodeText(LoginResultCode, 0), QStringLiteral("OK"));
    EXPECT_EQ(CodeText(LoginResultCode, 4), QStringLiteral("GEBRUIKER AL INGELOGD"));
    EXPECT_EQ(CodeText(LoginResultCode, 6), QStringLiteral("GLOBALE FOUT"));
    EXPECT_EQ(CodeText(UserKind, 4), QStringLiteral("KOPER"));
    EXPECT_EQ(CodeText(UserKind, 6), QStringLiteral("VEILMEESTER"));
    EXPECT_EQ(CodeText(AuctionState, 1), QStringLiteral("BIEDINGEN INGAVE"));
    EXPECT_EQ(CodeText(AuctionState, 3), QStringLiteral("VERHANDEL"));
    // Code 7 just past the tested login codes and -1 below every table both give an empty text.
    EXPECT_TRUE(CodeText(LoginResultCode, 7).isEmpty());
    EXPECT_TRUE(CodeText(AuctionState, -1).isEmpty());
}
