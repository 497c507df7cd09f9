/*
 * Lower() forwards to ProgramCore(), so its result follows that function's constant.
 */
#include "program/program_core.h"

int Lower() {
    return ProgramCore();
}
