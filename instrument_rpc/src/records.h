/*
 * Declares the overload set that moves records between memory and a coding stream, in either
 * direction. The overload is picked by the record's pointer type, so a new record needs its own
 * declaration here and a matching definition. A false result means a field could not be coded, and
 * a decoded record may then be partly filled.
 */
#pragma once
// Coders of the records that cross the line, field by field in declaration order.
#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/coding.h"

namespace garvik {

// Arguments of the line-parameter announcement (procedure 105).
struct SetParmsArgs {
    // Goes out first, as a short, ahead of the type and the parameters.
    int16_t zero;
    COM_L_PARMS_TYPE type;
    COM_L_PARM parm;
};
// Has the untyped Coder signature, unlike the overloads below, so it can be handed to a call
// directly.
bool CodeSetParmsArgs(CODE_STREAM* s, void* v);

bool CodeRecord(CODE_STREAM* s, SW_VERSION* r);
bool CodeRecord(CODE_STREAM* s, DATIME* r);
bool CodeRecord(CODE_STREAM* s, KRV_DEVICE* r);
bool CodeRecord(CODE_STREAM* s, EDM_DEVICE_TYPE* r);
bool CodeRecord(CODE_STREAM* s, COM_L_PARM* r);
bool CodeRecord(CODE_STREAM* s, BMM_CHARSET_STAT* r);
bool CodeRecord(CODE_STREAM* s, MEM_INFO* r);
bool CodeRecord(CODE_STREAM* s, MEM_FLASH_STATUS_TY* r);
bool CodeRecord(CODE_STREAM* s, TXT_LANG_TY* r);
bool CodeRecord(CODE_STREAM* s, FIL_DSTAT* r);
bool CodeRecord(CODE_STREAM* s, FIL_DEVINFO* r);
bool CodeRecord(CODE_STREAM* s, FIL_CARD_STATUS* r);
bool CodeRecord(CODE_STREAM* s, FIL_BUFFER* r);
bool CodeRecord(CODE_STREAM* s, LDR_GEN_OBJ_TY* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_GEN_1100_TYPE* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_C_TY* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_BASIC_TY* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_TEXT_TY* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_TEXT_1100_TYPE* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_CHRSET_TY* r);
bool CodeRecord(CODE_STREAM* s, LDR_OBJ_CHRSET_1100_TYPE* r);
bool CodeRecord(CODE_STREAM* s, LDR_BUFFER* r);

}  // namespace garvik
