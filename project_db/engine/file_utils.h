#pragma once
// File and folder routines of the project operations. Patterns follow the Windows wildcard
// rules: ASCII case is ignored and "NAME.*" also matches "NAME".
#include <string>

// TRUE when the folder exists at the end (its parents are made as needed).
int CreateFolderPath(const char* path);
// TRUE when another process holds a lock on a file matching the pattern; changes nothing.
int AreFilesInUse(const char* pattern);
// Number of files matching the pattern.
int CountFiles(const char* pattern);
