#include "data/PlayerData.h"

#include <limits>

#include "data/PrefKeys.h"
#include "platform/prefs/PrefStore.h"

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
    PayDollars(prefs, startingScore);
    return true;
}

int AddCoins(int balance, int coins) {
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
    if (price < 0) return false;
    PrefStore::Batch batch(prefs);  // what is owned and the balance as the file holds them now
    if (prefs.GetInt(ownershipKey) == keys::kYes) return false;
    if (prefs.GetInt(keys::kDollars) < price) return false;
    prefs.SetInt(ownershipKey, keys::kYes);
    PayDollars(prefs, -price);
    return true;
}

}  // namespace ls
