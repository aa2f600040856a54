/*
 * Turns the byte stream of a terminal into key events. Feed appends new bytes to pending_ and lets
 * DecodeKey take one key or dropped sequence at a time from the front; what is still incomplete
 * stays for the next Feed. Since a lone Escape byte looks like the start of a sequence, the caller
 * has to call EndOfBurst once input pauses to get it as a key.
 */
#include "platform/TerminalKeys.h"

#include "platform/Cp1252.h"

#include <cstdint>

namespace {

constexpr unsigned char kEsc = 0x1B;

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
int ModsFromParameter(int parameter) {
  // Parameter 6 gives bits 5, which is Shift with Ctrl; a missing or zero parameter gives no
  // modifiers.
  int bits = parameter > 1 ? parameter - 1 : 0;
  int mods = 0;
  if (bits & 1) mods |= TKM_SHIFT;
  if (bits & 2) mods |= TKM_ALT;
  if (bits & 4) mods |= TKM_CTRL;
  return mods;
}

// The final letter of "ESC [ ... x" and "ESC O x".
int KeyFromFinal(unsigned char final) {
  switch (final) {
    case 'A': return TK_UP;
    case 'B': return TK_DOWN;
    case 'C': return TK_RIGHT;
    case 'D': return TK_LEFT;
    case 'H': return TK_HOME;
    case 'F': return TK_END;
    case 'P': return TK_F1;
    case 'Q': return TK_F1 + 1;
    case 'R': return TK_F1 + 2;
    case 'S': return TK_F1 + 3;
    default: return -1;
  }
}

// The number of "ESC [ n ~".
int KeyFromNumber(int n) {
  switch (n) {
    case 1: case 7: return TK_HOME;
    case 4: case 8: return TK_END;
    case 3: return TK_DELETE;
    case 11: case 12: case 13: case 14: return TK_F1 + (n - 11);
    case 15: return TK_F1 + 4;
    // The numbering has gaps at 16 and 22, hence the separate ranges: 17 is F6, 21 is F10 and 23
    // is F11.
    case 17: case 18: case 19: case 20: case 21: return TK_F1 + 5 + (n - 17);
    case 23: case 24: return TK_F1 + 10 + (n - 23);
    default: return -1;
  }
}

// The sequence length told by the lead byte's high bits, or 0 for a byte that can not start one.
int Utf8Length(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Decodes one item at p, which must hold at least one byte. False means that more bytes are needed
// and nothing was added; true sets `used` to at least 1, which keeps Feed's loop moving, even when
// the bytes gave no key.
bool DecodeKey(const unsigned char* p, size_t size, std::vector<TerminalKey>& out, size_t& used) {
  unsigned char b = p[0];
  auto key = [&](int code, int mods, size_t length) {
    out.push_back({code, mods, 0});
    used = length;
    return true;
  };
  if (b == kEsc) {
    if (size < 2) return false;
    unsigned char second = p[1];
    if (second == '[' || second == 'O') {
      // Parameters, then one final byte in 0x40..0x7E.
      size_t i = 2;
      int numbers[2] = {0, 0};
      int count = 0;
      for (; i < size; ++i) {
        unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
          if (count == 0) count = 1;
          // Parameters after the second are skipped over but not stored.
          if (count <= 2) numbers[count - 1] = numbers[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
          ++count;
          if (count == 1) count = 2;  // "ESC [ ; 5 A": an empty first number
        } else {
          break;
        }
      }
      if (i >= size) return false;
      unsigned char final = p[i];
      // In "ESC [ 1 ; 5 A" the second number is 5, so the key is Up with Ctrl.
      int mods = count >= 2 ? ModsFromParameter(numbers[1]) : 0;
      int code = final == '~' ? KeyFromNumber(numbers[0]) : KeyFromFinal(final);
      if (code < 0) {
        used = i + 1;  // an unknown sequence is dropped whole
        return true;
      }
      return key(code, mods, i + 1);
    }
    // Escape and a key: that key with Alt (how terminals send Meta).
    size_t first = out.size(), innerUsed = 0;
    if (!DecodeKey(p + 1, size - 1, out, innerUsed)) return false;
    // Marks only what the inner call added, which is nothing if it dropped its bytes.
    for (size_t k = first; k < out.size(); ++k) out[k].mods |= TKM_ALT;
    used = 1 + innerUsed;
    return true;
  }
  // These control bytes have keys of their own and must be matched before the general Ctrl+letter
  // rule below.
  switch (b) {
    case '\r': return key(TK_ENTER, 0, 1);
    case '\n': return key(TK_LINEFEED, 0, 1);
    case '\t': return key(TK_TAB, 0, 1);
    case 0x7F:
    case 0x08: return key(TK_BACKSPACE, 0, 1);
    case 0x04: return key(TK_END_OF_INPUT, 0, 1);
    case 0x01: return key(TK_HOME, 0, 1);
    case 0x05: return key(TK_END, 0, 1);
    default: break;
  }
  // Byte 0x03 becomes 'c' with TKM_CTRL.
  if (b >= 0x01 && b <= 0x1A) {
    // Other Ctrl+letter keys come as their control byte.
    out.push_back({TK_CHAR, TKM_CTRL, static_cast<unsigned char>('a' + b - 1)});
    used = 1;
    return true;
  }
  if (b < 0x20) {
    used = 1;
    return true;
  }
  if (b < 0x80) {
    out.push_back({TK_CHAR, 0, b});
    used = 1;
    return true;
  }
  int length = Utf8Length(b);
  if (length == 0) {
    used = 1;  // a stray continuation byte
    return true;
  }
  if (size < size_t(length)) return false;
  // The shift leaves the lead byte's payload bits: for E2 82 AC the mask is 0x0F, and 2, 0x02 and
  // 0x2C join to 0x20AC.
  uint32_t cp = b & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      // The offending byte is not consumed, so it is decoded afresh as the start of the next key.
      used = size_t(i);  // broken sequence: drop what was read of it
      return true;
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  out.push_back({TK_CHAR, 0, CodepointToCp1252(cp)});
  used = size_t(length);
  return true;
}

}  // namespace

void TerminalKeyDecoder::Feed(const char* bytes, int count, std::vector<TerminalKey>& out) {
  pending_.insert(pending_.end(), reinterpret_cast<const unsigned char*>(bytes),
                  reinterpret_cast<const unsigned char*>(bytes) + count);
  size_t at = 0;
  while (at < pending_.size()) {
    size_t used = 0;
    if (!DecodeKey(pending_.data() + at, pending_.size() - at, out, used)) break;
    at += used;
  }
  pending_.erase(pending_.begin(), pending_.begin() + long(at));
}

void TerminalKeyDecoder::EndOfBurst(std::vector<TerminalKey>& out) {
  if (pending_.size() == 1 && pending_[0] == kEsc) {
    out.push_back({TK_ESCAPE, 0, 0});
    pending_.clear();
  }
}

