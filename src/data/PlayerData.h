#pragma once

#include <string_view>

namespace ls {

class PrefStore;

/// The coins a fresh store starts with: the garage's `startingScore`, and what a game started straight
/// into a ride seeds.
inline constexpr int kStartingBalance = 500;

/// Seeds a fresh store (or one after the debug wipe) with the first-run values and records the
/// screen size when it is missing, all in one transaction: a game killed half-way leaves either a
/// seeded store or an unseeded one. Runs each time the garage starts, and before a ride that starts
/// the game; a seeded store is left alone. Returns true when it seeded.
bool SeedFirstRun(PrefStore& prefs, int startingScore, float screenWidth, float screenHeight);

/// The steering speeds the pause panel's slider offers.
inline constexpr float kMinSteerSpeed = 4.0f;
inline constexpr float kMaxSteerSpeed = 30.0f;

/// A stored setting as the ride uses it: "SteerSpeed" (4 to 30), "FXVolume", "MusicVolume" and
/// "EngineVolume" (0 to 1). A value outside the setting's range (a damaged or hand-edited store: 3e38,
/// inf) reads as the nearest end of it, NaN as the first-run value; 0, what a store without the key
/// reads, stays 0 (an unseeded store's bike does not steer). Other keys read as stored.
float StoredSetting(const PrefStore& prefs, std::string_view key);
/// The same for the stored ints "Quality" (a level from 0 to the last one), "ThrottleMode" and "SteerMode"
/// (one of their modes): the nearest when outside.
int StoredIntSetting(const PrefStore& prefs, std::string_view key);

/// `balance` plus `coins`, stopping at the ends of int instead of wrapping round.
int AddCoins(int balance, int coins);

/// Adds `coins` to a fresh read of "Dollars" and writes it back; every payment goes through here.
void PayDollars(PrefStore& prefs, int coins);

/// Buys an item: only if its ownership key is not yet 3, the price is not negative and "Dollars"
/// covers it. Marks it owned and subtracts the price from a fresh read of the balance, in one
/// transaction. Returns whether it bought.
bool TryPurchase(PrefStore& prefs, std::string_view ownershipKey, int price);

/// A share reward: items 0 to `count` - 1 of the family `prefix` ("Bike", "DriveType", "Level") marked
/// owned and the panel's current-item key set to 0, in one transaction.
void UnlockFirst(PrefStore& prefs, std::string_view prefix, int count, std::string_view currentKey);

}  // namespace ls
