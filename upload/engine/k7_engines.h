#pragma once
// The K7 engine of a firmware kind code of the K7 firmware kind dialog: 888 the main firmware,
// 555 and 556 the boot files, 670 to 672 the distance meter (its kind given after Init through
// SetTargetKind), 999 "SMM" and 777 "LCD"; null for any other code.
#include <memory>

#include "upload/engine/k7_download.h"

std::unique_ptr<CK7Download> MakeK7Engine(int firmware_kind);
