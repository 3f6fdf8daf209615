/* The unzip library "uzdll20.dll", bound by name by setup and the installer. */
#ifndef QV_UZDLL20_H
#define QV_UZDLL20_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define UZ_EXPORT __attribute__((visibility("default")))
#else
#define UZ_EXPORT
#endif

/* Extracts one member of a zip archive into a folder: exactly folder + "/" + member is written.
 * Paths may be in Windows form (drive map) or Linux form. Returns 0 on success, else a positive
 * code: 1 archive not found or unreadable, 2 no such member, 3 member name refused (separators
 * or ".."), 4 folder missing or not writable, 5 damaged member (CRC), 6 other. */
UZ_EXPORT int16_t EXTRACTZIPFILES(const char *archive, const char *member, const char *folder, int16_t a, int16_t b);
typedef int16_t (*EXTRACTZIPFILESFn)(const char *, const char *, const char *, int16_t, int16_t);

#ifdef __cplusplus
}
#endif

#endif
