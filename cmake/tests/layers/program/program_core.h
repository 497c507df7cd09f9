/*
 * Declares ProgramCore() so that callers compile without seeing its definition.
 */
#pragma once
int ProgramCore();
