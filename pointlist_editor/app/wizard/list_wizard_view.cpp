/*
 * Shows the lines of a text source in columns whose boundaries can be edited, drawing the rows
 * itself in a fixed-pitch font. m_columns decides on boundaries and widths: an edit changes it
 * first, then SyncColumns copies count and widths to the model and the header. The model holds
 * just a row count and titles; paintEvent gets its text through DrawnRow and RowText. FillLines,
 * FillDelimited and AddRowNumbers select the row form in m_rows. Mouse input edits boundaries or
 * goes to the wizard page, depending on the mode flags.
 */
#include "pointlist_editor/app/wizard/list_wizard_view.h"

#include <QAbstractTableModel>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "platform/c_locale.h"
#include "platform/ui/control_id.h"
#include "platform/ui/fixed_font.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

namespace {

// At most this many characters of a row are fetched for drawing.
constexpr size_t kRowChars = 499;

}  // namespace

// The rows (a count only: they are drawn from the source) and the column titles.
class WizardRowModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    // Empty on purpose: paintEvent draws the rows without asking the model for cell contents.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(titles_.size()))
            return {};
        if (role == Qt::DisplayRole) return titles_[size_t(section)];
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }

    // Reports just the difference, between the begin and end calls that Qt requires around a
    // change. Going from 10 to 12 rows announces rows 10 and 11; an unchanged count announces
    // nothing.
    void SetRows(int n) {
        if (n > rows_) {
            beginInsertRows({}, rows_, n - 1);
            rows_ = n;
            endInsertRows();
        } else if (n < rows_) {
            beginRemoveRows({}, n, rows_ - 1);
            rows_ = n;
            endRemoveRows();
        }
    }
    // Needs n above 0, or the announced range would be invalid; RowsChanged checks this before the
    // call.
    void InsertAtTop(int n) {
        beginInsertRows({}, 0, n - 1);
        rows_ += n;
        endInsertRows();
    }
    void RemoveFromTop(int n) {
        // Asking for more rows than there are removes those that exist.
        n = std::min(n, rows_);
        if (n <= 0) return;
        beginRemoveRows({}, 0, n - 1);
        rows_ -= n;
        endRemoveRows();
    }
    void SetColumns(int n) {
        const int have = int(titles_.size());
        if (n > have) {
            beginInsertColumns({}, have, n - 1);
            titles_.resize(size_t(n));
            endInsertColumns();
        } else if (n < have) {
            beginRemoveColumns({}, n, have - 1);
            titles_.resize(size_t(n));
            endRemoveColumns();
        }
    }
    void SetTitle(int column, const QString& text) {
        if (column < 0 || column >= int(titles_.size())) return;
        titles_[size_t(column)] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    QString Title(int column) const {
        return column >= 0 && column < int(titles_.size()) ? titles_[size_t(column)] : QString();
    }

private:
    int rows_ = 0;
    std::vector<QString> titles_;
};

CListWizardView::CListWizardView(QWidget* parent)
    : QTableView(parent), m_model(std::make_unique<WizardRowModel>()) {
    setWindowTitle(QStringLiteral("CListWizardView"));
    setObjectName(platform::ui::ControlName(IDC_PREVIEW));
    setModel(m_model.get());
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);

    // The list's own font stays the header's: marked as set, so the row font does not reach it.
    m_headerFont = font();
    m_headerFont.setResolveMask(QFont::AllPropertiesResolved);
    m_rowFont = QFont(QStringLiteral("Courier New"));
    m_rowFont.setPixelSize(14);
    m_rowFont.setWeight(QFont::Normal);
    m_rowFont.setStyleHint(QFont::TypeWriter);
    m_rowFont.setFixedPitch(true);
    m_rowFont = platform::ui::FixedPitchFont(m_rowFont);
    setFont(m_rowFont);
    // Must come after the row font is final, because m_columns turns characters into pixels with
    // this width.
    m_columns.SetCharWidth(MeasureCharWidth());

    QHeaderView* header = horizontalHeader();
    header->setFont(m_headerFont);
    // With a larger minimum the header would widen narrow columns, and its sections would no
    // longer match the widths in m_columns.
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Dividers cannot be dragged until SetBoundaryEditing makes the sections interactive.
    header->setSectionResizeMode(QHeaderView::Fixed);
    // A double-click on a divider edits the boundaries here; the table's own fit to contents
    // would resize the column instead.
    QObject::disconnect(header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { OnDividerDoubleClick(column); });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { OnSectionResized(column, size); });
    // The header's mouse events go to its viewport, so eventFilter has to watch that widget to see
    // the end of a drag and the hovering.
    header->viewport()->installEventFilter(this);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(m_rowFont).height() + 2);
}

