/*
 * Builds a block of memory for a C structure described by a dictionary (__Total, __Keys, __Size
 * and one value per key), and later writes the block's contents back into the dictionary.
 * LayOutStructure gives each member a kind from the first character of its key and an offset with
 * natural alignment. Build allocates the block and fills each member by kind. A nested member
 * becomes a pointer to a child block that the parent owns in nested_. ReadBack walks the same
 * layout to decode every member, recursing into children. Nesting is limited to 32 levels and
 * sizes to 1 GiB.
 */
#include "native/structure_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/encodings/cp932.h"

namespace rvk::native {

using engine::DictGet;
using engine::DictSet;

namespace {

constexpr int kDeepestNesting = 32;
constexpr size_t kLargestBlock = size_t{1} << 30;

// The kind comes from the key's first character: "$name" is text, "%x" is a double, "count" is an
// integer.
MemberKind KindOf(TextView name) {
  if (name.empty()) return MemberKind::kInteger;
  switch (name.front()) {
    case u'@': return MemberKind::kNested;
    case u'$': return MemberKind::kText;
    case u'#': return MemberKind::kBytes;
    case u'!': return MemberKind::kFloat;
    case u'%': return MemberKind::kDouble;
    default: return MemberKind::kInteger;
  }
}

// A member is aligned to its size only for sizes 2, 4 and 8, so a 3-byte integer or any text or
// byte member has alignment 1.
size_t AlignmentOf(const MemberLayout& member) {
  if (member.kind == MemberKind::kText || member.kind == MemberKind::kBytes) return 1;
  switch (member.size) {
    case 2: return 2;
    case 4: return 4;
    case 8: return 8;
    default: return 1;
  }
}

Text DecimalText(long long value) { return text::FromAscii(std::to_string(value)); }
Text DecimalText(unsigned long long value) { return text::FromAscii(std::to_string(value)); }

}  // namespace

int64_t WholeNumber(double value) {
  // NaN gives 0. The limits below catch out-of-range values before the cast; 9223372036854775807.0
  // as a double equals 2^63.
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding mode: half to even
  if (rounded >= 9223372036854775807.0) return INT64_MAX;
  if (rounded <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(rounded);
}

std::optional<StructureLayout> LayOutStructure(TextView dictionary) {
  const double total = engine::ToNumber(DictGet(dictionary, u"__Total"));
  // This test also rejects a NaN total.
  if (!(total >= 1)) return std::nullopt;
  const std::vector<Text> keys = engine::ListToItems(DictGet(dictionary, u"__Keys"));
  const std::vector<Text> sizes = engine::ListToItems(DictGet(dictionary, u"__Size"));
  StructureLayout layout;
  size_t largestAlignment = 1;
  size_t end = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].empty()) continue;
    MemberLayout member;
    member.name = keys[i];
    member.kind = KindOf(keys[i]);
    const double written = i < sizes.size() ? engine::ToNumber(sizes[i]) : 0;
    // A missing, zero or negative size gives 0, and a size is capped at kLargestBlock.
    member.size = written > 0 ? static_cast<size_t>(std::min<double>(std::nearbyint(written), kLargestBlock)) : 0;
    // Nested, float and double members take fixed sizes of a pointer, 4 and 8, whatever __Size
    // says.
    if (member.kind == MemberKind::kNested) member.size = sizeof(void*);
    if (member.kind == MemberKind::kFloat) member.size = sizeof(float);
    if (member.kind == MemberKind::kDouble) member.size = sizeof(double);
    const size_t alignment = AlignmentOf(member);
    largestAlignment = std::max(largestAlignment, alignment);
    // For members "a" (size 1), "b" (size 4) and "%c": a is at offset 0 and ends at 1, b is at 4
    // and ends at 8, %c is at 8 and ends at 16.
    member.offset = (end + alignment - 1) / alignment * alignment;
    end = member.offset + member.size;
    if (end > kLargestBlock) return std::nullopt;
    layout.members.push_back(std::move(member));
  }
  // The end is rounded up to the largest alignment; in the example above it stays 16 with
  // alignment 8.
  end = (end + largestAlignment - 1) / largestAlignment * largestAlignment;
  // __Total can enlarge the block but never shrink it: a total of 10 gives 16, and a total of 24
  // gives 24.
  layout.size = std::max(end, static_cast<size_t>(std::min<double>(std::nearbyint(total), kLargestBlock)));
  return layout;
}

