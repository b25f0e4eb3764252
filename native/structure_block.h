// Structures for native calls: a memory block built from a structure dictionary (辞書初期化), read back into the
// dictionary after the call.
//
// Members are laid out in the order of "__Keys" with the sizes of "__Size" and this machine's natural alignment,
// as a C compiler lays out the same struct: each member starts at a multiple of its own size (1, 2, 4 or 8; other
// sizes and text or byte members at any byte), and the block's size is a multiple of its largest alignment. The
// first character of a member's name decides its kind: "@" a pointer to a nested structure (the member's value
// is that structure's dictionary; pointer-sized whatever "__Size" says), "$" a CP932 text of the member's size,
// "#" bytes, "!" a float, "%" a double, anything else a whole number of the member's size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lang/text/text.h"
#include "native/guarded_memory.h"

namespace rvk::native {

enum class MemberKind { kNested, kText, kBytes, kFloat, kDouble, kInteger };

struct MemberLayout {
  Text name;
  MemberKind kind = MemberKind::kInteger;
  size_t offset = 0;
  size_t size = 0;
};

struct StructureLayout {
  std::vector<MemberLayout> members;
  size_t size = 0;
};

// The layout of a structure dictionary; none when its "__Total" is missing or 0 (not made by 辞書初期化).
std::optional<StructureLayout> LayOutStructure(TextView dictionary);

class StructureBlock {
 public:
  // The block of `dictionary`; null when it cannot serve as a structure (none as LayOutStructure, a nested one
  // that cannot, or nesting deeper than 32 levels).
  static std::unique_ptr<StructureBlock> Build(TextView dictionary, int depth = 0);
  uint8_t* address() const { return memory_.data(); }
  size_t size() const { return layout_.size; }
  // `dictionary` with every member's value read back from the block.
  Text ReadBack(TextView dictionary) const;

 private:
  StructureBlock(StructureLayout layout) : layout_(std::move(layout)), memory_(layout_.size) {}
  StructureLayout layout_;
  GuardedBlock memory_;
  std::vector<std::unique_ptr<StructureBlock>> nested_;  // one per member, null for non-nested ones
};

// Rounds half to even and keeps the value inside the 64-bit range (the limits when outside or not a number).
int64_t WholeNumber(double value);

}  // namespace rvk::native