CListWizardView::~CListWizardView() {
    // Members are destroyed before the QTableView base, so the model is detached while it still
    // exists.
    setModel(nullptr);
}

// Puts a new view in the place of the page's placeholder control and deletes the placeholder.
// Returns null when there is no such control or when it is already a CListWizardView, so a second
// call changes nothing. The view belongs to the placeholder's parent.
CListWizardView* CListWizardView::CreateInPlace(QWidget* page) {
    QWidget* placeholder = platform::ui::Control<QWidget>(page, IDC_PREVIEW);
    if (!placeholder || dynamic_cast<CListWizardView*>(placeholder)) return nullptr;
    QWidget* parent = placeholder->parentWidget();
    auto* view = new CListWizardView(parent);
    if (QLayout* layout = parent ? parent->layout() : nullptr) {
        // replaceWidget hands back the layout item of the old widget, which the caller must
        // delete; the widget itself is deleted separately below.
        delete layout->replaceWidget(placeholder, view);
    } else {
        view->setGeometry(placeholder->geometry());
    }
    delete placeholder;
    view->show();
    return view;
}

int CListWizardView::MeasureCharWidth() const {
    // One character is enough to measure, as they all have the same width in a fixed-pitch font.
    return QFontMetrics(m_rowFont).horizontalAdvance(QLatin1Char('x'));
}

void CListWizardView::AddBoundary(int p) {
    m_columns.AddBoundary(p);
    SyncColumns();
}

void CListWizardView::MergeAtBoundary(int p) {
    if (m_columns.MergeAtBoundary(p)) SyncColumns();
}

// Shows whole lines in one column as wide as the longest line, up to kMaxWidth. The source is kept
// by pointer and read again at each paint, so it must outlive its use here. With no rows the
// source and row form are still taken over, but columns and row count stay as they are and the
// result is 0.
int CListWizardView::FillLines(const RowSource* lines) {
    m_pSource = lines;
    m_rows = Rows::kPlain;
    const size_t n = lines ? lines->RowCount() : 0;
    if (n == 0) return 0;
    size_t longest = 0;
    for (size_t r = 0; r < n; ++r) longest = std::max(longest, lines->RowLine(r).size());
    AddBoundary(int(std::min<size_t>(longest, ostrin::ListWizardColumns::kMaxWidth)));
    m_model->SetRows(int(n));
    NumberColumnTitles();
    return 1;
}

// Measures all lines once for the column widths; the splitting for display happens later in
// RowText with the same delimiters. The columns are appended to those m_columns already has, so a
// fresh layout needs ResetColumns first.
int CListWizardView::FillDelimited(std::string_view delimiters, const RowSource* lines,
                                   bool merge_runs) {
    m_pSource = lines;
    m_rows = Rows::kDelimited;
    // Kept as a copy, since the caller's view need not outlive this call while RowText needs the
    // delimiters at each paint.
    m_strDelimiters = std::string(delimiters);
    m_bMergeRuns = merge_runs;
    const size_t n = lines ? lines->RowCount() : 0;
    if (n == 0) return 0;
    ostrin::DelimitedWidths widths(delimiters, merge_runs);
    for (size_t r = 0; r < n; ++r) widths.Add(lines->RowLine(r));
    // Appended one after the other: the running sums as boundaries, without a search each.
    for (int w : widths.Widths()) m_columns.AppendColumn(w);
    SyncColumns();
    m_model->SetRows(int(n));
    NumberColumnTitles();
    return 1;
}

void CListWizardView::ResetColumns() {
    m_columns.Reset();
    m_model->SetRows(0);
    SyncColumns();
}

