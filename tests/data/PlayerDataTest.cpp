/*
 * Checks the player's stored values: the first seeding, the coin balance and purchases. Most tests
 * use a store in memory, set the keys a case needs, call SeedFirstRun, PayDollars or TryPurchase
 * and read the keys back. Two use a real file, because they are about what reaches it: that the
 * seeding is written in one go, and that several stores open on the same file see each other's
 * changes. A stored 3 marks something as owned, and 0, 1 and 2 leave it for sale.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <tuple>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace ls {
namespace {

TEST(FirstRun, AFreshStoreIsSeededWithTheStartingValues) {
    auto prefs = PrefStore::InMemory();
    EXPECT_TRUE(SeedFirstRun(*prefs, 500, 1280, 720));
    EXPECT_EQ(prefs->GetInt("DriveType0"), 3);
    EXPECT_EQ(prefs->GetInt("Level0"), 3);
    EXPECT_EQ(prefs->GetInt("Bike0"), 3);
    EXPECT_EQ(prefs->GetInt("Dollars"), 500);
    EXPECT_EQ(prefs->GetInt("Music"), 3);
    EXPECT_FLOAT_EQ(prefs->GetFloat("MusicVolume"), 0.7f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("FXVolume"), 0.7f);
    EXPECT_EQ(prefs->GetInt("Vibrate"), 3);
    EXPECT_EQ(prefs->GetInt("ThrottleMode"), static_cast<int>(ThrottleMode::Manual));
    EXPECT_EQ(prefs->GetInt("SteerMode"), static_cast<int>(SteerMode::Accelerometer));
    EXPECT_FLOAT_EQ(prefs->GetFloat("SteerSpeed"), 14.0f);
    EXPECT_EQ(prefs->GetInt("WayID"), 0);
    EXPECT_EQ(prefs->GetInt("Quality"), 0);
    EXPECT_EQ(prefs->GetInt("FirstRun"), 3);
    EXPECT_FLOAT_EQ(prefs->GetFloat("NativeWidth"), 1280);
    EXPECT_FLOAT_EQ(prefs->GetFloat("NativeHeight"), 720);
}

// SeedFirstRun returns whether it seeded. The second call does not, yet it still writes the screen
// size: a height of 0 counts as missing, and then the width is replaced too, here 1280 by 1920.
TEST(FirstRun, ASeededStoreIsLeftAloneButAMissingScreenSizeIsRecordedAgain) {
    auto prefs = PrefStore::InMemory();
    SeedFirstRun(*prefs, 500, 1280, 720);
    prefs->SetInt("Dollars", 20);
    prefs->SetFloat("FXVolume", 0.2f);
    prefs->SetFloat("NativeHeight", 0.0f);
    EXPECT_FALSE(SeedFirstRun(*prefs, 500, 1920, 1080));
    EXPECT_EQ(prefs->GetInt("Dollars"), 20);
    EXPECT_FLOAT_EQ(prefs->GetFloat("FXVolume"), 0.2f);
    EXPECT_FLOAT_EQ(prefs->GetFloat("NativeWidth"), 1920);
    EXPECT_FLOAT_EQ(prefs->GetFloat("NativeHeight"), 1080);
}

TEST(FirstRun, AfterAWipeTheBalanceRestartsAtTheStartingScore) {
    auto prefs = PrefStore::InMemory();
    prefs->SetInt("Dollars", 7);  // a balance from before the first seeding is kept and added to
    SeedFirstRun(*prefs, 500, 1280, 720);
    EXPECT_EQ(prefs->GetInt("Dollars"), 507);
    // The wipe removes the mark of the first run together with the balance, so the next seeding
    // starts from 0 and gives 500, not 1007.
    prefs->DeleteAll();
    SeedFirstRun(*prefs, 500, 1280, 720);
    EXPECT_EQ(prefs->GetInt("Dollars"), 500);
}

TEST(FirstRun, SeedingIsOneTransactionOnTheFile) {
    test::TempDir dir;
    const auto file = dir.path() / "prefs.db";
    auto prefs = PrefStore::Open(file);
    // Read after the store is opened, so that changes made by opening it are not counted as part
    // of the seeding.
    const int before = test::StoreChangeCounter(file);
    EXPECT_TRUE(SeedFirstRun(*prefs, kStartingBalance, 1280, 720));
    EXPECT_EQ(test::StoreChangeCounter(file), before + 1);
    std::string error;
    // As many entries in the file as in the store, so the one change carried the whole seeding.
    EXPECT_EQ(PrefStore::ReadFile(file, error).value().size(), prefs->All().size());
}

TEST(Coins, TheBalanceStopsAtTheEndsOfIntInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // 2147483000 plus 2109 is 1462 past the largest int and stops there; kMin + 3 less 10 would
    // fall 7 below the smallest. The last balance is what that first sum gives when it wraps in 32
    // bits: adding 0 leaves such a stored balance as it is.
    const std::tuple<int, int, int> cases[] = {
        {250, 500, 750},
        {2147483000, 2109, kMax},
        {kMax, 1, kMax},
        {kMax - 5, 5, kMax},
        {kMin + 3, -10, kMin},
        {100, -40, 60},
        {-2147482187, 0, -2147482187},
    };
    for (auto [balance, coins, sum] : cases)
        EXPECT_EQ(AddCoins(balance, coins), sum) << balance << " " << coins;

    auto prefs = PrefStore::InMemory();
    // 247 short of the largest int. Seeding adds the starting balance to what is there, so it
    // meets the same limit as a payment.
    prefs->SetInt("Dollars", 2147483400);
    SeedFirstRun(*prefs, kStartingBalance, 1280, 720);
    EXPECT_EQ(prefs->GetInt("Dollars"), kMax);
    PayDollars(*prefs, 2109);
    EXPECT_EQ(prefs->GetInt("Dollars"), kMax);
}

TEST(Purchase, BuysOnlyWhatIsNotOwnedAndAffordable) {
    struct Case {
        int owned, balance, price;
        bool bought;
        int balanceAfter, ownedAfter;
    };
    // A balance equal to the price is enough and leaves 0, while one coin less buys nothing.
    // Negative prices are refused, as subtracting -50 from 1000 would pay the player 50 coins. The
    // smallest int is tried as well because it has no positive counterpart in int. A price of 0 is
    // allowed even with no coins.
    const Case cases[] = {
        {0, 1000, 400, true, 600, 3},   {0, 400, 400, true, 0, 3},
        {0, 399, 400, false, 399, 0},   {3, 1000, 400, false, 1000, 3},
        {1, 1000, 400, true, 600, 3},   {2, 1000, 400, true, 600, 3},
        {0, 1000, -50, false, 1000, 0}, {0, 1000, std::numeric_limits<int>::min(), false, 1000, 0},
        {0, 0, 0, true, 0, 3},
    };
    for (const Case& c : cases) {
        auto prefs = PrefStore::InMemory();
        prefs->SetInt("Bike2", c.owned);
        prefs->SetInt("Dollars", c.balance);
        EXPECT_EQ(TryPurchase(*prefs, keys::Indexed(keys::kBikePrefix, 2), c.price), c.bought)
            << c.owned << " " << c.balance;
        EXPECT_EQ(prefs->GetInt("Dollars"), c.balanceAfter);
        EXPECT_EQ(prefs->GetInt("Bike2"), c.ownedAfter);
    }
}

// Another process (a second game, the prefs command) may change the store while a game runs: a
// payment, a purchase and the seeding read what the file holds, not what this game read at its start.
TEST(Coins, PaymentsPurchasesAndSeedingReadTheFileAsItIsNow) {
    test::TempDir dir;
    const auto file = dir.path() / "prefs.db";
    // Three stores on one file stand in for three processes. Each has its own view of the values,
    // which can be older than the file.
    auto game = PrefStore::Open(file);
    auto other = PrefStore::Open(file);
    auto late = PrefStore::Open(file);  // opened before the seeding, as a second game started at once
    ASSERT_TRUE(SeedFirstRun(*game, kStartingBalance, 1280, 720));
    EXPECT_FALSE(SeedFirstRun(*late, kStartingBalance, 1280, 720)) << "seeded twice";

    PayDollars(*other, 100);
    PayDollars(*game, 50);
    // Both payments count. Had the game added its 50 to the balance it knew before, the other
    // store's 100 would be lost.
    EXPECT_EQ(game->GetInt("Dollars"), kStartingBalance + 150);

    other->SetInt("Dollars", 100);
    EXPECT_FALSE(TryPurchase(*game, "Bike2", 400)) << "spent coins another process had spent";
    other->SetInt("Dollars", 1000);
    other->SetInt("Bike2", 3);
    EXPECT_FALSE(TryPurchase(*game, "Bike2", 400)) << "bought what another process had bought";
    // This store was opened before the seeding and has not seen the 1000 coins written since, so
    // the purchase works if it reads the file first. It leaves 700.
    EXPECT_TRUE(TryPurchase(*late, "Bike1", 300));

    std::string error;
    const auto entries = PrefStore::ReadFile(file, error);
    ASSERT_TRUE(entries) << error;
    std::map<std::string, int> held;
    for (const PrefEntry& e : *entries) held[e.key] = e.intValue;
    EXPECT_EQ(held["Dollars"], 700);
    EXPECT_EQ(held["Bike1"], 3);
    EXPECT_EQ(held["Bike2"], 3);
    // The game's view dates from its refused purchase, before the bike for 300 was bought
    // elsewhere, so it shows 1000 while the file already holds 700.
    EXPECT_EQ(game->GetInt("Dollars"), 1000) << "a refused purchase still shows the file's balance";
    EXPECT_FALSE(game->WriteFailed() || other->WriteFailed() || late->WriteFailed());
}

TEST(PrefKeys, FamilyKeysAppendTheIndexDigits) {
    EXPECT_EQ(keys::Indexed(keys::kLevelPrefix, 0), "Level0");
    EXPECT_EQ(keys::Indexed(keys::kDriveTypePrefix, 3), "DriveType3");
    EXPECT_EQ(keys::Indexed(keys::kBikePrefix, 12), "Bike12");
}

}  // namespace
}  // namespace ls
