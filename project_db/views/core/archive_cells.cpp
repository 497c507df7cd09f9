/*
 * Turns file archive records into what a list shows: column descriptions, cell text, sort order
 * and edit lengths, all selected by the same column numbers.
 */
#include "project_db/views/core/archive_cells.h"

#include <cstring>

#include "project_db/views/core/project_cells.h"

namespace merrow_views {

namespace {

// Indexed by column number, so the rows must keep the order of the kArchiveCol constants.
const ArchiveColumnInfo kColumns[kArchiveColumnCount] = {
    {"Name", 100, 0},
    {"Location", 100, 0},
    {"Note", 100, 0},
    {"Date Created", 160, 2},
};

// A text field up to its terminator, or its whole width when it has none.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

const ArchiveColumnInfo& ArchiveColumnAt(int column) {
    // Columns such as -1 or kArchiveColumnCount get this blank entry; being static, it stays valid
    // behind the returned reference.
    static const ArchiveColumnInfo none{"", 0, 0};
    return column >= 0 && column < kArchiveColumnCount ? kColumns[column] : none;
}

std::string ArchiveCellText(const _FILEARCHIVE& r, int column, const std::string& date_format) {
    switch (column) {
        case kArchiveColName:
            return FieldText(r.SZFILEARCHIVENAME, sizeof r.SZFILEARCHIVENAME);
        case kArchiveColLocation:
            return FieldText(r.SZFILEARCHIVEPATH, sizeof r.SZFILEARCHIVEPATH);
        case kArchiveColNote:
            return FieldText(r.SZFILEARCHIVENOTE, sizeof r.SZFILEARCHIVENOTE);
        case kArchiveColCreated:
            return FormatDate(r.DCREATED, date_format);
        default:
            return {};
    }
}

bool ArchiveCellLess(const _FILEARCHIVE& a, const _FILEARCHIVE& b, int column) {
    switch (column) {
        case kArchiveColName:
        case kArchiveColLocation:
        case kArchiveColNote:
            return ArchiveCellText(a, column, {}) < ArchiveCellText(b, column, {});
        case kArchiveColCreated:
            // Compares the stored dates, not their text, so the order does not depend on the date
            // format. The text columns compare by character code, which puts "Z" before "a".
            return a.DCREATED < b.DCREATED;
        default:
            // Treats all records as equal, which keeps the ordering consistent for a sort.
            return false;
    }
}

unsigned ArchiveEditLength(int column) {
    // One byte is kept for the terminator: a 32-byte field would allow 31.
    if (column == kArchiveColName) return sizeof(_FILEARCHIVE::SZFILEARCHIVENAME) - 1;
    if (column == kArchiveColNote) return sizeof(_FILEARCHIVE::SZFILEARCHIVENOTE) - 1;
    return 0;
}

}  // namespace merrow_views
