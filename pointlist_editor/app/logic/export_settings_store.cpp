/*
 * Keeps the last ASCII export choices in one section of the settings file, as a pair of read and
 * write functions for each page's values. ToExportSettings then merges both groups into the one
 * structure the export takes. The key names appear in both the reader and the writer and must
 * match, or a saved choice reads back as its default.
 */
#include "pointlist_editor/app/logic/export_settings_store.h"

#include "platform/c_locale.h"
#include "platform/profile.h"

namespace ostrin {
namespace {

constexpr char kSection[] = "AsciiLastExportedColumns";

std::string Text127(std::string_view ini, const char* key) {
    std::string s = platform::GetProfileString(ini, kSection, key, "");
    // The cut happens only on reading: a longer text is written whole but comes back as its first
    // 127 bytes.
    if (s.size() > 127) s.resize(127);
    return s;
}

bool OnWith1Or5(std::string_view ini, const char* key) {
    // The writer stores only 1 or 0, so the 5 accepted here lets a missing key count as on.
    const int v = platform::GetProfileInt(ini, kSection, key, 5);
    return v == 1 || v == 5;
}

bool WriteFlag(std::string_view ini, const std::string& key, bool on) {
    return platform::WriteProfileString(ini, kSection, key, on ? "1" : "0");
}

}  // namespace

ExportGeneralValues ReadExportGeneral(std::string_view ini) {
    ExportGeneralValues v;
    v.heading = platform::GetProfileInt(ini, kSection, "HeadingExp", 1) == 1;
    v.header = Text127(ini, "ExpHeading");
    v.footer = Text127(ini, "ExpFooter");
    return v;
}

bool WriteExportGeneral(std::string_view ini, const ExportGeneralValues& v) {
    bool ok = WriteFlag(ini, "HeadingExp", v.heading);
    // With &= each write runs even if an earlier one failed, and the result is true only if all
    // succeeded.
    ok &= platform::WriteProfileString(ini, kSection, "ExpHeading", v.header);
    ok &= platform::WriteProfileString(ini, kSection, "ExpFooter", v.footer);
    return ok;
}

ExportPointValues ReadExportPoints(std::string_view ini) {
    ExportPointValues v;
    v.coordinates = OnWith1Or5(ini, "Column23Exp");
    v.height = OnWith1Or5(ini, "Column4Exp");
    v.code = OnWith1Or5(ini, "Column5Exp");
    // Index 0 to 7 maps to "Column6Exp" to "Column13Exp". The default 5 fails the test for 1, so a
    // missing key leaves a property off, unlike the three switches above.
    for (int i = 0; i < 8; ++i)
        v.properties[i] =
            platform::GetProfileInt(ini, kSection, platform::CFormat("Column%dExp", i + 6), 5) == 1;
    return v;
}

bool WriteExportPoints(std::string_view ini, const ExportPointValues& v) {
    bool ok = WriteFlag(ini, "Column23Exp", v.coordinates);
    ok &= WriteFlag(ini, "Column4Exp", v.height);
    ok &= WriteFlag(ini, "Column5Exp", v.code);
    for (int i = 0; i < 8; ++i)
        ok &= WriteFlag(ini, platform::CFormat("Column%dExp", i + 6), v.properties[i]);
    return ok;
}

ExportSettings ToExportSettings(const ExportGeneralValues& g, const ExportPointValues& p) {
    ExportSettings s;
    s.heading = g.heading;
    s.header = g.header;
    s.footer = g.footer;
    s.coordinates = p.coordinates;
    s.height = p.height;
    s.code = p.code;
    for (int i = 0; i < 8; ++i) s.properties[i] = p.properties[i];
    return s;
}

}  // namespace ostrin
