#pragma once
// The upload program's string class: byte text (Windows-1252) with number insertion, insertion
// and removal at an index, trimming and concatenation that keep the type.
#include <string>
#include <string_view>

namespace ulmar {

class CStringEx : public std::string {
public:
    CStringEx() = default;
    CStringEx(const std::string& text, int /*length*/ = 0) : std::string(text) {}
    CStringEx(const char* text, int /*length*/ = 0) : std::string(text ? text : "") {}
    explicit CStringEx(short number) : std::string(std::to_string(number)) {}
    explicit CStringEx(int number) : std::string(std::to_string(number)) {}
    explicit CStringEx(long number) : std::string(std::to_string(number)) {}

    CStringEx& operator=(const std::string& text) {
        std::string::operator=(text);
        return *this;
    }
    CStringEx& operator=(const char* text) {
        std::string::operator=(text ? text : "");
        return *this;
    }
    CStringEx& operator+=(const std::string& text) {
        append(text);
        return *this;
    }
    CStringEx& operator+=(const char* text) {
        if (text) append(text);
        return *this;
    }

    CStringEx Prepend(short number) { return Prepend(static_cast<long>(number)); }
    CStringEx Prepend(int number) { return Prepend(static_cast<long>(number)); }
    CStringEx Prepend(long number);
    CStringEx Insert(int index, std::string_view text);
    CStringEx& RemoveAt(int index, int count);
    CStringEx& Trim();

    // Shows the string in a message box (Windows button and icon flags in `style`) and returns
    // the id of the button pressed. Leaves the launcher's "Active" value alone.
    int MessageBox(unsigned style, const char* caption) const;
};

CStringEx operator+(const CStringEx& left, const CStringEx& right);
CStringEx operator+(const std::string& left, const CStringEx& right);
CStringEx operator+(std::string&& left, const CStringEx& right);
CStringEx operator+(const char* left, const CStringEx& right);
bool operator==(const CStringEx& a, const CStringEx& b);

}  // namespace ulmar
