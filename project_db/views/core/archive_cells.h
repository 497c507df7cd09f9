#pragma once
// The four columns of the file-archive list: titles, widths and alignments, the text of a
// cell, the order of two lines in a column and the limits of an in-place edit.
#include <string>

#include "project_db/engine/records.h"

namespace merrow_views {

inline constexpr int kArchiveColumnCount = 4;

enum ArchiveColumn : int {
    kArchiveColName = 0,
    kArchiveColLocation = 1,
    kArchiveColNote = 2,
    kArchiveColCreated = 3,
};

struct ArchiveColumnInfo {
    const char* title;
    int width;
    int align;  // 0 left, 2 centred
};
const ArchiveColumnInfo& ArchiveColumnAt(int column);

// The text of a cell (bytes): the record's texts, the creation time in `date_format` ("-"
// when it is not set); empty for a column outside the table.
std::string ArchiveCellText(const _FILEARCHIVE& record, int column, const std::string& date_format);
// Whether `a` sorts before `b` in `column`: the texts by their bytes, the creation times as
// numbers; false for a column outside the table.
bool ArchiveCellLess(const _FILEARCHIVE& a, const _FILEARCHIVE& b, int column);
// The longest text an in-place edit of `column` takes (the name and the note); 0 for the
// columns that are not edited.
unsigned ArchiveEditLength(int column);

}  // namespace merrow_views
