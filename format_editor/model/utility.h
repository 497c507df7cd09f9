#pragma once
// Small helpers shared by the model and the dialogs: number and text conversions, string-table
// access, tree item codes and status texts. All static, no state.
#include <cstdio>
#include <vector>

#include "format_editor/model/wtext.h"

namespace rosmet {

class CUtility {
public:
    // Decimal text; with width > 0 zeros go in front until the text is that long (a minus sign
    // counts and stays behind the zeros, as the program always did).
    static WString IntToString(long long value, int width);
    static long StringToInt(WStringView text);
    static double StringToDouble(WStringView text);
    static WString FormatDouble(double value, int decimals);
    static WString LeadingDigits(WStringView text);
    static WString TrailingDigits(WStringView text);
    // The part before the first separator; the text keeps what follows it.
    static WString SplitNext(WString& text, WStringView separator);
    // Appends the separator first, so the last item of an open list is found too.
    static WString SplitFirst(WString& text, WStringView separator);

    // Today's local date as the program writes creation dates: "%A, %B %d, %Y".
    static WString TodayText();

    static WString LoadString(unsigned id);
    static WString StatusText(unsigned status);
    // The items that a combo list of a string-table text gets: comma-separated, blanks kept,
    // ending at the first empty item.
    static std::vector<WString> ComboItems(unsigned string_id);

    // Guarded access to a text-mode file (Windows-1252 bytes, CR LF on disk). A write that
    // fails, also one the buffer would only lose later or a character the code page lacks,
    // shows "error writing to file"; a read that fails shows "error read from file"; each box
    // inside the "Active" bracket, and the answer is false.
    static bool WriteString(std::FILE* file, WStringView text);
    static bool WriteLine(std::FILE* file, WStringView text);
    // The next line without its end in `line`. False at the end of the file (error 0) and on a
    // failed read (error left at 1, after its box).
    static bool ReadString(std::FILE* file, WString& line, int& error);

    static int MakeCode(int base, int id, int number) { return base + id * 1000 + number; }
    static void SplitCode(int code, int& base, int& id, int& number);
    static int GetCodeThousands(int code);
    static bool IsOutputCode(int code) { return code / 1000000 / 10 == 1; }
};

}  // namespace rosmet
