#pragma once
// The engine's own way to the data: it logs on to an ODBC data source and reads the rows of the
// detail band's table as texts. No Qt.
#include <stdexcept>
#include <string>
#include <vector>

namespace report_engine {

// Every failure of the engine: a template that cannot be read, an unknown field, a data source
// that cannot be reached or read. what() is the text for the user (UTF-8).
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The log-on of a report table: the data source name, the database (taken from the data
// source here), user and password.
struct LogOnInfo {
    std::string server;
    std::string database;
    std::string user;
    std::string password;
};

// A table as texts: column names and rows, each row one text per column (NULL reads as "").
// Texts are the data source's UTF-8 as it stands.
struct TableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // The index of a column (ASCII case ignored, as SQL names are), or -1.
    int ColumnIndex(const std::string& name) const;
};

// Connects with "DSN=<server>" (and UID/PWD when given), reads `SELECT * FROM "<table>"`, in the
// order of `order_by` when it is not empty. `table` and `order_by` must be identifiers. Throws
// ReportError with the driver's text when the data source, the table or a row cannot be had.
TableRows ReadTableRows(const LogOnInfo& logon, const std::string& table,
                        const std::string& order_by = {});

}  // namespace report_engine