// Switches the rows to the numbered form and adds the number column in front. It uses the source
// set by an earlier fill.
void CListWizardView::AddRowNumbers() {
    m_rows = Rows::kNumbered;
    // Four characters as "%4i" gives them, more when the numbers have more digits.
    const size_t most = m_pSource ? m_pSource->MaxRowNumber() : 0;
    // A highest number of 250 gives 4 and 12345 gives 5. RowText pads with the same value, so the
    // numbers fill exactly the column added here.
    m_nNumberDigits = std::max(4, int(std::to_string(most).size()));
    m_columns.AddRowNumbers(m_nNumberDigits);
    SyncColumns();
    SetColumnTitle(0, platform::ui::FromUtf8(ostrin::Text(ostrin::IDS_ROW)));
}

// Follows a source whose window of rows has moved. A positive top adds rows in front and a
// negative one removes them; bottom changes the count at the end. With 100 rows, top -10 and
// bottom 10 go to 90 and back to 100. The repaint is needed even then, as the rows now show other
// lines.
void CListWizardView::RowsChanged(int top, int bottom) {
    if (top > 0) m_model->InsertAtTop(top);
    if (top < 0) m_model->RemoveFromTop(-top);
    if (bottom != 0) m_model->SetRows(std::max(m_model->rowCount() + bottom, 0));
    viewport()->update();
}

int CListWizardView::RowsShown() const {
    const int rows = m_model->rowCount();
    // Takes the smaller of the two counts, so that painting does not ask for a row the source no
    // longer has.
    return m_pSource ? int(std::min<size_t>(size_t(rows), m_pSource->RowCount())) : 0;
}

void CListWizardView::SyncColumns() {
    // resizeSection emits sectionResized; the flag keeps OnSectionResized from taking these
    // changes for a divider drag.
    m_bSyncing = true;
    m_model->SetColumns(m_columns.Count());
    for (int i = 0; i < m_columns.Count(); ++i)
        horizontalHeader()->resizeSection(i, m_columns.PixelWidth(i));
    m_bSyncing = false;
    viewport()->update();
}

void CListWizardView::SetColumnTitle(int column, const QString& text) {
    m_model->SetTitle(column, text);
}

void CListWizardView::NumberColumnTitles() {
    for (int i = 0; i < m_columns.Count(); ++i) m_model->SetTitle(i, QString::number(i));
    viewport()->update();
}

// Gives at most the first 39 characters; the model keeps the full title.
QString CListWizardView::GetColumnTitle(int column) const {
    return m_model->Title(column).left(39);
}

int CListWizardView::ColumnFromPoint(int x) const {
    return m_columns.ColumnFromPoint(x + horizontalScrollBar()->value());
}

// Gives the viewport x of character position p. The loop finds the column containing p: with
// widths 4 and 6, position 5 passes column 0 and lies one character into column 1. A position on a
// boundary belongs to the column on its right, and one past the end is counted from the last
// column. The half character matches the left margin in paintEvent.
int CListWizardView::XOfPosition(int p) const {
    int column = 0, start = 0;
    while (column + 1 < m_columns.Count() && start + m_columns.Width(column) <= p)
        start += m_columns.Width(column++);
    const int cw = m_columns.CharWidth();
    return m_columns.PixelStart(column) + (p - start) * cw + cw / 2 -
           horizontalScrollBar()->value();
}

