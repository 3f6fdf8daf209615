// Exceptions and the number conversions of the class library, as the system's handlers expect them.
#pragma once

#include <QString>
#include <stdexcept>

namespace vcl {

// The class library's exception: a message that the standard exception report shows as it stands.
class Exception : public std::runtime_error {
public:
  explicit Exception(const QString &message);
  QString Message() const { return message_; }

private:
  QString message_;
};

// A text that is not a number where one was asked for.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// An operation asked of a window or component in a state that does not allow it.
class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};

// A settings file that could not be written.
class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

// Decimal with an optional sign, or "$" and hexadecimal digits; leading blanks are allowed, nothing
// may follow the number, and it must fit 32 bits. Otherwise EConvertError with the message
// "'<text>' is not a valid integer value".
int StrToInt(const QString &text);
int StrToIntDef(const QString &text, int defaultValue);
QString IntToStr(long long value);

// The message of any exception, for reports: the class library's message, what() of a standard
// exception, or a fixed text for anything else.
QString ExceptionMessage(std::exception_ptr e);

} // namespace vcl
