#pragma once
// The first records of the header and result tables, as the report takes them: the header's
// texts (UTF-8, as the tables hold them) and the result's numbers.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lunmark {

struct FirstRecord {
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
};

// Reads the first record of `table` (constant SQL "SELECT * FROM <table>"), taking the named
// columns as texts and as doubles (NULL reads as "" and 0). nullopt with `error` set to the
// driver's text when the data source or the table cannot be read, to a text of ours when the
// table is empty or lacks a column.
std::optional<FirstRecord> ReadFirstRecord(const std::string& connect, const char* table,
                                           const std::vector<std::string>& text_columns,
                                           const std::vector<std::string>& number_columns,
                                           std::string* error);

}  // namespace lunmark
