#ifndef STATORA_SYSTEM_STATE_H
#define STATORA_SYSTEM_STATE_H

/* The settings document "/mnt/UDISK/system.json": loading it into the live
 * record and the settings globals with defaults and range checks, rewriting
 * it from them, and replacing one numeric item. */

#include <stdio.h>
#include <sys/types.h>

#include "statora/export.h"
#include "statora/keyshm.h"

STATORA_EXTERN_C_BEGIN

#define SYSTEM_STATE_FILE "/mnt/UDISK/system.json"

/* Settings globals of the launcher and the applications. */
STATORA_API extern char* gStoreUrl; /* heap string or null */
STATORA_API extern int gEnableHomeWindow;
STATORA_API extern int gAllowFocusOnTab;
STATORA_API extern int gEnableFavoriteTab;
STATORA_API extern int gEnableRecentPlayedTab;
STATORA_API extern int gEnableBestsTab;
STATORA_API extern int gEnableRetroGameTab;
STATORA_API extern int gEnablePortsTab;
STATORA_API extern int gEnableAppsTab;
STATORA_API extern int gEnableNetPlayTab;
STATORA_API extern int gUseJoystick;
STATORA_API extern int gEnableKeyTone;
STATORA_API extern int gEnableSSH;

/* Fills the record's slots and the globals from the document; defaults when
 * it is missing or unusable. When theme is given it receives a heap copy of
 * the stored theme path (if that path exists) or null; it is left as it was
 * when the document is unusable. */
STATORA_API void loadSystemState(KeyShmInfo* info, char** theme);
/* Rewrites the whole document from the record and the globals; theme null
 * stores no theme. The old document stays whole if anything fails. */
STATORA_API void saveSystemState(KeyShmInfo* info, const char* theme);
/* Sets one numeric item, keeping the others. 0, or -1. */
STATORA_API int saveOneItemInSystemState(const char* key, int value);
/* Only the "theme" item, with the rule of loadSystemState. */
STATORA_API void loadThemeInfo(char** theme);

/* Reads a whole open file (1 to statora::kMaxDocumentSize bytes) into a new
 * NUL-terminated buffer. 0 or -1; name is used in log lines only. The caller
 * frees *text, on failure too. */
STATORA_API int loadContent(const char* name, FILE* file, char** text);

STATORA_EXTERN_C_END

#ifdef __cplusplus
namespace statora {

/* The largest document loadContent reads, in bytes (the smallest is 1).
 * Every writer of a document that is read back through loadContent refuses a
 * longer text, so nothing the system writes is refused when read. */
inline constexpr long kMaxDocumentSize = 0x1FFFF;

/* Opens a document for reading without waiting on it: a FIFO in its place
 * would block the open or the read for ever, so anything but a regular file
 * is refused with a log line (errno EINVAL). Null with errno set otherwise
 * too; a missing file (ENOENT) is not logged. */
STATORA_API FILE* openDocument(const char* path);

/* Writes text to a new file beside path, flushes it to storage and renames it
 * over path, keeping path's permissions: readers see the old document or the
 * new one, never a part. 0, or -1 with errno set and path untouched. */
STATORA_API int replaceFile(const char* path, const char* text);
/* replaceFile giving the new file exactly `mode`, whatever the umask and
 * whatever stood at path (a link there is replaced, never followed). */
STATORA_API int replaceFile(const char* path, const char* text, mode_t mode);
/* replaceFile for `size` bytes of any kind (pictures). */
STATORA_API int replaceFileBytes(const char* path, const void* data, size_t size);

/* replaceFile for a document read back through loadContent: a text of 0 or
 * more than kMaxDocumentSize bytes is not written (-1, errno EFBIG, a log
 * line, path untouched). */
STATORA_API int replaceDocument(const char* path, const char* text);

/* Keeps a document that could not be used as path + ".bad", replacing an
 * older one, so that the next save does not destroy it: a copy of `file`
 * (path opened for reading, or null), else a second name of path's file. A
 * path that is missing or not a regular file keeps nothing. Logs the outcome. */
STATORA_API void keepAside(const char* path, FILE* file);

}  // namespace statora
#endif

#endif
