// The pad's transfers between image controls and pad pictures, and the folder of their one
// temporary file.
#pragma once

#include <QString>

// The folder of the transfer bitmap, in Windows form. It is a private per-user folder made with
// mode 0700: "qv" in the runtime directory ($XDG_RUNTIME_DIR) when there is one, else C:\TEMP of
// the private drive. Never the program's folder, which may be shared or read-only. When the folder
// cannot be made the person is told, and the name is returned all the same.
QString GetScratchDir();

// The transfer bitmap's name in the scratch folder, and the whole path (Windows form).
inline const QString TransferBitmapName = QStringLiteral("qwelmarp.BMP");
QString TransferBitmap();
