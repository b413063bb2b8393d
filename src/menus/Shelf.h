#pragma once

// What the drive-type and level panels share: a shelf of items, each owned or locked, with a lock
// marker, a price label and a highlight marker, bought with coins.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace ls {

class Label;
class PrefStore;

namespace shelf {

/// Whether item `index` of the family `prefix` ("DriveType", "Level") is owned.
bool Owned(const PrefStore& prefs, std::string_view prefix, int index);

/// The items the shelf can show: one per lock marker, and only as many as there are prices, so that
/// no item is sold at a price nobody set. Says so once when the lists disagree.
int ItemCount(std::string_view panel, std::size_t locks, std::size_t prices);

/// Shows each lock of an item not owned, hides the others, and writes each price into its label
/// (owned items keep showing theirs).
void ShowLocksAndPrices(const PrefStore& prefs, std::string_view prefix, int count,
                        const std::vector<Ref<GameObject>>& locks, const std::vector<int>& prices,
                        const std::vector<Ref<Label>>& priceTexts);

/// Hides every marker, then shows marker `index`.
void Highlight(const std::vector<Ref<GameObject>>& markers, int index);

/// Writes each name into its label, in capitals as the tiles show them.
void ShowNames(const std::vector<std::string>& names, const std::vector<Ref<Label>>& nameTexts);

void Show(const Ref<GameObject>& object, bool shown);

}  // namespace shelf
}  // namespace ls