void CListWizardView::SetBoundaryEditing(bool on) {
    m_bBoundaryEditing = on;
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Builds the text of one row in the current row form. A row outside the source, or no source at
// all, gives an empty text.
std::string CListWizardView::RowText(int row) const {
    if (!m_pSource || row < 0 || size_t(row) >= m_pSource->RowCount()) return {};
    const std::string_view line = m_pSource->RowLine(size_t(row));
    std::string text;
    switch (m_rows) {
        case Rows::kPlain:
            text = std::string(line.substr(0, kRowChars));
            break;
        case Rows::kNumbered:
            text = platform::CFormat("%*zu", m_nNumberDigits, m_pSource->RowNumber(size_t(row)));
            text += line.substr(0, kRowChars);
            break;
        case Rows::kDelimited:
            text = m_columns.FormatDelimitedRow(line, m_strDelimiters, m_bMergeRuns);
            break;
    }
    // The number in front, or the padding of delimited columns, can push the text over the limit
    // although the line itself was cut.
    if (text.size() > kRowChars) text.resize(kRowChars);
    return text;
}

std::string CListWizardView::DrawnRow(int row) const {
    return m_columns.FormatFixedRow(RowText(row));
}

// Draws the rows, the column lines and the space below without calling the base class, so no
// delegate takes part. Only rows touching the area to be repainted are fetched from the source.
void CListWizardView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QColor background = palette().color(QPalette::Base);
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int row_height = verticalHeader()->defaultSectionSize();
    const int scroll = horizontalScrollBar()->value();
    const int cw = m_columns.CharWidth();
    const QRawFont raw = QRawFont::fromFont(m_rowFont);
    const QFontMetrics metrics(m_rowFont);

    std::vector<int> lines;  // the right edge of every column, in viewport pixels
    for (int i = 0, x = 0; i < m_columns.Count(); ++i) {
        x += m_columns.PixelWidth(i);
        // The line stands on the last pixel of its column. Widths 40 and 60 with a scroll of 10
        // give lines at 29 and 89.
        lines.push_back(x - 1 - scroll);
    }
    auto draw_lines = [&](int top, int bottom) {
        painter.setPen(Qt::black);
        for (int x : lines)
            if (x >= 0 && x < width) painter.drawLine(x, top, x, bottom);
    };

    const int rows = RowsShown();
    const QRect area = event->rect();
    int first = rows ? rowAt(area.top()) : 0;
    // rowAt gives a negative value outside the rows. Above the first row drawing starts at 0;
    // below the last it starts at the row count, so the loop draws nothing.
    if (first < 0) first = rows && area.top() < rowViewportPosition(0) ? 0 : rows;
    int last = rows ? rowAt(area.bottom()) : -1;
    if (last < 0) last = rows - 1;
    // Characters that stand left of the view are not fetched as glyphs.
    const int skip = std::max(0, (scroll - cw / 2) / cw - 1);
    // The 3 extra characters cover the reserve on the left and cells cut by either edge: a width
    // of 200 with 8 per character fetches 28.
    const int visible = width / cw + 3;
    for (int r = first; r <= last && r < rows; ++r) {
        const int y = rowViewportPosition(r);
        const QRect rect(0, y, width, row_height);
        painter.fillRect(rect, background);
        const std::string drawn = DrawnRow(r);
        if (size_t(skip) < drawn.size()) {
            QString text = platform::ui::FromBytes(
                std::string_view(drawn).substr(size_t(skip), size_t(visible)));
            // Each byte takes one cell; control characters show as blanks.
            for (QChar& c : text)
                if (c.unicode() < 32) c = QLatin1Char(' ');
            // Glyphs are placed one by one at multiples of the character width. Ordinary text
            // drawing could use slightly different advances, and the text would drift away from
            // the column lines.
            const QList<quint32> glyphs = raw.glyphIndexesForString(text);
            QList<QPointF> positions;
            positions.reserve(glyphs.size());
            const qreal baseline = y + (row_height - metrics.height()) / 2 + metrics.ascent();
            for (qsizetype k = 0; k < glyphs.size(); ++k)
                positions.append(QPointF(cw / 2 + (skip + k) * cw - scroll, baseline));
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.setPen(palette().color(QPalette::Text));
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        // Drawn after the text of the row, so the lines stay visible where a glyph reaches over
        // them.
        draw_lines(y, y + row_height - 1);
    }
    // Below the last row the background and the column lines go on to the bottom.
    const int bottom = rows ? rowViewportPosition(rows - 1) + row_height : 0;
    if (bottom < height) {
        painter.fillRect(QRect(0, bottom, width, height - bottom), background);
        draw_lines(bottom, height);
    }
}

// Assignment mode claims the right button first and passes it to the page. Otherwise a left click
// edits a boundary if editing is on.
void CListWizardView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (m_bAssignmentMode && event->button() == Qt::RightButton) {
        PassToPage(pos, false);
        return;
    }
    if (!m_bBoundaryEditing || event->button() != Qt::LeftButton) return;
    // m_columns counts pixels from the start of the content, so the scroll offset is added to the
    // viewport position. After a change the titles are numbered again, as the column count may
    // differ.
    if (m_columns.Click(pos.x() + horizontalScrollBar()->value())) {
        SyncColumns();
        NumberColumnTitles();
    }
}

