/*
 * Returns the constant 1, which the forwarding Lower() passes on unchanged.
 */
#include "program/program_core.h"

int ProgramCore() {
    return 1;
}
