/*
 * Keeps the order of the three save formats in one table, kOrder, from which the filter text, the
 * file kind and the extension are all derived. The mode from FilterMode picks the row and the
 * entry number, counted from 1, picks the column, so calls about the same list must pass the same
 * mode.
 */
#include "pointlist_editor/app/logic/save_as_filters.h"

#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/core/data_manager.h"

namespace ostrin {
namespace {

// The kinds of the three entries in each mode's order.
constexpr int kOrder[4][3] = {
    {kKindQxf8, kKindQxf16, kKindAsciiExport},  // (not reached)
    {kKindQxf8, kKindQxf16, kKindAsciiExport},
    {kKindQxf16, kKindQxf8, kKindAsciiExport},
    {kKindAsciiExport, kKindQxf8, kKindQxf16},
};

std::string_view EntryText(int kind) {
    if (kind == kKindQxf8) return Text(IDS_QXF8_FILTER);
    if (kind == kKindQxf16) return Text(IDS_QXF16_FILTER);
    return Text(IDS_ASCII_FILTER);
}

}  // namespace

int FilterMode(std::string_view v) {
    if (v == "qxf16") return 2;
    if (v == "txt") return 3;
    return 1;
}

std::string FilterText(int mode) {
    // An unknown mode still gives a full list here, while KindForFilter answers kKindNoFormat for
    // it.
    if (mode < 1 || mode > 3) mode = 1;
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (i) out += '|';
        out += EntryText(kOrder[mode][i]);
    }
    return out + "||";
}

int KindForFilter(int mode, int index) {
    if (mode < 1 || mode > 3 || index < 1 || index > 3) return kKindNoFormat;
    return kOrder[mode][index - 1];
}

std::string GetFilterExtension(int mode, int index) {
    const int kind = KindForFilter(mode, index);
    return kind == kKindQxf8 || kind == kKindQxf16 ? "qxf" : "txt";
}

std::string WithFilterExtension(std::string_view name, std::string_view ext) {
    if (name.empty()) return {};
    const size_t slash = name.find_last_of('/');
    const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    if (start >= name.size()) return std::string(name);  // a folder only
    const size_t dot = name.find_last_of('.');
    // A dot before the file name belongs to a folder: in /home/dir.v1/points it is at 9 and the
    // name starts at 13, so the extension is added.
    if (dot == std::string_view::npos || dot < start)
        return std::string(name) + "." + std::string(ext);
    // Keeps everything up to the last dot, so a.b.c becomes a.b.qxf.
    return std::string(name.substr(0, dot + 1)) + std::string(ext);
}

}  // namespace ostrin
