// A text used as a list, a table or a dictionary, with an index of its pieces so that one element is read or
// written without going through the whole text.
//
// The index is one of two views, built on first need: the items of a list (cut at ",", "、" and "，"; line breaks
// stay inside items) or the lines of a table or a dictionary (cut at CR LF). Each piece is a span of `buffer_`.
// While the text is current the spans tile the buffer, which is the text itself. Writing a piece puts it in the
// old piece's place when it fits, else at the end of the buffer; either way the buffer may stop being the text
// (it is then a pool that holds the pieces and some garbage) and the text is stale until the whole of it is read,
// which joins the pieces into a fresh buffer. A pool whose garbage outgrows what it holds is joined too, so a
// loop of writes costs time and memory in proportion to what it writes.
//
// Joining puts "," between items and CR LF between lines. For items that is the text a store makes anyway (it
// turns "、" and "，" into ","); lines keep their own text.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

class IndexedText {
 public:
  enum class View : uint8_t { kNone, kItems, kLines };

  explicit IndexedText(Text text = {});
  // A copy leaves out the key index, which it builds again when asked.
  IndexedText(const IndexedText& other);
  IndexedText& operator=(IndexedText&&) = default;

  // The whole text, joined again when stale.
  const Text& Whole();
  size_t Length() const { return length_; }
  // Takes the text out; the object is left empty.
  Text Release();
  // The text followed by `more`; the view stays built.
  void Append(TextView more);

  // Items of the list view. Item(k) is "" past the last item. SetItem adds empty items up to k; the item is
  // stored as given (already escaped).
  size_t ItemCount();
  TextView Item(size_t k);
  void SetItem(size_t k, TextView item);
  size_t LengthAfterSetItem(size_t k, size_t itemSize);

  // Lines of the table view, the same way. A line given to SetLine or AddLine may hold CR LF: it becomes several.
  size_t LineCount();
  TextView Line(size_t r);
  void SetLine(size_t r, TextView line);
  size_t LengthAfterSetLine(size_t r, size_t lineSize);
  // A line after the last one (CR LF between).
  void AddLine(TextView line);
  // The first line whose text before its first "=" is `key`, or npos. `key` holds neither "=" nor CR LF.
  size_t FindKey(TextView key);

  // Counts over the whole text, from the view that is built (the line view when none is).
  size_t LineBreaks();  // CR LF
  size_t Separators();  // ",", "、" and "，"
  bool EndsWithLineBreak();

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  struct Span {
    uint32_t at;
    uint32_t size;
  };
  void Use(View view);
  void Join();
  void Scan(size_t from, size_t end);  // adds the pieces of buffer_[from, end) to spans_
  TextView Piece(const Span& span) const { return TextView(buffer_).substr(span.at, span.size); }
  size_t Inner(TextView piece) const;  // what `inner_` counts in one piece
  bool SeparatorAt(TextView text, size_t at) const;
  void SetPiece(size_t index, TextView piece);
  void PutPiece(size_t index, TextView piece);  // a piece without a separator
  size_t SeparatorSize() const { return view_ == View::kLines ? 2 : 1; }

  Text buffer_;
  std::vector<Span> spans_;
  View view_ = View::kNone;
  bool stale_ = false;
  size_t length_ = 0;  // the text's length: the pieces and one separator between each two
  size_t held_ = 0;    // the pieces' length; buffer_.size() - held_ is garbage
  size_t inner_ = 0;   // items: CR LF inside them; lines: separators inside them
  // Items: the text has "、" or "，" between items, which a write turns into "," (so the text is stale).
  bool oddSeparators_ = false;
  // Line of the first occurrence of each key, built on first need; forgotten when a line's key may change.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(TextView key) const { return std::hash<TextView>{}(key); }
  };
  using KeyLines = std::unordered_map<Text, uint32_t, KeyHash, std::equal_to<>>;
  std::unique_ptr<KeyLines> keys_;
};

}  // namespace rvk::engine
