#pragma once
#include <cstdarg>
#include <cstddef>

// An owned text: one pointer to a tracked heap copy. Null ("no text") and the
// empty text are different states.
class HeapString {
public:
  HeapString() = default;
  explicit HeapString(const char* text) { Assign(text); }
  HeapString(const HeapString& other) { Assign(other.text_); }
  HeapString& operator=(const HeapString& other) {
    if (this != &other) Assign(other.text_);
    return *this;
  }
  ~HeapString() { Clear(); }

  void Assign(const char* text);
  // Copies `length` bytes of the text and ends them.
  void AssignPart(const char* text, size_t length);
  void AssignCopy(const HeapString& other) { Assign(other.text_); }
  void Clear();
  // Formats into a 1024-character buffer (longer results are cut); a null
  // format clears.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void Append(const char* text);

  int Compare(const HeapString& other) const { return CompareText(other.text_); }
  int CompareText(const char* text) const;
  int CompareNoCase(const HeapString& other) const { return CompareNoCaseText(other.text_); }
  int CompareNoCaseText(const char* text) const;
  bool EqualsNoCase(const HeapString& other) const { return EqualsNoCaseText(other.text_); }
  bool EqualsNoCaseText(const char* text) const;

  const char* Get() const { return text_; }
  // The text, or "" for a null string, for places that print it.
  const char* Str() const { return text_ ? text_ : ""; }
  bool IsNull() const { return text_ == nullptr; }

private:
  char* text_ = nullptr;
};
