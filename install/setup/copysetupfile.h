// Failures of setup: nothing inside the program catches them; the entry reports the first one and
// ends with exit code 1.
#pragma once

#include <QString>
#include <stdexcept>

namespace setup {

class SetupError : public std::runtime_error {
public:
  SetupError(const char *className, const QString &message)
      : std::runtime_error(message.toStdString()), className_(className) {}
  const char *className() const { return className_; }

private:
  const char *className_;
};

// A run-time input/output failure, with the run time's own wording for the common causes.
[[noreturn]] void raiseInOutError(int error);

// Copies the whole source file into the target, creating or truncating it. Both are Windows or
// Linux paths; relative ones are taken from the current folder.
void CopySetupFile(const QString &source, const QString &target);

} // namespace setup
