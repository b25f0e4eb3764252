/*
 * Keeps a text with the spans of its items or of its lines, one view at a time, over a buffer that
 * may be a pool of pieces. The item and line accessors call Use first, which joins a stale pool
 * and rescans whenever the view changes. Writes pass through SetPiece, which splits a piece at the
 * view's separators, to PutPiece, which puts each part in place, on the buffer's end or after the
 * last piece. Each write updates length_, held_ and inner_, so counts need no rescan. Whole and
 * Release join the pool, and FindKey builds the key index lazily.
 */
#include "lang/engine/indexed_text.h"

#include <algorithm>
#include <string>

namespace rvk::engine {

namespace {

bool IsItemSeparator(char16_t c) { return c == u',' || c == u'、' || c == u'，'; }

size_t LineBreaksIn(TextView text) {
  size_t count = 0;
  // CR LF is two characters, so the search resumes two past each match: "\r\n\r\n" counts 2.
  for (size_t at = text.find(kLineBreak); at != TextView::npos; at = text.find(kLineBreak, at + 2)) ++count;
  return count;
}

size_t SeparatorsIn(TextView text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), IsItemSeparator));
}

// The key of a dictionary line: the text before its first "="; a line without one has none.
bool KeyOf(TextView line, TextView& key) {
  // "a=b=c" has key "a"; "=x" has an empty key, which still counts as a key.
  const size_t equals = line.find(u'=');
  if (equals == TextView::npos) return false;
  key = line.substr(0, equals);
  return true;
}

// Garbage a pool may hold beyond what it holds before it is joined again.
constexpr size_t kGarbageAllowance = size_t{1} << 16;

}  // namespace

// No view is built yet: the whole text is both length_ and held_, and there are no spans until Use
// scans it.
IndexedText::IndexedText(Text text) : buffer_(std::move(text)), length_(buffer_.size()), held_(buffer_.size()) {}

IndexedText::IndexedText(const IndexedText& other)
    : buffer_(other.buffer_),
      spans_(other.spans_),
      view_(other.view_),
      stale_(other.stale_),
      length_(other.length_),
      held_(other.held_),
      inner_(other.inner_),
      oddSeparators_(other.oddSeparators_) {}

const Text& IndexedText::Whole() {
  if (stale_) Join();
  return buffer_;
}

// Joining first makes the moved-out buffer the current text; the reset leaves no view, no spans
// and no key index.
Text IndexedText::Release() {
  if (stale_) Join();
  Text text = std::move(buffer_);
  *this = IndexedText();
  return text;
}

void IndexedText::Join() {
  Text joined;
  joined.reserve(length_);
  const TextView separator = view_ == View::kLines ? kLineBreak : TextView(u",");
  for (size_t i = 0; i < spans_.size(); ++i) {
    if (i > 0) joined += separator;
    Span& span = spans_[i];
    const uint32_t at = static_cast<uint32_t>(joined.size());
    joined += Piece(span);
    span.at = at;
  }
  buffer_ = std::move(joined);
  oddSeparators_ = false;
  // After a join, only the separators are garbage: lines "a", "b", "c" give length_ 7 and held_ 3.
  held_ = length_ - (spans_.empty() ? 0 : (spans_.size() - 1) * SeparatorSize());
  stale_ = false;
}

void IndexedText::Scan(size_t from, size_t end) {
  const TextView text = TextView(buffer_).substr(0, end);
  size_t start = from;
  if (view_ == View::kItems) {
    for (size_t i = from; i < end; ++i) {
      if (IsItemSeparator(text[i])) {
        if (text[i] != u',') oddSeparators_ = true;
        spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(i - start)});
        start = i + 1;
      }
    }
  } else {
    for (size_t at = text.find(kLineBreak, from); at != TextView::npos; at = text.find(kLineBreak, at + 2)) {
      spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(at - start)});
      start = at + 2;
    }
  }
  // The part after the last separator is always a piece, possibly empty, so N separators give N+1
  // pieces.
  spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
  inner_ += Inner(text.substr(from));
}

size_t IndexedText::Inner(TextView piece) const {
  return view_ == View::kItems ? LineBreaksIn(piece) : SeparatorsIn(piece);
}

void IndexedText::Use(View view) {
  if (view_ == view) return;
  if (stale_) Join();
  // The key index belongs to the line view, and the old view's pieces may sit in a pool, hence the
  // join before rescanning.
  keys_.reset();
  spans_.clear();
  inner_ = 0;
  oddSeparators_ = false;
  view_ = view;
  Scan(0, buffer_.size());
  held_ = buffer_.size() - (spans_.size() - 1) * SeparatorSize();
}

