#pragma once
// Code lists between code-list databases, code-list text files and QXF code blocks. Each takes
// a source path, a destination path, an unused argument and flags (bit value 2 required), and
// returns a conversion result (conversion_result.h).

// Every code of the database as one code-block line with up to eight attribute values.
int CodelistDbToQXF(const char* databasePath, const char* qxfPath, const char* unused, int flags);
// A new database from code-block lines: the first word of a line is a code, the others its
// attributes "Info1", "Info2", ... by their position after the code. The destination is
// replaced only when the whole import worked.
int QXFToCodelistDb(const char* qxfPath, const char* databasePath, const char* unused, int flags);
// The records of a code-list text file as code-block lines.
int CodelistFileToQXF(const char* textPath, const char* qxfPath, const char* unused, int flags);

// The current local date and time (whole seconds) as a modified Julian date.
double NowAsMJD();
