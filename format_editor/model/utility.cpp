/*
 * Converts numbers and texts, takes separated lists and numeric codes apart, and reads and writes
 * text files line by line. Text is UTF-16 in memory and Windows-1252 on disk, so the write path
 * converts it, expands the line ends and flushes, while the read path strips the line end and
 * converts back. File failures all pass through one helper that shows a box and answers false.
 * List reading is layered: ComboItems calls SplitFirst, which calls SplitNext, and each call
 * consumes the caller's text.
 */
#include "format_editor/model/utility.h"

#include <locale.h>

#include <cstdlib>
#include <ctime>

#include "format_editor/model/format_editor_strings.h"
#include "hosting/active_bracket.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace rosmet {

// Pads but does not cut: -5 with width 4 gives "00-5", and 12345 with width 3 stays "12345".
WString CUtility::IntToString(long long value, int width) {
    WString text = ToW(value);
    if (width > 0 && text.size() < static_cast<size_t>(width))
        text.insert(0, static_cast<size_t>(width) - text.size(), u'0');
    return text;
}

long CUtility::StringToInt(WStringView text) {
    return LeadingLong(text);
}

double CUtility::StringToDouble(WStringView text) {
    return LeadingDouble(text);
}

// A negative count means six decimals, as in printf without a precision: 1.5 with -1 gives six
// digits after the point. Counts over 100 are cut to 100, which bounds the length.
WString CUtility::FormatDouble(double value, int decimals) {
    if (decimals < 0) decimals = 6;
    if (decimals > 100) decimals = 100;
    return W(platform::CFormat("%.*f", decimals, value));
}

WString CUtility::LeadingDigits(WStringView text) {
    size_t n = 0;
    while (n < text.size() && IsDigit(text[n])) ++n;
    return WString(text.substr(0, n));
}

WString CUtility::TrailingDigits(WStringView text) {
    size_t n = text.size();
    while (n > 0 && IsDigit(text[n - 1])) --n;
    return WString(text.substr(n));
}

WString CUtility::SplitNext(WString& text, WStringView separator) {
    // An empty separator would be found at position 0 and consume nothing, so a caller's loop
    // would not end; it counts as not found and the whole text is handed out.
    size_t pos = separator.empty() ? WString::npos : text.find(separator);
    if (pos == WString::npos) {
        WString all = text;
        text.clear();
        return all;
    }
    WString head = text.substr(0, pos);
    text.erase(0, pos + separator.size());
    return head;
}

// Each call appends another separator, so the text does not become empty: "a,b" gives "a" and
// leaves "b,", then "b" and ",", then an empty item. Loops must therefore stop at an empty item,
// not at an empty text.
WString CUtility::SplitFirst(WString& text, WStringView separator) {
    text.append(separator);
    return SplitNext(text, separator);
}

namespace {

bool FileFailure(const char* text) {
    const ActiveBracket active;
    platform::MessageBox(text, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

bool CUtility::WriteString(std::FILE* file, WStringView text) {
    // The whole text is converted before anything is written, so a character that the code page
    // lacks leaves the file as it was.
    const std::optional<std::string> bytes = platform::Utf16ToCp1252(text);
    if (!file || !bytes) return FileFailure("error writing to file");
    const std::string on_disk = platform::ToCrLf(*bytes);
    // Flushed at once: an error the buffer would meet later is this write's failure.
    if (std::fwrite(on_disk.data(), 1, on_disk.size(), file) != on_disk.size() ||
        std::fflush(file) != 0)
        return FileFailure("error writing to file");
    return true;
}

bool CUtility::WriteLine(std::FILE* file, WStringView text) {
    WString line(text);
    line += u'\n';
    return WriteString(file, line);
}

bool CUtility::ReadString(std::FILE* file, WString& line, int& error) {
    error = 1;
    if (!file) return FileFailure("error read from file");
    char* buffer = nullptr;
    size_t capacity = 0;
    const ssize_t n = ::getline(&buffer, &capacity, file);
    std::string bytes = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    // getline allocates the buffer, also when it fails, so it is freed before any return; the
    // bytes were copied out above.
    std::free(buffer);
    // getline answers -1 for the end of the file and for an error alike; only ferror tells them
    // apart. In both cases `line` is left unchanged.
    if (n < 0) {
        if (std::ferror(file)) return FileFailure("error read from file");
        error = 0;
        return false;  // the end of the file
    }
    // LF goes first, then CR, so "ab\r\n" gives "ab". A last line without an end is returned
    // whole, and an empty line is a success with empty text.
    if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = platform::Cp1252ToUtf16(bytes);
    error = 0;
    return true;
}

WString CUtility::LoadString(unsigned id) {
    // Without the qualifier the name would find this member and call itself.
    return rosmet::LoadString(id);
}

WString CUtility::TodayText() {
    static constexpr char kPattern[] = "%A, %B %d, %Y";
    char date[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, kPattern, &local);
    WString text = FromUtf8(date);
    // Formats and the string pool hold Windows-1252 text: a day or month name that it cannot
    // write would make every save refuse the file, so such a date is written in English.
    if (!platform::Utf16ToCp1252(text)) {
        // Created once and kept for the life of the program; it is passed to this one call, so the
        // process locale stays as it is.
        static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
        strftime_l(date, sizeof date, kPattern, &local, c_locale);
        text = FromUtf8(date);
    }
    return text;
}

WString CUtility::StatusText(unsigned status) {
    // Code 100 (no default text) has no entry of its own in the table; give it a text so that a
    // failed preview never shows an empty line.
    if (status == 100) return u"no default value";
    return rosmet::LoadString(IDS_STATUS_BASE + status);
}

std::vector<WString> CUtility::ComboItems(unsigned string_id) {
    std::vector<WString> items;
    WString text = rosmet::LoadString(string_id);
    for (WString item = SplitFirst(text, u","); !item.empty(); item = SplitFirst(text, u","))
        items.push_back(item);
    return items;
}

// Undoes MakeCode: 10021003 gives base 10000000, id 21 and number 3. This holds only while id and
// number are 0 to 999 and base is a multiple of 1000000; a number of 1000 would come back as the
// next id with number 0.
void CUtility::SplitCode(int code, int& base, int& id, int& number) {
    base = code / 1000000 * 1000000;
    id = (code - base) / 1000;
    number = code % 1000;
}

int CUtility::GetCodeThousands(int code) {
    int base, id, number;
    SplitCode(code, base, id, number);
    return id;
}

}  // namespace rosmet