void IndexedText::Append(TextView more) {
  if (more.empty()) return;
  // Without a view there are no spans to keep, so the buffer grows and stays the text.
  if (view_ == View::kNone) {
    buffer_ += more;
    length_ = held_ = buffer_.size();
    return;
  }
  if (stale_) Join();
  // The last piece runs on into what is added: it is cut again from its start.
  const Span last = spans_.back();
  spans_.pop_back();
  inner_ -= Inner(Piece(last));
  const size_t before = buffer_.size();
  buffer_ += more;
  const size_t pieces = spans_.size();
  // Rescanning from the old last piece's start finds a CR LF split between the two texts: "a\r"
  // followed by "\nb" gives lines "a" and "b".
  Scan(last.at, buffer_.size());
  length_ = buffer_.size();
  held_ = length_ - (spans_.size() - 1) * SeparatorSize();
  if (keys_) {
    // The old last line keeps its key only when it had one; the added lines add theirs where new.
    TextView key;
    // Appending can give an unkeyed last line a key, as "ab" followed by "=c" does; a keyed line
    // keeps its key because its first "=" stays where it was.
    if (!KeyOf(TextView(buffer_).substr(last.at, before - last.at), key)) {
      keys_.reset();
      return;
    }
    // Index `pieces` is the old last line; later ones are new, and try_emplace leaves an earlier
    // line with the same key in place.
    for (size_t r = pieces + 1; r < spans_.size(); ++r) {
      if (KeyOf(Piece(spans_[r]), key)) keys_->try_emplace(Text(key), static_cast<uint32_t>(r));
    }
  }
}

size_t IndexedText::ItemCount() {
  Use(View::kItems);
  return spans_.size();
}

TextView IndexedText::Item(size_t k) {
  Use(View::kItems);
  return k < spans_.size() ? Piece(spans_[k]) : TextView();
}

size_t IndexedText::LineCount() {
  Use(View::kLines);
  return spans_.size();
}

TextView IndexedText::Line(size_t r) {
  Use(View::kLines);
  return r < spans_.size() ? Piece(spans_[r]) : TextView();
}

size_t IndexedText::LengthAfterSetItem(size_t k, size_t itemSize) {
  Use(View::kItems);
  if (k < spans_.size()) return length_ - spans_[k].size + itemSize;
  // Past the end, each new item adds one separator: "a,b,c" (5) with k 4 and a one-character item
  // gives 5 + 2 + 1 = 8, "a,b,c,,x".
  return length_ + (k + 1 - spans_.size()) + itemSize;
}

size_t IndexedText::LengthAfterSetLine(size_t r, size_t lineSize) {
  Use(View::kLines);
  if (r < spans_.size()) return length_ - spans_[r].size + lineSize;
  // Line separators are CR LF, hence two characters per new line.
  return length_ + (r + 1 - spans_.size()) * 2 + lineSize;
}

void IndexedText::SetItem(size_t k, TextView item) {
  Use(View::kItems);
  SetPiece(k, item);
}

void IndexedText::SetLine(size_t r, TextView line) {
  Use(View::kLines);
  if (keys_ && r < spans_.size()) {
    TextView before, after;
    const bool had = KeyOf(Piece(spans_[r]), before);
    // The index maps keys to line numbers, so a changed, gained or lost key, or a line that splits
    // and shifts the lines after it, drops it.
    if (had != KeyOf(line, after) || before != after || line.find(kLineBreak) != TextView::npos) keys_.reset();
  }
  SetPiece(r, line);
}

void IndexedText::AddLine(TextView line) {
  Use(View::kLines);
  const size_t r = spans_.size();
  TextView key;
  // Only a single line with a key extends the index at the new line number; any other line drops
  // it.
  if (keys_ && line.find(kLineBreak) == TextView::npos && KeyOf(line, key)) {
    keys_->try_emplace(Text(key), static_cast<uint32_t>(r));
  } else {
    keys_.reset();
  }
  SetPiece(r, line);
}

size_t IndexedText::FindKey(TextView key) {
  Use(View::kLines);
  if (!keys_) {
    keys_ = std::make_unique<KeyLines>();
    keys_->reserve(spans_.size());
    TextView lineKey;
    for (size_t r = 0; r < spans_.size(); ++r) {
      if (KeyOf(Piece(spans_[r]), lineKey)) keys_->try_emplace(Text(lineKey), static_cast<uint32_t>(r));
    }
  }
  const auto found = keys_->find(key);
  return found == keys_->end() ? npos : found->second;
}

size_t IndexedText::LineBreaks() {
  if (view_ == View::kNone) Use(View::kLines);
  // In the line view each boundary between spans is one CR LF; in the item view CR LF lie only
  // inside items, where inner_ counts them.
  return view_ == View::kItems ? inner_ : spans_.size() - 1;
}

