#include "lang/engine/name_suggestions.h"

#include <algorithm>
#include <tuple>

namespace rvk::engine {

namespace {

bool IsHiragana(char16_t c) { return c >= u'ぁ' && c <= u'ゟ'; }
bool IsKanji(char16_t c) { return (c >= u'一' && c <= u'鿿') || c == u'々'; }

// The leading run of a name before its first hiragana, when the name holds a kanji: 足せ → 足, 起動して待 → 起動.
TextView KanjiStem(TextView name) {
  size_t end = 0;
  while (end < name.size() && !IsHiragana(name[end])) ++end;
  const TextView stem = name.substr(0, end);
  return std::any_of(stem.begin(), stem.end(), IsKanji) ? stem : TextView{};
}

// Short words allow one edit; longer ones a few more.
size_t AllowedEdits(size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

}  // namespace

size_t EditDistance(TextView a, TextView b, size_t limit) {
  const size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (best > limit) return limit + 1;
  }
  return row[b.size()];
}

std::vector<Text> NearestNames(TextView word, std::span<const TextView> candidates, size_t most) {
  if (word.empty() || most == 0) return {};
  const size_t allowed = AllowedEdits(word.size());
  // (distance, characters not shared at the start, order, name): among equally near names, one that begins as the
  // word does is the likelier meaning (足す → 足せ before 消す).
  std::vector<std::tuple<size_t, size_t, size_t, TextView>> found;
  for (size_t order = 0; order < candidates.size(); ++order) {
    const TextView name = candidates[order];
    if (name.empty() || name == word) continue;
    size_t distance = EditDistance(word, name, allowed);
    // An edit that replaces every character is no likeness.
    if (distance >= std::max(word.size(), name.size())) distance = allowed + 1;
    const TextView stem = KanjiStem(name);
    if (distance > allowed && !stem.empty() && word.starts_with(stem)) distance = 1;
    if (distance <= allowed) {
      const size_t shared = static_cast<size_t>(
          std::mismatch(word.begin(), word.end(), name.begin(), name.end()).first - word.begin());
      found.emplace_back(distance, word.size() - shared, order, name);
    }
  }
  std::stable_sort(found.begin(), found.end());
  std::vector<Text> names;
  for (const auto& [distance, unshared, order, name] : found) {
    if (names.size() == most) break;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

}  // namespace rvk::engine
