/*
 * Seeds the preference store, reads settings back within usable ranges, and moves coins. Every
 * function works on the store it is handed, and those that write open a Batch before their first
 * read or write, so the decision and the change belong to one transaction. Seeding and purchases
 * both change the balance through PayDollars, which relies on AddCoins to stay within int.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Quality.h"

namespace ls {

bool SeedFirstRun(PrefStore& prefs, int startingScore, float screenWidth, float screenHeight) {
    PrefStore::Batch batch(prefs);
    // the screen size is recorded whenever either value is missing, seeded store or not
    if (prefs.GetFloat(keys::kNativeWidth) == 0.0f || prefs.GetFloat(keys::kNativeHeight) == 0.0f) {
        prefs.SetFloat(keys::kNativeWidth, screenWidth);
        prefs.SetFloat(keys::kNativeHeight, screenHeight);
    }
    if (prefs.GetInt(keys::kFirstRun) == keys::kYes) return false;
    prefs.SetInt(keys::kFirstRun, keys::kYes);
    prefs.SetInt(keys::kAspect, 0);
    prefs.SetInt(keys::kMusic, keys::kYes);
    prefs.SetInt(keys::Indexed(keys::kLevelPrefix, 0), keys::kYes);
    prefs.SetInt(keys::Indexed(keys::kDriveTypePrefix, 0), keys::kYes);
    prefs.SetInt(keys::kThrottleMode, static_cast<int>(ThrottleMode::Manual));
    prefs.SetInt(keys::kVibrate, keys::kYes);
    prefs.SetFloat(keys::kMusicVolume, 0.7f);
    prefs.SetFloat(keys::kFxVolume, 0.7f);
    prefs.SetFloat(keys::kSteerSpeed, 14.0f);
    prefs.SetInt(keys::Indexed(keys::kBikePrefix, 0), keys::kYes);
    // Adds to the balance instead of setting it: an unseeded store that already holds 200 coins
    // ends with 700 when startingScore is 500.
    PayDollars(prefs, startingScore);
    return true;
}

namespace {

// What the ride makes of each stored setting it reads.
struct SettingRange {
    std::string_view key;
    float low, high;
    float firstRun;  // what a NaN reads as
};
constexpr SettingRange kSettingRanges[] = {
    {keys::kSteerSpeed, kMinSteerSpeed, kMaxSteerSpeed, 14.0f},
    {keys::kFxVolume, 0.0f, 1.0f, 0.7f},
    {keys::kMusicVolume, 0.0f, 1.0f, 0.7f},
    {keys::kEngineVolume, 0.0f, 1.0f, 0.7f},
    {keys::kQuality, 0.0f, static_cast<float>(kQualityLevelCount - 1), 0.0f},
    {keys::kThrottleMode, 0.0f, static_cast<float>(kThrottleModeCount - 1), 1.0f},
    {keys::kSteerMode, 0.0f, static_cast<float>(kSteerModeCount - 1), 0.0f},
};

// Null means the key has no range, and both readers then return the stored value untouched.
const SettingRange* RangeOf(std::string_view key) {
    for (const SettingRange& range : kSettingRanges)
        if (range.key == key) return &range;
    return nullptr;
}

}  // namespace

float StoredSetting(const PrefStore& prefs, std::string_view key) {
    const float stored = prefs.GetFloat(key);
    const SettingRange* range = RangeOf(key);
    if (!range || stored == 0.0f) return stored;
    // Caught before the clamp, because NaN compares false with both ends and would come through
    // unchanged.
    if (std::isnan(stored)) return range->firstRun;
    return std::clamp(stored, range->low, range->high);
}

int StoredIntSetting(const PrefStore& prefs, std::string_view key) {
    const int stored = prefs.GetInt(key);
    const SettingRange* range = RangeOf(key);
    if (!range) return stored;
    // The int settings all have 0 as their low end, so an absent key needs no special case here: a
    // stored throttle mode of 7 reads as 1, and -2 reads as 0.
    return std::clamp(stored, static_cast<int>(range->low), static_cast<int>(range->high));
}

int AddCoins(int balance, int coins) {
    // Summed in the wider type so the tests below see the true total: 2147483000 plus 1000 gives
    // 2147484000, which is over the limit and returns 2147483647.
    const long long sum = static_cast<long long>(balance) + coins;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void PayDollars(PrefStore& prefs, int coins) {
    // the balance as the file holds it now: another process may have paid or spent since
    PrefStore::Batch batch(prefs);
    prefs.SetInt(keys::kDollars, AddCoins(prefs.GetInt(keys::kDollars), coins));
}

bool TryPurchase(PrefStore& prefs, std::string_view ownershipKey, int price) {
    // A negative price would pass the balance test and then add coins.
    if (price < 0) return false;
    PrefStore::Batch batch(prefs);  // what is owned and the balance as the file holds them now
    if (prefs.GetInt(ownershipKey) == keys::kYes) return false;
    if (prefs.GetInt(keys::kDollars) < price) return false;
    prefs.SetInt(ownershipKey, keys::kYes);
    // The test above keeps the result from going below zero: 500 coins less a price of 300 leaves
    // 200.
    PayDollars(prefs, -price);
    return true;
}

void UnlockFirst(PrefStore& prefs, std::string_view prefix, int count, std::string_view currentKey) {
    PrefStore::Batch batch(prefs);
    for (int i = 0; i < count; ++i) prefs.SetInt(keys::Indexed(prefix, i), keys::kYes);
    // Runs even when count is 0, so the selection goes back to the first item although nothing was
    // marked.
    prefs.SetInt(currentKey, 0);
}

}  // namespace ls
