/*
 * Copies text into fixed-size record fields, cutting what does not fit and zero-filling the rest.
 */
#include "project_db/engine/record_family.h"

int CopyField(char* field, int capacity, const char* text, bool trim) {
    if (text == nullptr) return -1;
    if (capacity <= 0) return 1;
    size_t begin = 0, end = std::strlen(text);
    if (trim) {
        while (begin < end && text[begin] == ' ') ++begin;
        while (end > begin && text[end - 1] == ' ') --end;
    }
    size_t n = end - begin;
    // One byte is kept for the terminator: capacity 8 holds 7 characters, and a text of 8 returns
    // 1.
    const size_t room = size_t(capacity - 1);
    const int result = n > room ? 1 : 0;
    n = std::min(n, room);
    std::memcpy(field, text + begin, n);
    std::memset(field + n, 0, size_t(capacity) - n);
    return result;
}
