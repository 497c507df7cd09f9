/*
 * Parses the template text into a ReportTemplate in one pass, stopping at the first error. Lines
 * are trimmed, split into words and dispatched on the first word; a section or band stays open
 * until its "end", and meanwhile only texts and lines are accepted. Outside the band, a field must
 * be declared before the text that uses it. After the last line the heights are checked against
 * the page, which the page planning relies on. Names in band texts may be columns, and whether the
 * table has them is settled only when rows are read.
 */
#include "outside/report_engine/report_template.h"

#include <cmath>
#include <set>

#include "platform/c_locale.h"
#include "platform/text.h"

namespace report_engine {

namespace {

// Bounds that keep a hostile file from costing more than a real template ever needs.
constexpr size_t kMaxTemplateBytes = 1 << 20;
// Texts and lines of a section count together.
constexpr size_t kMaxItemsPerSection = 500;
constexpr size_t kMaxFields = 200;
constexpr size_t kMaxTextBytes = 1000;
// Even two margins of 50 mm leave 110 mm of the page's short side.
constexpr double kMaxMargin = 50;
constexpr double kMinSize = 1, kMaxSize = 72;
constexpr double kPageShort = 210, kPageLong = 297;  // A4, millimetres

// Checks the bytes by decoding each code point: C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is above
// the two-byte minimum 0x80 and passes. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // `min` refuses overlong forms, such as C0 80 for zero. The upper limit is needed since a
        // lead byte like F5 gets through the mask test, and surrogates are no characters of their
        // own.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// `quoted` lets the reader tell a keyword from the same word given as text.
struct Token {
    std::string text;
    bool quoted = false;
};

// Blank-separated words; a double-quoted word keeps its blanks, with \" and \\ inside.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error) {
    // A quote opens a quoted text only at the start of a word: ab"c is one plain word. An empty
    // pair of quotes still makes a token, with empty text.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept, so "C:\dir" comes through
                // unchanged.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token.text += line[i++];
                    continue;
                }
                token.text += c;
            }
            if (!closed) {
                *error = "a quoted text is not closed";
                return false;
            }
            // Without this check, "a"b would silently become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                *error = "a quoted text runs into the next word";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

// Holds the state of one parse: the result so far, the current line for messages and the declared
// fields. Read moves the result out, so a Reader serves one call only.
class Reader {
public:
    explicit Reader(TemplateError* error) : error_(error) {}

