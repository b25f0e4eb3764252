/* A library for the native-call tests: each function shows one way arguments travel and come back. */
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* Argument order: digits in the order written. */
EXPORT int order3(int a, int b, int c) { return a * 100 + b * 10 + c; }
EXPORT int negate(int x) { return -x; }
EXPORT int no_arguments(void) { return 42; }
/* A 64-bit parameter receives the whole number; the result is still read as 32 bits. */
EXPORT long long wide_sum(long long a, long long b) { return a + b; }

/* By reference: a 32-bit cell. */
EXPORT void store_five(int32_t* cell) { *cell = 5; }
EXPORT int32_t add_into(int32_t* cell, int32_t amount) {
  *cell += amount;
  return *cell;
}

/* Texts in CP932 (bytes) and UTF-16. */
EXPORT int byte_length(const char* text) { return (int)strlen(text); }
EXPORT void upper_ascii(char* text) {
  for (; *text; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
  }
}
/* Writes "OK" and cuts the text there: what comes back ends at the first zero. */
EXPORT void write_ok(char* text) { memcpy(text, "OK", 3); }
EXPORT int unit_length(const uint16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}
EXPORT void swap_first_two(uint16_t* text) {
  if (text[0] && text[1]) {
    uint16_t first = text[0];
    text[0] = text[1];
    text[1] = first;
  }
}

/* Byte buffers. */
EXPORT int sum_bytes(const uint8_t* bytes, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}
EXPORT void reverse_bytes(uint8_t* bytes, int count) {
  for (int i = 0; i < count / 2; ++i) {
    uint8_t b = bytes[i];
    bytes[i] = bytes[count - 1 - i];
    bytes[count - 1 - i] = b;
  }
}

/* Structures, laid out as the compiler lays them out. */
struct inner {
  int32_t value;
  char name[6];
};
struct mixed {
  uint8_t one;
  uint16_t two;
  int32_t four;
  int64_t eight;
  double real;
  float single;
  char text[8];
  uint8_t bytes[3];
  struct inner* next;
};
EXPORT int mixed_size(void) { return (int)sizeof(struct mixed); }
/* Reads every member (the sum proves what arrived), then writes each back changed. */
EXPORT int update_mixed(struct mixed* m) {
  int seen = m->one + m->two + m->four + (int)m->eight + (int)m->real + (int)m->single + (int)strlen(m->text) +
             m->next->value;
  m->one = 0xFF;
  m->two = 0xFFFF;
  m->four = -2;
  m->eight = -3;
  m->real = m->real * 2;
  m->single = 0.5f;
  memcpy(m->text, "abc\0de", 7);
  m->bytes[0] = 1;
  m->bytes[2] = 255;
  m->next->value += 1;
  memcpy(m->next->name, "nest", 5);
  return seen;
}

/* Faults a wrongly declared function causes. */
EXPORT int read_through(const int* address) { return *address; }
EXPORT void overrun(char* text) { memset(text, 'x', 1 << 16); }
