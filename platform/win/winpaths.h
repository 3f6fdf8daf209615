// Shared inside the drive map and the library loader only.
#pragma once

#include <QStringList>

namespace win {
// Resolves parts below an existing Linux folder without regard to case. False (and *error) when a
// part matches two names that differ only in case.
bool resolveComponents(const QString &base, const QStringList &parts, QString *out, QString *error);
} // namespace win
