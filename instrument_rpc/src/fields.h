/*
 * Turns arguments of different types into one uniform list, so that CallFields can take whatever a
 * procedure sends and receives. The makers pair a pointer to the caller's storage with a
 * captureless lambda that casts it back to its type and calls the matching coder, which CodeAny
 * picks at compile time. No value is copied into a Field, so the storage has to outlive the call.
 * The stream's mode, not the field, decides whether a value is read or written.
 */
#pragma once
// Field makers for the procedure table: each field knows its coder and where its value lies.
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "instrument_rpc/src/coding.h"
#include "instrument_rpc/src/records.h"

namespace garvik {

struct Field {
    bool (*code)(CODE_STREAM*, const Field&);
    void* value;
    size_t size;
};

struct FieldList {
    const Field* fields;
    size_t count;
};

bool CodeFields(CODE_STREAM* s, void* list);

template <typename T>
bool CodeAny(CODE_STREAM* s, T* v) {
    // A null value has nothing to encode or fill, so it passes only when the stream is freeing.
    if (!v) return s->mode == kFree;
    if constexpr (std::is_same_v<T, int16_t>) {
        return CodeShort(s, v);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return CodeUShort(s, v);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return CodeLong(s, v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return CodeULong(s, v);
    } else if constexpr (std::is_same_v<T, long>) {
        // The wire carries 32 bits.
        int32_t t = static_cast<int32_t>(*v);
        if (!CodeLong(s, &t)) return false;
        if (s->mode == kDecode) *v = t;
        return true;
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        uint32_t t = static_cast<uint32_t>(*v);
        if (!CodeULong(s, &t)) return false;
        // Written back only on decode, so encoding leaves the caller's variable alone, even where
        // long is wider than the 32 bits sent.
        if (s->mode == kDecode) *v = t;
        return true;
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        return CodeByte(s, v);
    } else if constexpr (std::is_same_v<T, double>) {
        return CodeDouble(s, v);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4);
        return CodeEnum(s, reinterpret_cast<int32_t*>(v));
    } else {
        return CodeRecord(s, v);
    }
}

template <typename T>
Field F(const T& v) {
    // The constness is cast away because Field holds a plain void*. A temporary such as F(5) lasts
    // until the end of the full expression that makes the call, no longer.
    return {[](CODE_STREAM* s, const Field& f) { return CodeAny(s, static_cast<T*>(f.value)); },
            const_cast<T*>(&v), 0};
}
template <typename T>
Field F(T* v) {
    return {[](CODE_STREAM* s, const Field& f) { return CodeAny(s, static_cast<T*>(f.value)); }, v,
            0};
}

inline Field Text(const char* text) {
    return {[](CODE_STREAM* s, const Field& f) {
                char* t = static_cast<char*>(f.value);
                // The coder gets the address of a local copy, so f.value keeps pointing at the
                // caller's text. The size -1 becomes the largest size_t, which means no practical
                // limit.
                return CodeString(s, &t, static_cast<size_t>(-1));
            },
            const_cast<char*>(text), 0};
}
inline Field TextOut(char* buffer, size_t size) {
    return {[](CODE_STREAM* s, const Field& f) {
                char* t = static_cast<char*>(f.value);
                return CodeString(s, &t, f.size);
            },
            buffer, size};
}
inline Field SRec(const char* line) {
    return {[](CODE_STREAM* s, const Field& f) {
                char* t = static_cast<char*>(f.value);
                return CodeSRecord(s, &t, static_cast<size_t>(-1));
            },
            const_cast<char*>(line), 0};
}
inline Field Langs(TXT_LANG_TY* languages) {
    return {[](CODE_STREAM* s, const Field& f) {
                auto* l = static_cast<TXT_LANG_TY*>(f.value);
                if (!l) return false;
                // The array must hold three records, as all three are coded without a count.
                for (int i = 0; i < 3; ++i)
                    if (!CodeRecord(s, &l[i])) return false;
                return true;
            },
            languages, 0};
}

short CallFields(uint16_t number, int32_t special, std::initializer_list<Field> sent,
                 std::initializer_list<Field> received);

}  // namespace garvik
