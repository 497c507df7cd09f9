/*
 * Turns a parsed template, field values and a table's rows into drawn pages. Opening reads and
 * parses the file; the caller then logs the table on and sets fields, and printing fetches the
 * rows if needed, plans the pages and draws the sections with their placeholders replaced. PDF
 * export runs the same printing on a temporary file that takes the target's place only on success.
 * Logging on again marks the rows as stale, while field values are looked up at drawing time and
 * need no new read.
 */
#include "outside/report_engine/report.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QString>

#include "outside/report_engine/report_layout.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace report_engine {

namespace {

// Templates are small; anything larger is not ours.
constexpr size_t kMaxFileBytes = 1 << 20;

// The size is checked after each piece of at most 64 KiB, so a huge file is given up soon after
// the first 1 MiB rather than read whole.
std::string ReadFileBytes(const std::string& path) {
    platform::UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) throw ReportError("the report template " + path + " cannot be opened");
    std::string bytes;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > kMaxFileBytes)
            throw ReportError("the report template " + path + " is not a report template");
    }
    // fread returns 0 both at the end and on an error; without this check a half-read template
    // would go on to the parser.
    if (std::ferror(file.get()))
        throw ReportError("the report template " + path + " cannot be read");
    return bytes;
}

QString Q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Converts the template's millimetres to device units: at 300 dpi the scale is 300 / 25.4 = 11.81,
// so a 15 mm margin becomes about 177 units. It borrows the QPainter, which must be active while
// drawing and outlive it.
class Painter {
public:
    Painter(QPainter& painter, double dpi) : p_(painter), scale_(dpi / 25.4) {}

    // `top` and `left` are the section's corner on the page in millimetres. Lines go first, so
    // texts lie over them.
    void Draw(const Section& section, double top, double left,
              const std::function<std::string(std::string_view)>& text_of) {
        for (const LineItem& line : section.lines) {
            p_.setPen(QPen(Qt::black, 0.2 * scale_));
            p_.drawLine(QPointF(X(left + line.x1), X(top + line.y1)),
                        QPointF(X(left + line.x2), X(top + line.y2)));
        }
        for (const TextItem& item : section.texts) {
            QFont font("DejaVu Sans");
            // No ligatures: the PDF's text must read back letter by letter ("diff", not a glyph).
            font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
            font.setPointSizeF(item.size);
            font.setBold(item.bold);
            p_.setFont(font);
            p_.setPen(Qt::black);
            const QRectF rect(X(left + item.x), X(top + item.y), X(item.w), X(item.h));
            const int align = item.align == Align::Left    ? Qt::AlignLeft
                              : item.align == Align::Right ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
            // The clip cuts wrapped text that is taller than its box; restoring drops the clip, or
            // lines drawn later would be cut to this box too.
            p_.save();
            p_.setClipRect(rect);
            p_.drawText(rect, align | Qt::AlignVCenter | Qt::TextWordWrap, Q(text_of(item.text)));
            p_.restore();
        }
    }

private:
    double X(double mm) const { return mm * scale_; }

    QPainter& p_;
    double scale_;
};

}  // namespace

std::unique_ptr<Report> Report::Open(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    TemplateError error;
    std::optional<ReportTemplate> parsed = ReadReportTemplate(bytes, &error);
    if (!parsed) {
        std::string where = path;
        if (error.line > 0) where += ", line " + std::to_string(error.line);
        throw ReportError("the report template " + where + ": " + error.message);
    }
    return std::make_unique<Report>(std::move(*parsed));
}

Report::Report(ReportTemplate report_template) : template_(std::move(report_template)) {}

void Report::LogOnTable(int index, const LogOnInfo& logon) {
    if (index < 1 || index > TableCount())
        throw ReportError("the report has no table " + std::to_string(index));
    logon_ = logon;
    // The rows came from the former log-on, so the next rendering must read them again.
    rows_read_ = false;
}

void Report::SetFieldValue(std::string_view name, std::string value) {
    bool declared = false;
    for (const std::string& field : template_.fields) declared = declared || field == name;
    if (!declared) throw ReportError("the report has no field \"" + std::string(name) + "\"");
    values_.insert_or_assign(std::string(name), std::move(value));
}

