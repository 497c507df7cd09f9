#pragma once
// What an independent DXF reader (ezdxf) finds in a drawing: the entity list that
// dxf_entities.py prints, or its error text. Tests of every DXF writer compare against it.
#include <string>

#include "platform/testing/fixture.h"
#include "platform/testing/run_program.h"

namespace dx_test {

inline std::string EzdxfEntities(const std::string& dxf_path) {
    // The system interpreter, which has the distribution's ezdxf (a user's own python may not).
    return platform::testing::RunProgram(
               {"/usr/bin/python3",
                platform::testing::SourcePath("data_exchange/formats/dxf/tests/dxf_entities.py"),
                dxf_path})
        .output;
}

}  // namespace dx_test
