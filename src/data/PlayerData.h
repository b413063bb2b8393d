#pragma once

#include <string_view>

namespace ls {

class PrefStore;

/// Seeds a fresh store (or one after the debug wipe) with the first-run values and records the
/// screen size when it is missing. Runs each time the garage starts; a seeded store is left alone.
/// Returns true when it seeded.
bool SeedFirstRun(PrefStore& prefs, int startingScore, float screenWidth, float screenHeight);

/// Buys an item: only if its ownership key is not yet 3 and "Dollars" covers the price. Marks it owned
/// and subtracts the price from a fresh read of the balance. Returns whether it bought.
bool TryPurchase(PrefStore& prefs, std::string_view ownershipKey, int price);

}  // namespace ls
