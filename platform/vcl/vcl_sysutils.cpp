/*
 * Converts text to 32-bit integers and back, and finds a report text for a caught exception.
 * StrToInt and StrToIntDef share one parser that signals failure by its return value; the first
 * turns that into EConvertError, the second into the default.
 */
#include "vcl_sysutils.h"

#include <limits>

namespace vcl {

Exception::Exception(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

static bool parseInt(const QString &text, int &out) {
  int i = 0;
  const int n = int(text.size());
  while (i < n && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Refuses an empty or blank text, a lone sign and a lone "$".
  if (i >= n)
    return false;
  long long value = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0)
      return false;
    // Checking the limit after each digit keeps value far inside 64 bits, however long the text
    // is.
    value = value * base + digit;
    // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1), decimal must fit the range.
    if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL))
      return false;
  }
  if (base == 16) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value));
    out = int(negative ? -value : value);
    return true;
  }
  if (negative)
    value = -value;
  // The loop let 2147483648 through because it is valid with a minus; without one it is refused
  // here.
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return false;
  out = int(value);
  return true;
}

int StrToInt(const QString &text) {
  int value = 0;
  if (!parseInt(text, value))
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const QString &text, int defaultValue) {
  int value = 0;
  return parseInt(text, value) ? value : defaultValue;
}

QString IntToStr(long long value) { return QString::number(value); }

QString ExceptionMessage(std::exception_ptr e) {
  try {
    // Rethrowing a null pointer is undefined, so it is skipped and the fixed text is returned.
    // Exception must be caught before its base std::exception.
    if (e)
      std::rethrow_exception(e);
  } catch (const Exception &x) {
    return x.Message();
  } catch (const std::exception &x) {
    return QString::fromLocal8Bit(x.what());
  } catch (...) {
  }
  return QStringLiteral("An unexpected failure occurred");
}

} // namespace vcl
