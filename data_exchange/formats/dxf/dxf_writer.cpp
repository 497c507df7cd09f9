/*
 * Builds an ASCII DXF drawing in one string, as pairs of a group code line and a value line.
 * FormatDxf sets the order: header, tables, then the entities with points first, texts next and
 * polylines last. The other writers only append to the caller's string, so the order of calls is
 * the order in the drawing. WriteDxfFile formats everything in memory before it touches the disk.
 */
#include "data_exchange/formats/dxf/dxf_writer.h"

#include "platform/c_locale.h"
#include "platform/files.h"

namespace formats {

namespace {

// Colour indexes for group 62. No layer table is written, so each entity has to carry its own
// colour.
constexpr int kPointColour = 7;
constexpr int kTextColour = 8;
constexpr int kPolylineColour = 5;
// In drawing units, as the coordinates are.
constexpr double kTextHeight = 0.05;

// Group code and value each on a line; a value keeps to its line, so a line break or other
// control character inside a name becomes a blank.
void Group(std::string& out, const char* code, const std::string& value) {
    out += code;
    out += "\r\n";
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would be
    // negative and turn into blanks. "A\r\nB" becomes "A", two blanks, "B".
    for (char c : value) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    out += "\r\n";
}

void Group(std::string& out, const char* code, double value) {
    // Six decimals: 12.5 is written as 12.500000.
    Group(out, code, platform::CFormat("%f", value));
}

// Keeps flags and colours whole: with the double overload 7 would come out as 7.000000.
void Group(std::string& out, const char* code, int value) {
    Group(out, code, platform::CFormat("%d", value));
}

// Fixed text whose "\n" become CR LF.
void Lines(std::string& out, std::string_view text) {
    // The text must not hold CR LF already, or the CR would be doubled.
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
}

// Returns a reference to one of its arguments, so both must outlive the use of the result.
const std::string& Or(const std::string& layer, const std::string& fallback) {
    return layer.empty() ? fallback : layer;
}

}  // namespace

void WriteDxfHeader(std::string& out) {
    // $TEXTSTYLE names the Standard style, which FormatDxf defines in its tables section; the two
    // names must agree.
    Lines(out,
          "0\nSECTION\n2\nHEADER\n"
          "9\n$PDMODE\n70\n0\n"
          "9\n$PDSIZE\n40\n0.100000\n"
          "9\n$TEXTSTYLE\n7\nStandard\n"
          "0\nENDSEC\n");
}

void WriteDxfLineTypes(std::string& out) {
    // The numbers are kept as text and printed as they stand, so they must be made to agree by
    // hand: elements is the count of dashes, and length is the sum of their absolute values.
    // DashDot_Line has four, 2.0 + 0.25 + 0.0 + 0.25 = 2.5. A positive entry is a dash, a negative
    // one a gap, zero a dot.
    struct LineType {
        const char* name;
        const char* description;
        const char* elements;
        const char* length;
        std::vector<const char*> dashes;
    };
    const LineType kTypes[] = {
        {"Solid_Line", "Solid Line", "0", "0.0", {}},
        {"Dashed_Line", "Dashed Line", "2", "1.25", {"1.0", "-0.25"}},
        {"Dotted_Line", "Dotted Line", "2", "1.25", {"0.00", "-1.25"}},
        {"DashDot_Line", "DashDot Line", "4", "2.5", {"2.0", "-0.25", "0.0", "-0.25"}},
        {"DashDotDot_Line",
         "DashDotDot Line",
         "6",
         "2.75",
         {"2.0", "-0.25", "0.0", "-0.25", "0.0", "-0.25"}},
    };
    Lines(out, "0\nTABLE\n2\nLTYPE\n70\n1\n");
    for (const auto& t : kTypes) {
        Group(out, "0", std::string("LTYPE"));
        Group(out, "2", std::string(t.name));
        Group(out, "70", std::string("0"));
        Group(out, "3", std::string(t.description));
        // The alignment code, for which DXF knows only 65, the letter A.
        Group(out, "72", std::string("65"));
        Group(out, "73", std::string(t.elements));
        Group(out, "40", std::string(t.length));
        for (const char* d : t.dashes) Group(out, "49", std::string(d));
    }
    Lines(out, "0\nENDTAB\n");
}

void WriteDxfPoint(std::string& out, const std::string& layer, double x, double y, double z) {
    Group(out, "0", std::string("POINT"));
    Group(out, "8", layer);
    Group(out, "62", kPointColour);
    // Has to be a name that WriteDxfLineTypes defines.
    Group(out, "6", std::string("Solid_Line"));
    Group(out, "10", x);
    Group(out, "20", y);
    Group(out, "30", z);
}

void WriteDxfText(std::string& out, const std::string& layer, const std::string& text, double x,
                  double y, double z, double height) {
    Group(out, "0", std::string("TEXT"));
    Group(out, "8", layer);
    Group(out, "6", std::string("Solid_Line"));
    Group(out, "62", kTextColour);
    Group(out, "10", x);
    Group(out, "20", y);
    Group(out, "30", z);
    Group(out, "40", height);
    Group(out, "1", text);
    // Right-justified on the baseline. With such a justification readers place the text by the
    // alignment point in groups 11 and 21, so x and y are written a second time.
    Lines(out, "72\n2\n73\n0\n");
    Group(out, "11", x);
    Group(out, "21", y);
}

void WriteDxfPolyline(std::string& out, const std::vector<double>& xs,
                      const std::vector<double>& ys, const std::vector<double>& zs,
                      const std::string& layer, const std::string& lineType, bool closed,
                      double width) {
    Group(out, "0", std::string("POLYLINE"));
    Group(out, "8", layer);
    Group(out, "6", lineType);
    Group(out, "62", kPolylineColour);
    // Group 66 announces that VERTEX entities follow, up to SEQEND. The zero point belongs to the
    // polyline itself and is not a vertex.
    Lines(out, "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n");
    Group(out, "70", closed ? 1 : 0);
    Group(out, "40", width);
    Group(out, "41", width);
    // The length of xs decides the count; ys and zs are read at the same indexes without a check
    // and must be at least as long.
    for (size_t i = 0; i < xs.size(); ++i) {
        Group(out, "0", std::string("VERTEX"));
        Group(out, "8", layer);
        Group(out, "10", xs[i]);
        Group(out, "20", ys[i]);
        Group(out, "30", zs[i]);
    }
    Group(out, "0", std::string("SEQEND"));
    Group(out, "8", layer);
}

std::string FormatDxf(const std::vector<DxfPoint>& points, const std::vector<DxfText>& texts,
                      const std::vector<DxfPolyline>& polylines) {
    // Static, so that the references Or returns stay valid.
    static const std::string kPointLayer = "POINT", kTextLayer = "POINTNAME", kLineLayer = "LINE";
    std::string out;
    // Only a first estimate to save reallocations; the string still grows when needed.
    out.reserve(4096 + points.size() * 120 + texts.size() * 200);
    WriteDxfHeader(out);
    Lines(out, "0\nSECTION\n2\nTABLES\n");
    WriteDxfLineTypes(out);
    // The blank line after group 4 is its value, an empty big-font name. Without it every later
    // code and value pair would be shifted by one line.
    Lines(out,
          "0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nStandard\n"
          "70\n0\n40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n"
          "42\n2.5\n3\nsimsun\n4\n\n0\nENDTAB\n");
    Lines(out, "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
    for (const auto& p : points) WriteDxfPoint(out, Or(p.layer, kPointLayer), p.x, p.y, p.z);
    for (const auto& t : texts) {
        WriteDxfText(out, Or(t.layer, kTextLayer), t.text, t.point.x, t.point.y, t.point.z,
                     kTextHeight);
    }
    for (const auto& line : polylines) {
        // A polyline needs two vertices; a shorter one is dropped silently and does not make the
        // write fail.
        if (line.vertices.size() < 2) continue;
        std::vector<double> xs, ys, zs;
        for (const auto& v : line.vertices) {
            xs.push_back(v.x);
            ys.push_back(v.y);
            zs.push_back(v.z);
        }
        WriteDxfPolyline(out, xs, ys, zs, Or(line.layer, kLineLayer), "Solid_Line", line.closed,
                         0.0);
    }
    Lines(out, "0\nENDSEC\n0\nEOF\n");
    return out;
}

int WriteDxfFile(const std::string& path, const std::vector<DxfPoint>& points,
                 const std::vector<DxfText>& texts, const std::vector<DxfPolyline>& polylines) {
    return platform::WriteFileAtomically(path, FormatDxf(points, texts, polylines)) ? 1 : 0;
}

}  // namespace formats
