#pragma once
// Reading a result set through ODBC: the column names and a column's value as text, over the
// suite's ODBC handle owners.
#include <sql.h>

#include <string>
#include <vector>

#include "level_report/db/odbc_handles.h"

namespace report_engine {

// The names of the result set's columns; false when the driver fails (its text on `statement`).
bool ColumnNames(const lunmark::odbc::Handle& statement, std::vector<std::string>* names);

// The value of `column` (from 1) of the current row as text, of any length; NULL reads as "".
// Columns must be read in ascending order. False when the driver fails.
bool ColumnText(const lunmark::odbc::Handle& statement, SQLUSMALLINT column, std::string* value);

// ASCII case ignored, as SQL compares names.
bool SameName(const std::string& a, const std::string& b);

}  // namespace report_engine
