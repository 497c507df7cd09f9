#pragma once
// The report template format of this engine: a text file that declares named fields, the page,
// sections of placed texts and lines, and one detail band bound to a table of the data source.
// Reading it needs no Qt, so the reader can be fuzzed and tested on its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report_engine {

enum class Align { Left, Center, Right };

// A text placed in a section or a band row. Lengths in millimetres from the section's (or the
// row's) top left corner; `text` holds literal text and "{name}" placeholders.
struct TextItem {
    double x = 0, y = 0, w = 0, h = 0;
    Align align = Align::Left;
    double size = 9;  // points
    bool bold = false;
    std::string text;  // UTF-8
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Section {
    double height = 0;  // millimetres
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
};

struct Band {
    std::string table;     // an identifier: letters, digits, '_'
    std::string order_by;  // a column name, or empty for the table's own order
    Section row;           // laid out once per row
};

struct ReportTemplate {
    std::string title;
    bool landscape = false;
    double margin = 15;               // millimetres on every side of an A4 page
    std::vector<std::string> fields;  // the named fields, in declaration order
    Section header;                   // top of the first page
    Section page_header;              // top of every page, above the band's rows
    Band band;
    Section footer;       // after the last row
    Section page_footer;  // bottom of every page
};

struct TemplateError {
    int line = 0;  // from 1; 0 for the file as a whole
    std::string message;
};

// The first line every template starts with.
inline constexpr std::string_view kTemplateMagic = "TERVIK-REPORT 1";

// Reads a template from its bytes. nullopt with `error` set when the text is not a template of
// ours or breaks a rule; the error names the line.
std::optional<ReportTemplate> ReadReportTemplate(std::string_view bytes, TemplateError* error);

// "{name}" placeholders of a text in order; "{{" and "}}" stand for a brace.
std::vector<std::string> Placeholders(std::string_view text);

// `text` with each placeholder replaced by lookup(name); lookup returns nullopt for an unknown
// name, which then stays as it stands.
template <typename Lookup>
std::string Substitute(std::string_view text, const Lookup& lookup);

// Checks an identifier (table, column or field name): a letter or '_' first, then letters,
// digits or '_', at most 64 characters.
bool IsIdentifier(std::string_view name);

}  // namespace report_engine

#include "outside/report_engine/report_template_inl.h"
