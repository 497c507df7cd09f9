#pragma once
// Code lists and points between code-list databases, exchange (OVIX) files and QXF, through the
// exchange-format library. Each conversion takes (source, destination, error file or null,
// flags) and returns a conversion result (conversion_result.h).
#include <cstdint>

// The database as an exchange file (flag bit value 2 required; the error file is not used).
int CodelistDbToOVIX(const char* databasePath, const char* ovixPath, const char* unused, int flags);
// The exchange file's code list as a new database (flag 2). The destination is replaced only
// when the whole import worked.
int OVIXToCodelistDb(const char* ovixPath, const char* databasePath, const char* errorFile,
                     int flags);
// The exchange file's points as QXF coordinate lines (flag 1).
int OVIXPointsToQXF(const char* ovixPath, const char* qxfPath, const char* errorFile, int flags);

// Opens or creates the database that the import of the calling thread fills; 3351 for a null
// argument, else 0 or the failing call's result.
int16_t CreateCodelistDb(const char* folder, const char* fileName);
// Closes it; the result of the close (0 when everything was stored).
int16_t CloseCodelistDb();

int IgnoreRecordCallback(int recordType, void* record);
int CodelistImportCallback(int recordType, void* record);
int PointsToQXFCallback(int recordType, void* record);
