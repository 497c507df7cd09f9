// The software page: every loaded program with its article number, version and languages.
#include <QGridLayout>
#include <QLabel>
#include <QTextOption>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"
#include "upload/app/contents/ps_view.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

namespace {

// The program indexes asked for run from 0 to 50. An index that answers with an error is skipped
// and does not end the list, so a gap does not hide the programs behind it.
constexpr int kIndexes = 51;
constexpr int kNarrowBoxPixels = 350;

// A name that fills its field to the last byte needs no terminating zero here: strnlen stops at
// size, so nothing past the field is read.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

std::string Upper(std::string text) {
    return platform::ToUpperAscii(text);
}

// Pads to two digits, so 5 gives "05" and 12 stays "12"; a longer number such as 123 is not cut.
std::string TwoDigits(short value) {
    return platform::CFormat("%02d", int(value));
}

}  // namespace

// Builds the empty box and its heads only; the text waits for OnInitDialog, which needs a
// connection.
CPPAppView::CPPAppView() : platform::ui::PropertyPage(QStringLiteral("Software")) {
    setObjectName(QString::number(kTemplateId));
    programs_ = platform::ui::WithId(new QPlainTextEdit(this), IDC_PROGRAMS);
    programs_->setReadOnly(true);
    programs_->setLineWrapMode(QPlainTextEdit::NoWrap);
    programs_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The width is fixed before any text is made because ProgramsText measures the box to choose
    // the length of its dash rows.
    programs_->setFixedWidth(platform::ui::Du(0, 0, 260, 0).width());
    programs_->setMinimumHeight(platform::ui::Du(0, 0, 0, 140).height());
    // The heads stand over the box's columns: the second at its first tab stop.
    const int inset = programs_->frameWidth() + int(programs_->document()->documentMargin());
    // A width of 0 leaves the label free to take its natural size.
    auto head = [this](const char* text, int indent, int width) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setIndent(indent);
        if (width) label->setFixedWidth(width);
        return label;
    };
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    // The inset is the box's frame plus its document margin, where its text begins. Adding it to
    // the 66 units of the first tab stop puts the second head over the tabbed text; the zero
    // spacing above keeps the grid from pushing it further right.
    const int first_column = inset + platform::ui::Du(66, 0, 0, 0).x();
    grid->addWidget(head("Name", inset, first_column), 0, 0);
    grid->addWidget(head("Art.No.", 0, 0), 0, 1);
    grid->addWidget(head("Version", inset, first_column), 1, 0);
    grid->addWidget(head("Language", 0, 0), 1, 1);
    grid->addWidget(programs_, 2, 0, 1, 2);
}

// Returns true even without a connection, so the page still opens. The text is complete before the
// engine disconnects, as ProgramsText makes its calls to the instrument while it builds the text.
bool CPPAppView::OnInitDialog() {
    const ulmar::WaitCursor wait;
    int kind = 100;
    std::unique_ptr<CKRVDownload> engine = ConnectForPage(&kind);
    if (!engine) return true;  // the box stays empty
    // Tab stops at 66, 67, 109, 140 and 165 dialog units.
    QTextOption option = programs_->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    // The stops at 66 and 67 work as a pair: one tab after a short name reaches 66, where the
    // article number stands, and the two tabs before a language reach 67, so both seem to share
    // one column.
    for (int du : {66, 67, 109, 140, 165})
        tabs.append(QTextOption::Tab(platform::ui::Du(du, 0, 0, 0).x(), QTextOption::LeftTab));
    option.setTabs(tabs);
    programs_->document()->setDefaultTextOption(option);
    PageCalls calls(*engine);
    programs_->setPlainText(platform::ui::FromBytes(ProgramsText(kind, calls)));
    engine->Disconnect();
    return true;
}

// Each program gives two or more lines and a row of dashes. A KRV1000 program "ROAD" with article
// 7, version 2 and 5 and one language gives "ROAD", tab, "7", then "V 2.05", two tabs, "ENGLISH".
// The other kinds use the 1100 call and add a third part, as in "V 2.05.03".
std::string CPPAppView::ProgramsText(int kind, PageCalls& calls) const {
    const bool series_1100 = kind != ulmar::kKindKRV1000;
    const std::string dashes(programs_->width() <= kNarrowBoxPixels ? 74 : 77, '-');
    std::string text;
    for (int index = 0; index < kIndexes; ++index) {
        std::string name, version;
        uint32_t article = 0;
        short code = 0;
        if (series_1100) {
            LDR_OBJ_GEN_1100_TYPE header{};
            code = calls("LDR_GetPrgmInfo_1100",
                         [&] { return LDR_GetPrgmInfo_1100(short(index), header); });
            name = FieldText(header.name, sizeof header.name);
            article = header.v[2];
            version = "V " + std::to_string(header.a) + "." + TwoDigits(header.b) + "." +
                      TwoDigits(header.c);
        } else {
            LDR_GEN_OBJ_TY header{};
            code = calls("LDR_GetPrgmInfo", [&] { return LDR_GetPrgmInfo(short(index), header); });
            name = FieldText(header.name, sizeof header.name);
            article = header.v[2];
            version = "V " + std::to_string(header.a) + "." + TwoDigits(header.b);
        }
        if (calls.LineLost()) break;  // told once; every later index would wait in vain
        if (code != 0) continue;

        text += name + "\t" + std::to_string(article) + "\r\n" + version;
        short handle = 0;
        short count = 0;
        TXT_LANG_TY languages[3] = {};
        // The language call needs the handle that the first call looks up by name, so the order
        // matters. If either fails or the count is not positive, the program stays listed without
        // languages.
        if (calls("LDR_GetApplHandle", [&] { return LDR_GetApplHandle(handle, name.c_str()); }) ==
                0 &&
            calls("LDR_GetLoadedLangToAppl",
                  [&] { return LDR_GetLoadedLangToAppl(handle, count, languages); }) == 0 &&
            count > 0) {
            // The instrument's count may exceed the three records that came.
            const int shown = std::min<int>(count, 3);
            // The first language follows the version on its line; each further one starts a new
            // line with two tabs to stand below it.
            for (int i = 0; i < shown; ++i)
                text += (i ? "\r\n\t\t" : "\t\t") +
                        Upper(FieldText(languages[i].name, sizeof languages[i].name));
        }
        text += "\r\n" + dashes + "\r\n";
    }
    return text;
}
