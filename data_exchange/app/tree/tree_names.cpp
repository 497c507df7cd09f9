/*
 * Compares, joins and labels names. Comparison works on bytes and folds only A to Z, so it does
 * not depend on the locale, and bytes above 0x7F are ordered by value.
 */
#include "data_exchange/app/tree/tree_names.h"

#include "platform/ui/qt_text.h"

namespace travan::tree {

namespace {

unsigned char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached only by names equal but for case: "Data" sorts before "data" because 'D' is 0x44 and
    // 'd' is 0x64.
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string JoinPcPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets the slash too: "" and "a" give "/a", just as "/" and "a" do.
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

QString PcNameLabel(std::string_view bytes) {
    QString label = platform::ui::FromUtf8(bytes);  // invalid sequences become U+FFFD
    for (QChar& c : label)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(0xFFFD);
    return label;
}

}  // namespace travan::tree
