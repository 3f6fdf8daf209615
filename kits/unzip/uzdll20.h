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

/* Results of an extraction. */
enum {
  UZ_OK = 0,
  UZ_NO_ARCHIVE = 1,   /* archive not found or not a zip archive */
  UZ_NO_MEMBER = 2,    /* no member of that name */
  UZ_NAME_REFUSED = 3, /* member name refused (separators, "..") */
  UZ_NO_FOLDER = 4,    /* destination folder missing */
  UZ_DAMAGED = 5,      /* damaged member (CRC, truncated data) */
  UZ_IO_ERROR = 6,     /* reading or writing failed otherwise */
  UZ_DISK_FULL = 7,    /* not enough free space for the member */
  UZ_CANCELLED = 8,    /* the progress callback asked to stop */
  UZ_LINK_REFUSED = 9, /* the member is a symbolic link; links are never written */
  UZ_ACCESS_DENIED = 10 /* the folder or the file may not be written */
};

/* Extracts one member of a zip archive into a folder: exactly folder + "/" + member is written.
 * Paths may be in Windows form (drive map) or Linux form, as bytes. Returns UZ_OK or one of the
 * codes above. The member is written under a temporary name and renamed when it is complete;
 * every failure removes what was written, and temporary files left by a process that was killed
 * are removed by the next extraction into the same folder. */
UZ_EXPORT int16_t EXTRACTZIPFILES(const char *archive, const char *member, const char *folder, int16_t a, int16_t b);
typedef int16_t (*EXTRACTZIPFILESFn)(const char *, const char *, const char *, int16_t, int16_t);

/* Called before the first block of a member and after every block written: the bytes done and
 * the member's size. A nonzero return stops the extraction with UZ_CANCELLED. */
typedef int (*UZPROGRESSFn)(void *context, int64_t done, int64_t total);
/* EXTRACTZIPFILES with a progress callback (may be null). */
UZ_EXPORT int16_t EXTRACTZIPFILESPROGRESS(const char *archive, const char *member, const char *folder,
                                          UZPROGRESSFn progress, void *context);
typedef int16_t (*EXTRACTZIPFILESPROGRESSFn)(const char *, const char *, const char *, UZPROGRESSFn, void *);

#ifdef __cplusplus
}
#endif

#endif
