/*
 * Implements Value's lazy representation: a text lives in text_, in a shared IndexedText once it
 * reaches IndexedFromLength(), or only as number_ while textPending_ says its digits are not yet
 * written. Readers (text, Number, IndexForReading) fill these caches on demand through mutable
 * members. Writers (Set, Writable, Append, IndexForWriting) first Forget what no longer matches,
 * or Unshare an index that other copies still hold.
 */
#include "lang/engine/value.h"

#include "lang/engine/numbers.h"

namespace rvk::engine {

size_t& IndexedFromLength() {
  static size_t length = 256;
  return length;
}

Value::Value(const Value& other) { *this = other; }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // A pending whole number is skipped, because its text_ is still empty; only a written plain text
  // long enough is indexed here.
  if (!other.indexed_ && !other.textPending_ && other.text_.size() >= IndexedFromLength()) {
    // A long text is moved into shared storage once, so that this copy and the next ones cost nothing.
    other.indexed_ = std::make_shared<IndexedText>(std::move(other.text_));
    other.text_.clear();
  }
  indexed_ = other.indexed_;
  text_ = indexed_ ? Text() : other.text_;
  number_ = other.number_;
  numberKnown_ = other.numberKnown_;
  textPending_ = other.textPending_;
  return *this;
}

const Text& Value::text() const {
  if (indexed_) return indexed_->Whole();
  if (textPending_) {
    WholeNumberDigits digits;
    text_.assign(digits.Write(number_));
    textPending_ = false;
  }
  return text_;
}

size_t Value::Length() const {
  if (indexed_) return indexed_->Length();
  return text().size();
}

void Value::Forget() {
  indexed_.reset();
  numberKnown_ = false;
  textPending_ = false;
}

void Value::Set(Text text) {
  Forget();
  text_ = std::move(text);
}

void Value::Set(TextView text) {
  Forget();
  text_.assign(text);
}

void Value::SetWithNumber(Text text, double number) {
  Set(std::move(text));
  number_ = number;
  numberKnown_ = true;
}

void Value::SetWithNumber(TextView text, double number) {
  Set(text);
  number_ = number;
  numberKnown_ = true;
}

void Value::SetWholeNumber(double number) {
  indexed_.reset();
  number_ = number;
  numberKnown_ = true;
  textPending_ = true;
}

double Value::Number() const {
  if (!numberKnown_) {
    number_ = ToNumber(text());
    numberKnown_ = true;
  }
  return number_;
}

Text& Value::Writable() {
  if (indexed_) {
    // The only holder can take the index's text without copying it, while a shared index must keep
    // its text for the other copies.
    text_ = indexed_.use_count() == 1 ? indexed_->Release() : indexed_->Whole();
  } else {
    text();
  }
  Forget();
  return text_;
}

void Value::Unshare() {
  if (indexed_ && indexed_.use_count() > 1) indexed_ = std::make_shared<IndexedText>(*indexed_);
}

void Value::Append(TextView more) {
  if (!indexed_) {
    Writable() += more;
    return;
  }
  Unshare();
  numberKnown_ = false;
  indexed_->Append(more);
}

IndexedText* Value::IndexForReading() const {
  if (!indexed_) {
    // Null for a number-only value or a short text. For example, with the default of 256, a
    // 255-unit text is scanned and a 256-unit text gets an index.
    if (textPending_ || text_.size() < IndexedFromLength()) return nullptr;
    indexed_ = std::make_shared<IndexedText>(std::move(text_));
    text_.clear();
  }
  return indexed_.get();
}

IndexedText* Value::IndexForWriting() {
  IndexedText* index = IndexForReading();
  if (!index) return nullptr;
  Unshare();
  numberKnown_ = false;
  return indexed_.get();
}

}  // namespace rvk::engine