    std::optional<ReportTemplate> Read(std::string_view bytes) {
        if (bytes.size() > kMaxTemplateBytes)
            return Fail(0, "the file is too large for a report template");
        if (!IsValidUtf8(bytes)) return Fail(0, "the file is not UTF-8 text");
        const auto lines = platform::SplitLines(bytes, platform::LineEnds::CrLf);
        bool magic = false;
        // Points into result_ at the section being filled, or is null between sections. The
        // sections are plain members, so the pointer stays valid while their item lists grow.
        Section* open = nullptr;
        std::string open_name;
        std::set<std::string> sections_seen;
        bool band_seen = false;
        for (size_t n = 0; n < lines.size(); ++n) {
            line_ = int(n + 1);
            std::string_view line = lines[n];
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            while (!line.empty() &&
                   (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
                line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;
            // Blank lines and comments may come before the magic line; nothing else may.
            if (!magic) {
                if (line != kTemplateMagic)
                    return Fail(line_, "not a report template of this engine");
                magic = true;
                continue;
            }
            std::vector<Token> t;
            std::string message;
            if (!Tokenize(line, &t, &message)) return Fail(line_, message);
            if (t[0].quoted) return Fail(line_, "a line starts with a keyword, not a quoted text");
            const std::string& word = t[0].text;
            if (open) {
                if (word == "end") {
                    if (t.size() != 1) return Fail(line_, "\"end\" takes nothing after it");
                    // Bounds are checked here, once the section is complete, so the message
                    // carries the line of "end" and not that of the item.
                    if (!CheckItems(*open, open_name)) return std::nullopt;
                    open = nullptr;
                } else if (word == "text") {
                    if (!ReadText(t, open)) return std::nullopt;
                } else if (word == "line") {
                    if (!ReadLine(t, open)) return std::nullopt;
                } else {
                    return Fail(line_, "unknown keyword \"" + word + "\" in " + open_name);
                }
                continue;
            }
            if (word == "title") {
                if (t.size() != 2 || !t[1].quoted)
                    return Fail(line_, "title takes one quoted text");
                if (t[1].text.size() > kMaxTextBytes) return Fail(line_, "the title is too long");
                result_.title = t[1].text;
            } else if (word == "page") {
                if (!ReadPage(t)) return std::nullopt;
            } else if (word == "field") {
                if (t.size() < 2) return Fail(line_, "field takes one or more names");
                for (size_t k = 1; k < t.size(); ++k) {
                    if (t[k].quoted || !IsIdentifier(t[k].text))
                        return Fail(line_, "\"" + t[k].text + "\" is not a field name");
                    if (fields_.count(t[k].text))
                        return Fail(line_, "the field \"" + t[k].text + "\" is declared twice");
                    if (fields_.size() >= kMaxFields) return Fail(line_, "too many fields");
                    fields_.insert(t[k].text);
                    result_.fields.push_back(t[k].text);
                }
            } else if (word == "section") {
                if (t.size() != 3) return Fail(line_, "section takes a name and a height");
                Section* section = SectionNamed(t[1].text);
                if (!section || t[1].quoted)
                    return Fail(line_, "unknown section \"" + t[1].text + "\"");
                // The second value of insert tells whether the name was new; a repeated section
                // would otherwise add to the first one's items and replace its height.
                if (!sections_seen.insert(t[1].text).second)
                    return Fail(line_, "the section \"" + t[1].text + "\" comes twice");
                if (!Length(t[2], &section->height, false)) return std::nullopt;
                open = section;
                open_name = "section " + t[1].text;
            } else if (word == "band") {
                if (band_seen) return Fail(line_, "a report has one band");
                band_seen = true;
                if (t.size() != 3 && t.size() != 5)
                    return Fail(line_, "band takes a table, a row height and \"order COLUMN\"");
                if (t[1].quoted || !IsIdentifier(t[1].text))
                    return Fail(line_, "\"" + t[1].text + "\" is not a table name");
                result_.band.table = t[1].text;
                if (!Length(t[2], &result_.band.row.height, false)) return std::nullopt;
                // Length has already refused negative values; zero gets a message of its own.
                if (result_.band.row.height <= 0) return Fail(line_, "a row needs a height");
                if (t.size() == 5) {
                    if (t[3].text != "order" || t[3].quoted || t[4].quoted ||
                        !IsIdentifier(t[4].text))
                        return Fail(line_, "band takes \"order COLUMN\" after the row height");
                    result_.band.order_by = t[4].text;
                }
                // The band's row is a Section too, so its texts and lines are read by the same
                // code and closed by "end".
                open = &result_.band.row;
                open_name = "band";
            } else {
                return Fail(line_, "unknown keyword \"" + word + "\"");
            }
        }
        if (!magic) return Fail(0, "not a report template of this engine");
        if (open) return Fail(line_, open_name + " has no \"end\"");
        if (!band_seen) return Fail(0, "the template has no band");
        // The first page must hold both headers, one row and the page footer; a page for the
        // report footer alone still carries the page header and page footer. Portrait with 15 mm
        // margins has 297 - 30 = 267 mm for either.
        const double usable = PageHeight() - 2 * result_.margin;
        const double fixed = result_.page_header.height + result_.page_footer.height;
        if (result_.header.height + fixed + result_.band.row.height > usable ||
            result_.footer.height + fixed > usable)
            return Fail(0, "the sections leave no room on a page");
        return std::move(result_);
    }

private:
    // Returning nullopt_t lets Read hand the failure straight back; the bool methods write
    // `Fail(...), false` instead. A null error_ is allowed and drops the message.
    std::nullopt_t Fail(int line, std::string message) {
        if (error_) *error_ = {line, std::move(message)};
        return std::nullopt;
    }

    double PageWidth() const { return result_.landscape ? kPageLong : kPageShort; }
    double PageHeight() const { return result_.landscape ? kPageShort : kPageLong; }

    Section* SectionNamed(const std::string& name) {
        if (name == "header") return &result_.header;
        if (name == "page-header") return &result_.page_header;
        if (name == "footer") return &result_.footer;
        if (name == "page-footer") return &result_.page_footer;
        return nullptr;
    }

    // Accepts 0 to 297 inclusive; with `positive` set, 0 is refused as well. `out` is written only
    // on success, and the error is already recorded when this returns false.
    bool Length(const Token& token, double* out, bool positive) {
        const std::optional<double> v =
            token.quoted ? std::nullopt : platform::ParseDouble(token.text);
        if (!v || !std::isfinite(*v) || *v < 0 || *v > kPageLong || (positive && *v <= 0)) {
            Fail(line_, "\"" + token.text + "\" is not a length in millimetres");
            return false;
        }
        *out = *v;
        return true;
    }

    // Both parts are optional but their order is fixed: "page margin 20" keeps the orientation,
    // while "page margin 20 landscape" fails.
    bool ReadPage(const std::vector<Token>& t) {
        size_t k = 1;
        if (k < t.size() && (t[k].text == "portrait" || t[k].text == "landscape")) {
            result_.landscape = t[k].text == "landscape";
            ++k;
        }
        if (k + 1 < t.size() && t[k].text == "margin") {
            if (!Length(t[k + 1], &result_.margin, false)) return false;
            if (result_.margin > kMaxMargin) return Fail(line_, "the margin is too wide"), false;
            k += 2;
        }
        if (k != t.size() || t.size() == 1)
            return Fail(line_, "page takes portrait or landscape and \"margin MM\""), false;
        return true;
    }

    bool ReadText(const std::vector<Token>& t, Section* section) {
        if (t.size() < 6 || !t.back().quoted)
            return Fail(line_, "text takes x, y, width, height, options and a quoted text"), false;
        TextItem item;
        if (!Length(t[1], &item.x, false) || !Length(t[2], &item.y, false) ||
            !Length(t[3], &item.w, true) || !Length(t[4], &item.h, true))
            return false;
        // Options lie between the lengths and the last token, in any order; of two alignments the
        // later one wins.
        for (size_t k = 5; k + 1 < t.size(); ++k) {
            const std::string& o = t[k].text;
            if (t[k].quoted) return Fail(line_, "text takes one quoted text, last"), false;
            if (o == "left") {
                item.align = Align::Left;
            } else if (o == "center") {
                item.align = Align::Center;
            } else if (o == "right") {
                item.align = Align::Right;
            } else if (o == "bold") {
                item.bold = true;
            } else if (o == "size" && k + 2 < t.size()) {
                // The k + 2 test makes sure a word stands between "size" and the final text; ++k
                // consumes it so that the loop does not take it for an option. In `bold size 12
                // "Total"` the words are tokens 5 to 8, and t[7] is the size.
                const std::optional<double> v = platform::ParseDouble(t[++k].text);
                // Written as a negated range so that NaN fails as well.
                if (!v || !(*v >= kMinSize && *v <= kMaxSize))
                    return Fail(line_, "a text size lies between 1 and 72 points"), false;
                item.size = *v;
            } else {
                return Fail(line_, "unknown text option \"" + o + "\""), false;
            }
        }
        item.text = t.back().text;
        if (item.text.size() > kMaxTextBytes) return Fail(line_, "the text is too long"), false;
        for (const std::string& name : Placeholders(item.text)) {
            if (name == "page" || name == "pages" || fields_.count(name)) continue;
            // Only the band row may name something undeclared; Report::ReadRows later checks such
            // names against the table's columns.
            if (section == &result_.band.row && IsIdentifier(name)) continue;  // a column
            return Fail(line_, "\"{" + name + "}\" names no field"), false;
        }
        if (section->texts.size() + section->lines.size() >= kMaxItemsPerSection)
            return Fail(line_, "too many items in one section"), false;
        section->texts.push_back(std::move(item));
        return true;
    }

    bool ReadLine(const std::vector<Token>& t, Section* section) {
        if (t.size() != 5) return Fail(line_, "line takes x1, y1, x2 and y2"), false;
        LineItem item;
        if (!Length(t[1], &item.x1, false) || !Length(t[2], &item.y1, false) ||
            !Length(t[3], &item.x2, false) || !Length(t[4], &item.y2, false))
            return false;
        if (section->texts.size() + section->lines.size() >= kMaxItemsPerSection)
            return Fail(line_, "too many items in one section"), false;
        section->lines.push_back(item);
        return true;
    }

    // Everything must lie within the page's width and the section's height.
    bool CheckItems(const Section& section, const std::string& name) {
        // Items are placed inside the margins: portrait with 15 mm has 210 - 30 = 180 mm, so a
        // text at x = 100 may be 80 wide.
        const double width = PageWidth() - 2 * result_.margin;
        // Lets sums such as 0.1 + 0.2, which comes out just above 0.3, still meet the edge.
        const double eps = 1e-9;
        for (const TextItem& item : section.texts)
            if (item.x + item.w > width + eps || item.y + item.h > section.height + eps)
                return Fail(line_, "a text of " + name + " lies outside it"), false;
        for (const LineItem& item : section.lines)
            if (std::max(item.x1, item.x2) > width + eps ||
                std::max(item.y1, item.y2) > section.height + eps)
                return Fail(line_, "a line of " + name + " lies outside it"), false;
        return true;
    }

    TemplateError* error_;
    int line_ = 0;
    ReportTemplate result_;
    std::set<std::string> fields_;
};

}  // namespace

std::optional<ReportTemplate> ReadReportTemplate(std::string_view bytes, TemplateError* error) {
    return Reader(error).Read(bytes);
}

// Runs the real substitution with a lookup that notes the names, and throws the text away, so
// braces are read just as in printing. A name used twice is listed twice.
std::vector<std::string> Placeholders(std::string_view text) {
    std::vector<std::string> names;
    Substitute(text, [&](std::string_view name) -> std::optional<std::string> {
        names.emplace_back(name);
        return std::string();
    });
    return names;
}

// Plain byte ranges keep the test independent of the locale. A byte of a non-ASCII letter fails,
// so "Größe" is refused, as is "2nd" for its first character.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

}  // namespace report_engine
