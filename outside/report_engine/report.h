#pragma once
// A report: a template of ours opened from a file, its named fields set by the caller, its one
// table logged on to a data source. Rendering reads the band's rows itself and lays the pages
// out with QPainter, to a PDF file or any paged device (a printer, a print preview).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "outside/report_engine/report_template.h"
#include "outside/report_engine/table_source.h"

class QPagedPaintDevice;

namespace report_engine {

class Report {
public:
    // Reads the template; throws ReportError when the file cannot be read or is not ours.
    static std::unique_ptr<Report> Open(const std::string& path);
    explicit Report(ReportTemplate report_template);

    const ReportTemplate& Template() const { return template_; }

    // The report's tables, counted from 1: one, the detail band's.
    int TableCount() const { return 1; }
    // Log-on of table `index`; throws ReportError for a table the report does not have.
    void LogOnTable(int index, const LogOnInfo& logon);

    // The current value of a named field (UTF-8); throws ReportError for a name the template
    // does not declare. Fields never set print empty.
    void SetFieldValue(std::string_view name, std::string value);
    std::optional<std::string> FieldValue(std::string_view name) const;

    // Reads the band's rows through the data source now (rendering does it when not yet done).
    // Throws ReportError.
    void ReadRows();
    // Rows as read (UTF-8).
    const TableRows& Rows() const { return rows_; }

    // Lays the pages out on `device` (its page size is set to the template's), reading the rows
    // first when needed. Returns the number of pages. Throws ReportError.
    int Print(QPagedPaintDevice& device);
    // The same into a PDF file, written whole or not at all. Throws ReportError.
    int ExportPdf(const std::string& path);

private:
    ReportTemplate template_;
    std::map<std::string, std::string, std::less<>> values_;
    std::optional<LogOnInfo> logon_;
    TableRows rows_;
    bool rows_read_ = false;
};

}  // namespace report_engine
