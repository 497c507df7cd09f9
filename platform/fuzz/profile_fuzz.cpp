// Any bytes as an ini file: reads never crash, and a value set reads back after a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::IniDocument doc = platform::IniDocument::Parse(bytes);
    for (const auto& section : doc.SectionNames()) {
        for (const auto& key : doc.KeyNames(section)) doc.Get(section, key);
        doc.Entries(section);
    }
    doc.Set("FileHeader", "Version", "7");
    doc.RemoveKey("Ports", "COM1");
    doc.ReplaceSection("Ports", {{"COM2", "/dev/ttyS1"}});
    const auto again = platform::IniDocument::Parse(doc.Serialize());
    if (again.Get("FileHeader", "Version") != "7") std::abort();
    if (again.Get("Ports", "COM2") != "/dev/ttyS1") std::abort();
    return 0;
}
