// Random bytes into the report template reader: it must answer with a template or an error,
// never crash, and a template it accepts must lay out for any number of rows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/report_engine/report_layout.h"
#include "outside/report_engine/report_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    report_engine::TemplateError error;
    const auto parsed = report_engine::ReadReportTemplate(bytes, &error);
    if (parsed) {
        for (size_t rows : {size_t(0), size_t(1), size_t(97)}) {
            const auto pages = report_engine::PlanPages(*parsed, rows);
            size_t total = 0;
            for (const auto& page : pages) total += page.row_count;
            if (pages.empty() || total != rows) __builtin_trap();
        }
        for (const auto& item : parsed->header.texts) report_engine::Placeholders(item.text);
    }
    return 0;
}