// In assignment mode a double-click goes to the page whichever button was used. In boundary
// editing Qt has already delivered the first press of the pair, so Click has run before
// DoubleClick.
void CListWizardView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_bAssignmentMode) {
        PassToPage(pos, true);
        return;
    }
    if (!m_bBoundaryEditing || event->button() != Qt::LeftButton) return;
    if (m_columns.DoubleClick(pos.x() + horizontalScrollBar()->value())) {
        SyncColumns();
        NumberColumnTitles();
    }
}

// Left empty so that QTableView's own release handling does not run; the same holds for moves
// below.
void CListWizardView::mouseReleaseEvent(QMouseEvent*) {}

void CListWizardView::mouseMoveEvent(QMouseEvent*) {}

// Walks up the parents to the wizard page that handles the event. Another property page met on the
// way ends the search, so a view placed on a different page reports false.
bool CListWizardView::PassToPage(const QPoint& pos, bool double_click) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* page = dynamic_cast<CUserAsciiWizardPage3*>(w)) {
            if (double_click)
                page->OnPreviewDoubleClick(pos);
            else
                page->OnPreviewRightClick(pos, viewport()->mapToGlobal(pos));
            return true;
        }
        if (dynamic_cast<platform::ui::PropertyPage*>(w)) return false;
    }
    return false;
}

void CListWizardView::OnDividerDoubleClick(int column) {
    if (!m_bBoundaryEditing || !m_columns.DividerDoubleClick(column)) return;
    // Forgets a drag noted during the double-click; otherwise the button release that follows
    // would be handled as the end of that drag.
    m_nDragColumn = -1;
    SyncColumns();
    NumberColumnTitles();
}

// Notes the latest width while the user drags and leaves m_columns alone. Resizes that come from
// SyncColumns are ignored.
void CListWizardView::OnSectionResized(int column, int new_size) {
    if (m_bSyncing || !m_bBoundaryEditing) return;
    // A divider may move freely while it is dragged; its end decides.
    m_nDragColumn = column;
    m_nDragWidth = new_size;
}

void CListWizardView::EndDividerDrag() {
    const int column = m_nDragColumn;
    // Cleared before anything else, so one drag is evaluated once, and a release without a drag
    // ends here.
    m_nDragColumn = -1;
    if (column < 0) return;
    const auto result = m_columns.DividerDragEnd(column, m_nDragWidth);
    SyncColumns();  // also the undo: the column gets back its width
    if (result == ostrin::ListWizardColumns::Drag::kMerged) NumberColumnTitles();
}

// Watches the header's viewport for the end of a drag and for the tool tip. The event is then
// handed to the base class, so its normal handling goes on.
bool CListWizardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
                EndDividerDrag();
                break;
            case QEvent::MouseMove:
                if (m_bHeaderTip) {
                    auto* move = static_cast<QMouseEvent*>(event);
                    OnHeaderMove(move->position().toPoint(), move->globalPosition().toPoint());
                }
                break;
            case QEvent::Leave:
                HideHeaderTip();
                break;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void CListWizardView::CreateHeaderTip() {
    if (m_bHeaderTip) return;
    m_bHeaderTip = true;
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    horizontalHeader()->viewport()->setMouseTracking(true);
}

// Shows the full title as a tool tip when it does not fit its column. While the pointer stays in
// the column whose tip is up, nothing is done, so the tip is not shown again at each move.
void CListWizardView::OnHeaderMove(const QPoint& pos, const QPoint& global) {
    const int column = ColumnFromPoint(pos.x());
    if (column == m_nHoverColumn) return;
    const QString title = m_model->Title(column);
    const QFontMetrics metrics(m_headerFont);
    // Four spaces serve as a margin: a title of 30 pixels with 16 for the spaces gets a tip in a
    // column of 40, but not in one of 46. Titles of a single character get none.
    if (column >= 0 && title.size() > 1 &&
        metrics.horizontalAdvance(title + QStringLiteral("    ")) > m_columns.PixelWidth(column)) {
        m_nHoverColumn = column;
        QToolTip::showText(global, title, horizontalHeader());
    } else {
        HideHeaderTip();
    }
}

void CListWizardView::HideHeaderTip() {
    // The tool tip is shared by the application, so it is hidden only if this header has put one
    // up.
    if (m_nHoverColumn >= 0) QToolTip::hideText();
    m_nHoverColumn = -1;
}
