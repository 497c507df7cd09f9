/*
 * Turns the records that cross the line into stream data and back, with one function for both
 * directions: the stream's mode tells the basic coders whether to read or write. A record's coder
 * chains the coders of its fields with && or a loop, so the order written here is the wire order
 * and the first failing field ends the work. After a failed decode the fields before that point
 * already hold new values. Small templates take sizes from the array types, and nested name
 * records go through Array.
 */
#include "instrument_rpc/src/records.h"

namespace garvik {
namespace {

// The enum's storage is passed on as an int32_t, so a decoded value lands straight in the record.
// The assertion stops the build if an enum has another size, where that access would touch the
// wrong bytes.
template <typename E>
bool Enum(CODE_STREAM* s, E* e) {
    static_assert(sizeof(E) == 4);
    return CodeEnum(s, reinterpret_cast<int32_t*>(e));
}
bool Long(CODE_STREAM* s, int32_t* v) {
    return CodeLong(s, v);
}
// Taking the array by reference lets N come from the field itself, so the size limit handed to the
// coder follows the record's declaration.
template <size_t N>
bool Text(CODE_STREAM* s, char (&field)[N]) {
    return CodeTextField(s, field, N);
}
template <size_t N>
bool Text(CODE_STREAM* s, unsigned char (&field)[N]) {
    return CodeTextField(s, reinterpret_cast<char*>(field), N);
}
// Stands ahead of Array because that template's unqualified call has to find this overload where
// the template is defined.
bool CodeRecord(CODE_STREAM* s, LDR_NAME_ULONG* r) {
    return Text(s, r->name) && CodeULong(s, &r->value);
}
bool CodeRecord(CODE_STREAM* s, LDR_NAME_SHORT* r) {
    return Text(s, r->name) && CodeShort(s, &r->value);
}
bool CodeRecord(CODE_STREAM* s, LDR_SHORT_NAME_ULONG* r) {
    return Text(s, r->name) && CodeShort(s, &r->a) && CodeULong(s, &r->b);
}

// Codes all N slots, whether or not the record's own count says they are in use.
template <typename T, size_t N>
bool Array(CODE_STREAM* s, T (&items)[N]) {
    for (auto& item : items)
        if (!CodeRecord(s, &item)) return false;
    return true;
}
// Codes a block of exactly n bytes. The coder gets a local count to overwrite, and on decode a
// shorter block than n is refused although the coder itself accepted it.
bool Raw(CODE_STREAM* s, uint8_t* data, uint16_t n) {
    uint16_t count = n;
    if (!CodeBytes(s, data, &count, n, n)) return false;
    return s->mode != kDecode || count == n;
}

}  // namespace

// Takes void* so that it can be passed as a Coder; the pointer must really be a SetParmsArgs.
bool CodeSetParmsArgs(CODE_STREAM* s, void* v) {
    auto* a = static_cast<SetParmsArgs*>(v);
    return CodeShort(s, &a->zero) && Enum(s, &a->type) && CodeRecord(s, &a->parm);
}

bool CodeRecord(CODE_STREAM* s, SW_VERSION* r) {
    return Text(s, r->name) && Text(s, r->version) && Text(s, r->date);
}
bool CodeRecord(CODE_STREAM* s, DATIME* r) {
    return CodeShort(s, &r->year) && CodeByte(s, &r->month) && CodeByte(s, &r->day) &&
           CodeByte(s, &r->hour) && CodeByte(s, &r->minute) && CodeByte(s, &r->second);
}
bool CodeRecord(CODE_STREAM* s, KRV_DEVICE* r) {
    return Long(s, &r->instrument_class) && Long(s, &r->options);
}
// The number travels as a double through a local, since the coder needs a double to point at. It
// is written back in both directions: after encoding that merely stores the same value again.
bool CodeRecord(CODE_STREAM* s, EDM_DEVICE_TYPE* r) {
    for (auto& k : r->kind)
        if (!Long(s, &k)) return false;
    double number = r->number;
    bool ok = CodeULong(s, &r->value) && CodeDouble(s, &number);
    r->number = number;
    return ok;
}
// Only the fields are sent, not the padding: in binary a record with a two-character terminator
// takes 4+4+4+3+4+2 = 21 bytes, the 3 being the text and its closing zero.
bool CodeRecord(CODE_STREAM* s, COM_L_PARM* r) {
    return Enum(s, &r->rate) && Enum(s, &r->parity) && Enum(s, &r->data_bits) &&
           Text(s, r->terminator) && Long(s, &r->fifth) && CodeUShort(s, &r->sixth);
}
bool CodeRecord(CODE_STREAM* s, BMM_CHARSET_STAT* r) {
    for (auto& v : r->value)
        if (!CodeUShort(s, &v)) return false;
    return true;
}
bool CodeRecord(CODE_STREAM* s, MEM_INFO* r) {
    return CodeULong(s, &r->a) && CodeShort(s, &r->b) && CodeULong(s, &r->c) &&
           CodeULong(s, &r->d) && CodeULong(s, &r->e);
}
bool CodeRecord(CODE_STREAM* s, MEM_FLASH_STATUS_TY* r) {
    return CodeULong(s, &r->a) && CodeULong(s, &r->b) && CodeULong(s, &r->c) &&
           CodeUShort(s, &r->d) && CodeUShort(s, &r->e);
}
bool CodeRecord(CODE_STREAM* s, TXT_LANG_TY* r) {
    return CodeByte(s, &r->number) && Text(s, r->name);
}
bool CodeRecord(CODE_STREAM* s, FIL_DSTAT* r) {
    return Text(s, r->name) && Text(s, r->ext) && CodeByte(s, &r->attrib) &&
           CodeUShort(s, &r->time) && CodeUShort(s, &r->date) && CodeULong(s, &r->size);
}
bool CodeRecord(CODE_STREAM* s, FIL_DEVINFO* r) {
    return Text(s, r->label) && CodeULong(s, &r->a) && CodeULong(s, &r->b) && Text(s, r->info);
}
bool CodeRecord(CODE_STREAM* s, FIL_CARD_STATUS* r) {
    for (auto& v : r->value)
        if (!Long(s, &v)) return false;
    return true;
}
// The count belongs to the block and is coded with it: it says how many bytes to send, and
// decoding fills it in. More than kBlockCapacity bytes are refused.
bool CodeRecord(CODE_STREAM* s, FIL_BUFFER* r) {
    return CodeBlock(s, r->data, &r->count, kBlockCapacity);
}
bool CodeRecord(CODE_STREAM* s, LDR_BUFFER* r) {
    return CodeBlock(s, r->data, &r->count, kBlockCapacity);
}
bool CodeRecord(CODE_STREAM* s, LDR_GEN_OBJ_TY* r) {
    return CodeUShort(s, &r->kind) && Long(s, &r->object_type) && CodeShort(s, &r->a) &&
           CodeShort(s, &r->b) && Text(s, r->name) && CodeULong(s, &r->v[0]) &&
           CodeULong(s, &r->v[1]) && CodeULong(s, &r->v[2]) && CodeULong(s, &r->v[3]);
}
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_GEN_1100_TYPE* r) {
    return CodeUShort(s, &r->kind) && CodeUShort(s, &r->flags) && CodeShort(s, &r->a) &&
           CodeShort(s, &r->b) && CodeShort(s, &r->c) && Text(s, r->name) &&
           CodeULong(s, &r->v[0]) && CodeULong(s, &r->v[1]) && CodeULong(s, &r->v[2]) &&
           CodeULong(s, &r->v[3]);
}
// The count is carried as plain data and doesn't shorten the entries: all slots travel whatever it
// says. Changing that on one side only would shift the fields behind it.
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_C_TY* r) {
    return Array(s, r->head) && CodeShort(s, &r->count) && Array(s, r->entries) &&
           CodeShort(s, &r->a) && CodeShort(s, &r->b) && Array(s, r->modules) &&
           CodeChar(s, &r->flag);
}
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_BASIC_TY* r) {
    return Array(s, r->head) && CodeShort(s, &r->count) && Array(s, r->entries) &&
           CodeULong(s, &r->v[0]) && CodeULong(s, &r->v[1]) && CodeULong(s, &r->v[2]) &&
           CodeULong(s, &r->v[3]);
}
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_TEXT_TY* r) {
    return Text(s, r->name) && CodeShort(s, &r->a) && Long(s, &r->b) && CodeByte(s, &r->c) &&
           CodeShort(s, &r->d) && CodeUShort(s, &r->e) && CodeByte(s, &r->f);
}
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_TEXT_1100_TYPE* r) {
    return Text(s, r->name) && CodeShort(s, &r->a) && Long(s, &r->b) && CodeByte(s, &r->c) &&
           CodeShort(s, &r->d) && CodeUShort(s, &r->e) && CodeByte(s, &r->f) && Text(s, r->text1) &&
           Text(s, r->text2);
}
// The data has a fixed length, so Raw refuses a reply that brings fewer than kCharSetBytes.
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_CHRSET_TY* r) {
    return CodeShort(s, &r->a) && CodeShort(s, &r->b) && Raw(s, r->data, kCharSetBytes);
}
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_CHRSET_1100_TYPE* r) {
    return CodeShort(s, &r->a) && CodeUChar(s, &r->b) && CodeUChar(s, &r->c) &&
           CodeShort(s, &r->d) && Raw(s, r->data, kCharSetBytes);
}

}  // namespace garvik
