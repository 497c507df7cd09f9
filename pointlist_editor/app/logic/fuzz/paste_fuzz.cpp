// Clipboard text of any shape pasted into the point records as the grid does it: the text
// parsed into a block, each cell stored into its record (lines appended past the last), the
// kinds derived; then every record is shown, checked, sorted and written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "outside/grid/in_place_rules.h"
#include "pointlist_editor/app/logic/data_check.h"
#include "pointlist_editor/app/logic/point_cells.h"
#include "pointlist_editor/app/logic/quiet_host.h"
#include "pointlist_editor/app/logic/row_sort.h"
#include "pointlist_editor/core/ascii_export.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/qxf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the focus cell and the display factor.
    const int focus_row = 1 + data[0] % 4;
    const int focus_col = 1 + data[1] % 13;
    const double factor = data[1] & 0x80 ? 1.0 / 0.3048006096012192 : 1.0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    ostrin::QuietHost host;
    ostrin::CDataManager dm(host);
    dm.rows.resize(4);
    const auto block = grid::ParseClipboardBlock(text);
    if (block.size() > 2000) return 0;
    int row = focus_row;
    for (const auto& cells : block) {
        if (size_t(row) > dm.rows.size()) dm.rows.emplace_back();  // the grid's third hook
        ostrin::SpreadColumns& r = dm.rows[size_t(row - 1)];
        // The line's coordinate texts after the paste: pasted ones, else the record's own.
        std::string shown[3];
        for (int c = 2; c <= 4; ++c) shown[c - 2] = ostrin::CellText(r, c, factor, 3);
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = focus_col + int(i);
            if (col >= 2 && col <= 4) shown[col - 2] = cells[i];
        }
        for (size_t i = 0; i < cells.size() && focus_col + int(i) < ostrin::kGridColumns; ++i)
            ostrin::StoreCellText(r, focus_col + int(i), cells[i], factor, !shown[0].empty(),
                                  !shown[1].empty(), !shown[2].empty());
        if (r.kind > 7) std::abort();
        ++row;
    }
    for (const ostrin::SpreadColumns& r : dm.rows) {
        if (ostrin::FieldText(r.point_id).size() > ostrin::kTextField) std::abort();
        for (int c = 1; c <= 13; ++c) (void)ostrin::CellText(r, c, factor, 5);
    }
    const auto bad = ostrin::CheckData(dm.rows, [&](int line) {
        const ostrin::SpreadColumns& r = dm.rows[size_t(line - 1)];
        return ostrin::LineCoordinates{ostrin::CellText(r, 2, factor, 3),
                                       ostrin::CellText(r, 3, factor, 3),
                                       ostrin::CellText(r, 4, factor, 3)};
    });
    (void)ostrin::BadLineList(bad);
    dm.rows = ostrin::RowsWithout(dm.rows, bad);
    ostrin::SortRows(dm.rows, 1 + data[0] % 13, data[0] & 0x80);
    std::string problem;
    (void)ostrin::FormatQxf(dm, ostrin::kKindQxf8, &problem);
    (void)ostrin::FormatAsciiExport(dm, ostrin::ExportSettings{});
    return 0;
}
