// The typed remote procedures, expanded from the descriptor table.
#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/call.h"
#include "instrument_rpc/src/fields.h"

namespace garvik {

// Runs the fields' own coders in list order and stops at the first failure, so list order is wire
// order and later fields stay untouched.
bool CodeFields(CODE_STREAM* s, void* list) {
    auto* l = static_cast<FieldList*>(list);
    for (size_t i = 0; i < l->count; ++i)
        if (!l->fields[i].code(s, l->fields[i])) return false;
    return true;
}

short CallFields(uint16_t number, int32_t special, std::initializer_list<Field> sent,
                 std::initializer_list<Field> received) {
    // These lists point into the caller's initializer arrays, which live until the call returns.
    // An empty list goes out through CodeVoid instead of CodeFields.
    FieldList args{sent.begin(), sent.size()};
    FieldList results{received.begin(), received.size()};
    return RpcCallEx(number, args.count ? CodeFields : CodeVoid, &args,
                     results.count ? CodeFields : CodeVoid, &results, special);
}

}  // namespace garvik

using namespace garvik;

#define RPC_DEFAULT(x)
// The table wraps its field lists in parentheses so their commas don't split the macro's
// arguments; this drops them again, turning (a, b) into a, b inside the braces.
#define RPC_UNPACK(...) __VA_ARGS__
#define RPC(name, number, params, special, sent, received)                          \
    short name params {                                                             \
        return CallFields(number, static_cast<int32_t>(special), {RPC_UNPACK sent}, \
                          {RPC_UNPACK received});                                   \
    }
#include "instrument_rpc/procedures.def"
#undef RPC

short COM_SetDoublePrecision(short digits) {
    COM_SetPCAccuracy(digits);
    return COM_SetKRVAccuracy(digits);
}