std::optional<std::string> Report::FieldValue(std::string_view name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Report::ReadRows() {
    if (!logon_) throw ReportError("the report's table is not logged on to a data source");
    // Read into a local first: if the read or the column check throws, the rows and the flag held
    // before stay as they were.
    TableRows rows = ReadTableRows(*logon_, template_.band.table, template_.band.order_by);
    // Every name in the band that is no field must be a column of the table.
    for (const TextItem& item : template_.band.row.texts)
        for (const std::string& name : Placeholders(item.text)) {
            if (name == "page" || name == "pages") continue;
            bool field = false;
            for (const std::string& f : template_.fields) field = field || f == name;
            if (!field && rows.ColumnIndex(name) < 0)
                throw ReportError("the table " + template_.band.table + " has no column " + name);
        }
    rows_ = std::move(rows);
    rows_read_ = true;
}

int Report::Print(QPagedPaintDevice& device) {
    if (!rows_read_) ReadRows();
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             template_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Must come before the painter begins, or the first page would keep the device's former
    // layout.
    device.setPageLayout(layout);
    const PageGeometry geometry = GeometryOf(template_);
    const std::vector<PagePlan> pages = PlanPages(template_, rows_.rows.size());

    QPainter painter;
    if (!painter.begin(&device)) throw ReportError("the report cannot be drawn on its device");
    Painter draw(painter, device.logicalDpiY());
    const int total = int(pages.size());
    for (int index = 0; index < total; ++index) {
        // begin() has already opened the first page, so only later ones ask for a new one.
        if (index > 0 && !device.newPage()) {
            painter.end();
            throw ReportError("the report cannot start a new page");
        }
        const PagePlan& page = pages[size_t(index)];
        const std::string page_text = std::to_string(index + 1);
        const std::string pages_text = std::to_string(total);
        // Lookup order: page numbers, values that were set, then an empty text for a declared
        // field without a value. nullopt leaves the placeholder as written. On page 2 of 3,
        // "{page}/{pages}" gives "2/3".
        const auto field = [&](std::string_view name) -> std::optional<std::string> {
            if (name == "page") return page_text;
            if (name == "pages") return pages_text;
            const auto it = values_.find(name);
            if (it != values_.end()) return it->second;
            for (const std::string& f : template_.fields)
                if (f == name) return std::string();
            return std::nullopt;
        };
        const auto section_text = [&](std::string_view text) { return Substitute(text, field); };
        double y = geometry.margin;
        if (page.header) {
            draw.Draw(template_.header, y, geometry.margin, section_text);
            y += template_.header.height;
        }
        draw.Draw(template_.page_header, y, geometry.margin, section_text);
        y += template_.page_header.height;
        for (size_t r = page.first_row; r < page.first_row + page.row_count; ++r) {
            const std::vector<std::string>& row = rows_.rows[r];
            const auto row_text = [&](std::string_view text) {
                return Substitute(text, [&](std::string_view name) -> std::optional<std::string> {
                    // Within a row a column comes first, so it hides a field of the same name, and
                    // even the page number if the column is called "page".
                    const int column = rows_.ColumnIndex(std::string(name));
                    if (column >= 0 && size_t(column) < row.size()) return row[size_t(column)];
                    return field(name);
                });
            };
            draw.Draw(template_.band.row, y, geometry.margin, row_text);
            y += template_.band.row.height;
        }
        if (page.footer) draw.Draw(template_.footer, y, geometry.margin, section_text);
        // Placed up from the bottom edge, not after the rows: on portrait A4 with a 15 mm margin
        // and a height of 10 mm it starts at 297 - 15 - 10 = 272 mm.
        draw.Draw(template_.page_footer,
                  geometry.page_height - geometry.margin - template_.page_footer.height,
                  geometry.margin, section_text);
    }
    if (!painter.end()) throw ReportError("the report cannot be finished");
    return total;
}

int Report::ExportPdf(const std::string& path) {
    // Reading before the temporary file is set up lets a data source failure end the export early;
    // Print then finds the rows ready.
    if (!rows_read_) ReadRows();
    platform::ReplaceOnSuccess job(path);
    if (!job.ok()) throw ReportError("the file " + path + " cannot be made");
    int pages = 0;
    {
        // The inner block destroys the writer, and so closes its file, before Commit is called.
        QPdfWriter writer(QString::fromStdString(job.tempPath()));
        writer.setResolution(300);
        writer.setTitle(Q(template_.title));
        writer.setCreator(QStringLiteral("Tervik report engine"));
        pages = Print(writer);
    }
    if (!job.Commit()) throw ReportError("the file " + path + " cannot be written");
    return pages;
}

}  // namespace report_engine