std::unique_ptr<StructureBlock> StructureBlock::Build(TextView dictionary, int depth) {
  if (depth > kDeepestNesting) return nullptr;
  std::optional<StructureLayout> layout = LayOutStructure(dictionary);
  if (!layout) return nullptr;
  std::unique_ptr<StructureBlock> block(new StructureBlock(std::move(*layout)));
  if (!block->memory_.ok()) return nullptr;
  // nested_ runs parallel to the members; only the slots of nested members are filled.
  block->nested_.resize(block->layout_.members.size());
  for (size_t i = 0; i < block->layout_.members.size(); ++i) {
    const MemberLayout& member = block->layout_.members[i];
    uint8_t* at = block->address() + member.offset;
    const Text value = DictGet(dictionary, member.name);
    switch (member.kind) {
      case MemberKind::kNested: {
        block->nested_[i] = Build(value, depth + 1);
        // Any nested member that fails to build fails the whole block.
        if (!block->nested_[i]) return nullptr;
        const uint8_t* address = block->nested_[i]->address();
        // The child's address is stored in the parent's memory. The child is owned by nested_, so
        // it lives as long as the parent.
        std::memcpy(at, &address, sizeof address);
        break;
      }
      case MemberKind::kText: {
        if (member.size == 0) break;
        const std::string bytes = encodings::EncodeCp932(value);
        // At most size-1 bytes are copied so a zero byte always ends the text: with size 8,
        // "abcdefghij" keeps 7 bytes.
        std::memcpy(at, bytes.data(), std::min(bytes.size(), member.size - 1));  // the rest stays zero
        break;
      }
      case MemberKind::kBytes:
        break;  // zero bytes
      case MemberKind::kFloat: {
        const float number = static_cast<float>(engine::ToNumber(value));
        std::memcpy(at, &number, sizeof number);
        break;
      }
      case MemberKind::kDouble: {
        const double number = engine::ToNumber(value);
        std::memcpy(at, &number, sizeof number);
        break;
      }
      case MemberKind::kInteger: {
        const uint64_t number = static_cast<uint64_t>(WholeNumber(engine::ToNumber(value)));
        // Bytes are written low byte first and cut to the member size: -1 in a 2-byte member
        // becomes FF FF. Sizes above 8 get only 8 bytes.
        for (size_t b = 0; b < member.size && b < 8; ++b) at[b] = static_cast<uint8_t>(number >> (8 * b));
        break;
      }
    }
  }
  return block;
}

Text StructureBlock::ReadBack(TextView dictionary) const {
  // Starting from the whole dictionary keeps keys that the layout does not cover.
  Text result(dictionary);
  for (size_t i = 0; i < layout_.members.size(); ++i) {
    const MemberLayout& member = layout_.members[i];
    const uint8_t* at = address() + member.offset;
    Text value;
    switch (member.kind) {
      case MemberKind::kNested:
        // The child reads back into the nested dictionary as it stands in result.
        value = nested_[i]->ReadBack(DictGet(result, member.name));
        break;
      case MemberKind::kText: {
        value = encodings::DecodeCp932(std::string_view(reinterpret_cast<const char*>(at), member.size));
        // Zero padding becomes spaces and is trimmed, so any trailing spaces of the text itself
        // are trimmed as well.
        std::replace(value.begin(), value.end(), u'\0', u' ');
        while (!value.empty() && value.back() == u' ') value.pop_back();
        break;
      }
      case MemberKind::kBytes: {
        std::vector<Text> items;
        // Byte members read back as a comma-separated list of decimals, such as "0,255,3".
        for (size_t b = 0; b < member.size; ++b) items.push_back(DecimalText(static_cast<unsigned long long>(at[b])));
        value = engine::ItemsToList(items, u",");
        break;
      }
      case MemberKind::kFloat: {
        float number;
        std::memcpy(&number, at, sizeof number);
        value = engine::NumberText(number);
        break;
      }
      case MemberKind::kDouble: {
        double number;
        std::memcpy(&number, at, sizeof number);
        value = engine::NumberText(number);
        break;
      }
      case MemberKind::kInteger: {
        uint64_t number = 0;
        // The bytes are assembled low byte first, mirroring how Build wrote them.
        for (size_t b = 0; b < member.size && b < 8; ++b) number |= uint64_t{at[b]} << (8 * b);
        // Members of up to four bytes read back unsigned (FF FF is 65535); eight bytes hold a signed number.
        value = member.size >= 8 ? DecimalText(static_cast<long long>(number))
                                 : DecimalText(static_cast<unsigned long long>(number));
        break;
      }
    }
    // DictSet returns the updated text, so result is replaced for each member.
    result = DictSet(result, member.name, value);
  }
  return result;
}

}  // namespace rvk::native
