// The value a variable holds.
//
// Every value in a program is text, and every read of a whole value gives exactly the text the language defines.
// Beside the text a Value keeps what makes the common uses fast, none of which a program can see:
//  - the number the text reads as (ToNumber), once known. A whole number below 1E+15 may be held without its
//    text at all, and the digits are written only when the text is read (a loop counter never needs them);
//  - for a long text used as a list, a table or a dictionary, an IndexedText: its items or lines as spans, so
//    that reading or writing one element does not go through the whole text (indexed_text.h). The text is joined
//    again only when the whole of it is read;
//  - copies share an IndexedText (a long value passed to a procedure costs nothing); the first write through one
//    of them gives it a copy of its own.
// Short texts stay in the Value itself and their elements are found by scanning: for them that is as fast.
#pragma once

#include <memory>
#include <optional>

#include "lang/engine/indexed_text.h"
#include "lang/text/text.h"

namespace rvk::engine {

// Texts from this length on get an index when used by element, and are shared rather than copied. A test may
// lower it (to 0: every text) to run the indexed paths on small values.
size_t& IndexedFromLength();

class Value {
 public:
  Value() = default;
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;

  // The whole text.
  const Text& text() const;
  size_t Length() const;

  void Set(Text text);
  void Set(TextView text);
  // A text known to read as `number` (ToNumber(text) == number).
  void SetWithNumber(Text text, double number);
  void SetWithNumber(TextView text, double number);
  // A whole number that NumberText writes back exactly; its text is written when first read.
  void SetWholeNumber(double number);
  // ToNumber(text()), remembered.
  double Number() const;
  bool NumberKnown() const { return numberKnown_; }

  // The text to change in place; the number and the index are forgotten.
  Text& Writable();
  // The text followed by `more`, keeping the index current.
  void Append(TextView more);
  // Whether this value and `other` share one stored text (so they are equal).
  bool SharesTextWith(const Value& other) const { return indexed_ && indexed_ == other.indexed_; }

  // The index of the text for reading, made when the text is long enough; null for a short text.
  IndexedText* IndexForReading() const;
  // The same for writing one element: the number is forgotten and a shared index is copied first.
  IndexedText* IndexForWriting();

 private:
  void Forget();
  void Unshare();

  // The text lives in `indexed_` when there is one, else in `text_` (unless only the number is known yet).
  mutable Text text_;
  mutable std::shared_ptr<IndexedText> indexed_;
  mutable double number_ = 0;
  mutable bool numberKnown_ = false;
  mutable bool textPending_ = false;  // `text_` is still to be written from `number_`
};

}  // namespace rvk::engine
