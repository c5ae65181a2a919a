// The steps of replacing a file whole: a temporary file beside the destination, the permissions
// the destination had, and the rename that puts it in place.
#pragma once

#include <string>

// The file a write to `dest` lands in: a symbolic link's target, `dest` itself otherwise (also
// for a link that leads nowhere, which the rename then replaces). Windows: `dest`.
std::string ReplacedPath(const std::string& dest);

// The characters that end a folder name in a path: '/', and on Windows also '\\' and a drive's ':'.
#ifdef _WIN32
inline constexpr char kPathSeparators[] = "/\\:";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

// Creates a new file named `pattern` with its trailing "XXXXXX" made unique, not inherited by
// child processes, and returns its descriptor (-1 with errno set). `pattern` becomes the name.
int CreateTempFile(std::string& pattern);

// Gives the new file `fd` the permissions of `existing` when that file exists, else those a plain
// create gives (umask respected). Windows: the folder's inherited permissions serve; true.
bool GivePermissions(int fd, const std::string& existing);

// Renames `from` over `to`, replacing it in one step (with write-through on Windows).
bool ReplaceByRename(const std::string& from, const std::string& to);

// Removes a file; only system calls, so that a stop handler may call it.
void RemoveFileNow(const char* path) noexcept;
