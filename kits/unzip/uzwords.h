// The unzip library's results in words, for the messages of setup and of the installer.
#pragma once

#include <QString>
#include <cstdint>

#include "uzdll20.h"

// Why an extraction into `folder` failed, as a clause for "Cannot extract ... from ...: <clause>."
inline QString ExtractionFailure(int16_t result, const QString &folder) {
  switch (result) {
  case UZ_NO_ARCHIVE:
    return QStringLiteral("the archive cannot be opened (it is missing or not a zip archive)");
  case UZ_NO_MEMBER:
    return QStringLiteral("the archive does not hold that file");
  case UZ_NAME_REFUSED:
    return QStringLiteral("the file name is refused");
  case UZ_NO_FOLDER:
    return QStringLiteral("the folder ") + folder + QStringLiteral(" does not exist");
  case UZ_DAMAGED:
    return QStringLiteral("the archive is damaged");
  case UZ_IO_ERROR:
    return QStringLiteral("reading the archive or writing the file failed");
  case UZ_DISK_FULL:
    return QStringLiteral("the disk is full (not enough free space in ") + folder + QStringLiteral(")");
  case UZ_CANCELLED:
    return QStringLiteral("the extraction was stopped");
  case UZ_LINK_REFUSED:
    return QStringLiteral("it is stored as a symbolic link, and links are never installed");
  case UZ_ACCESS_DENIED:
    return QStringLiteral("permission denied: ") + folder + QStringLiteral(" may not be written");
  default:
    return QStringLiteral("the unzip library failed with code ") + QString::number(result);
  }
}
