#pragma once
// What an independent DXF reader (ezdxf) finds in a drawing: the entity list that
// dxf_entities.py prints, or its error text. Tests of every DXF writer compare against it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace dx_test {

inline std::string EzdxfEntities(const std::string& dxf_path) {
    const char* root = std::getenv("SUITE_SOURCE_DIR");
    // The system interpreter, which has the distribution's ezdxf (a user's own python may not).
    const std::string command = "/usr/bin/python3 " + std::string(root ? root : ".") +
                                "/data_exchange/formats/dxf/tests/dxf_entities.py " + dxf_path +
                                " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buf[4096];
    size_t n;
    while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    return out;
}

}  // namespace dx_test
