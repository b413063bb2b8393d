/*
 * Stateless helpers that turn stored ownership and item lists into what a shelf panel shows.
 * ShowLocksAndPrices indexes the locks and prices up to its count unchecked, so that count must
 * not exceed either list, which ItemCount ensures. Label lists may be shorter or have gaps.
 */
#include "menus/Shelf.h"

#include <algorithm>

#include "data/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

namespace ls::shelf {

bool Owned(const PrefStore& prefs, std::string_view prefix, int index) {
    return prefs.GetInt(keys::Indexed(prefix, index)) == keys::kYes;
}

int ItemCount(std::string_view panel, std::size_t locks, std::size_t prices) {
    // Only missing prices are reported: 5 locks with 3 prices warn and give 3, while 3 locks with
    // 5 prices give 3 silently.
    if (prices < locks)
        Log::Warn(panel, ": ", locks, " items but ", prices,
                  " prices; the items without a price are not sold");
    return static_cast<int>(std::min(locks, prices));
}

void ShowLocksAndPrices(const PrefStore& prefs, std::string_view prefix, int count,
                        const std::vector<Ref<GameObject>>& locks, const std::vector<int>& prices,
                        const std::vector<Ref<Label>>& priceTexts) {
    for (int i = 0; i < count; ++i) {
        Show(locks[i], !Owned(prefs, prefix, i));
        if (i < static_cast<int>(priceTexts.size()) && priceTexts[i])
            priceTexts[i]->SetText(std::to_string(prices[i]));
    }
}

void Highlight(const std::vector<Ref<GameObject>>& markers, int index) {
    for (const Ref<GameObject>& marker : markers) Show(marker, false);
    // An index outside the list, such as -1, leaves all markers hidden.
    if (index >= 0 && index < static_cast<int>(markers.size())) Show(markers[index], true);
}

void ShowNames(const std::vector<std::string>& names, const std::vector<Ref<Label>>& nameTexts) {
    for (std::size_t i = 0; i < names.size() && i < nameTexts.size(); ++i) {
        if (!nameTexts[i]) continue;
        std::string shown = names[i];
        // Only a to z change, by 32 ('a' 97 becomes 'A' 65); other bytes, including those of
        // multi-byte UTF-8 letters, pass unaltered.
        std::transform(shown.begin(), shown.end(), shown.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
        nameTexts[i]->SetText(shown);
    }
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace ls::shelf