size_t IndexedText::Separators() {
  if (view_ == View::kNone) Use(View::kLines);
  return view_ == View::kItems ? spans_.size() - 1 : inner_;
}

bool IndexedText::EndsWithLineBreak() {
  if (view_ == View::kNone) Use(View::kLines);
  // A text ending in CR LF has an empty last line, but a single empty span is just the empty text.
  if (view_ == View::kLines) return spans_.size() >= 2 && spans_.back().size == 0;
  return Piece(spans_.back()).ends_with(kLineBreak);
}

bool IndexedText::SeparatorAt(TextView text, size_t at) const {
  return view_ == View::kItems ? IsItemSeparator(text[at]) : text.substr(at).starts_with(kLineBreak);
}

void IndexedText::SetPiece(size_t index, TextView piece) {
  size_t cut = 0;
  while (cut < piece.size() && !SeparatorAt(piece, cut)) ++cut;
  if (cut == piece.size()) {
    PutPiece(index, piece);
    return;
  }
  // A piece that holds the view's separator becomes several, each after the one before.
  const Text copy(piece);  // the piece may lie in the buffer, which a write may move
  const TextView rest = copy;
  PutPiece(index, rest.substr(0, cut));
  size_t start = cut + SeparatorSize();
  for (size_t next = index + 1;; ++next) {
    size_t end = start;
    while (end < rest.size() && !SeparatorAt(rest, end)) ++end;
    // Each later part is inserted after the one before, shifting the pieces after it: setting item
    // 1 of "a,b,c" to "x,y" gives "a,x,y,c". A trailing separator leaves an empty last piece.
    spans_.insert(spans_.begin() + static_cast<ptrdiff_t>(next), Span{static_cast<uint32_t>(buffer_.size()), 0});
    length_ += SeparatorSize();
    stale_ = true;
    PutPiece(next, rest.substr(start, end - start));
    if (end == rest.size()) break;
    start = end + SeparatorSize();
  }
}

void IndexedText::PutPiece(size_t index, TextView piece) {
  if (index >= spans_.size()) {
    const size_t added = index + 1 - spans_.size();
    length_ += added * SeparatorSize();
    // The buffer must be exactly the text, with "," between all items, for pieces to go straight
    // on its end: "a,b" with index 3 and "z" becomes "a,b,,z", length 6.
    if (!stale_ && !oddSeparators_) {
      // Pieces added after the last one keep the buffer the text: separators and the piece go on its end.
      const bool inBuffer = piece.data() >= buffer_.data() && piece.data() < buffer_.data() + buffer_.size();
      // A piece taken from the buffer is copied first, because appending may reallocate the buffer
      // and leave the view dangling.
      const Text copy = inBuffer ? Text(piece) : Text();
      const TextView separator = view_ == View::kLines ? kLineBreak : TextView(u",");
      for (size_t i = 0; i < added; ++i) {
        buffer_ += separator;
        spans_.push_back({static_cast<uint32_t>(buffer_.size()), 0});
      }
      buffer_ += inBuffer ? TextView(copy) : piece;
      spans_.back().size = static_cast<uint32_t>(piece.size());
      inner_ += Inner(piece);
      held_ += piece.size();
      length_ += piece.size();
      return;
    }
    // Empty pieces at the end of the pool: a span must never reach past the buffer.
    spans_.resize(index + 1, Span{static_cast<uint32_t>(buffer_.size()), 0});
    stale_ = true;
  }
  if (oddSeparators_) stale_ = true;  // joining writes "," between all items
  Span& span = spans_[index];
  inner_ -= Inner(Piece(span));
  inner_ += Inner(piece);
  length_ = length_ - span.size + piece.size();
  held_ = held_ - span.size + piece.size();
  if (piece.size() <= span.size) {
    // In the old piece's place; a shorter piece leaves a gap, so the buffer is no longer the text.
    std::char_traits<char16_t>::move(buffer_.data() + span.at, piece.data(), piece.size());
    if (piece.size() < span.size) stale_ = true;
    span.size = static_cast<uint32_t>(piece.size());
    return;
  }
  const bool inBuffer = piece.data() >= buffer_.data() && piece.data() < buffer_.data() + buffer_.size();
  const Text copy = inBuffer ? Text(piece) : Text();
  const size_t at = buffer_.size();
  buffer_ += inBuffer ? TextView(copy) : piece;
  span = {static_cast<uint32_t>(at), static_cast<uint32_t>(piece.size())};
  stale_ = true;
  // Joins once the garbage exceeds what the pool holds by more than the allowance: with held_
  // 1000, once the buffer passes 67536 characters.
  if (buffer_.size() - held_ > held_ + kGarbageAllowance) Join();
}

}  // namespace rvk::engine
