#pragma once
// The typed remote procedures: one function per procedure of the instrument, declared from the
// descriptor table procedures.def. Each returns the call's code: a communication code or the
// instrument's return code (0 = success). Functions that receive a text take the size of the
// caller's buffer (kRpcTextSize by default).
#include "instrument_rpc/export.h"

#define RPC_DEFAULT(x) = x
#define RPC(name, number, params, special, sent, received) GARVIK107_API short name params;
#include "instrument_rpc/procedures.def"
#undef RPC
#undef RPC_DEFAULT

// Sets the PC accuracy (its result ignored), then the instrument's (procedure 107).
GARVIK107_API short COM_SetDoublePrecision(short digits);
