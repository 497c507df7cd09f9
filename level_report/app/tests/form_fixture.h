#pragma once
// The level tool's frame and form under the offscreen platform, over a data source of the
// test's own, with scripted message boxes and a report opener that notes what it was asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_view.h"
#include "level_report/app/main_frame.h"
#include "level_report/db/tests/odbc_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"

inline std::string Fixture(const char* name) {
    return platform::testing::FixturePath("level_report/app", name);
}

class FormTest : public ::testing::Test {
protected:
    FormTest() {
        frame_ = std::make_unique<CMainFrame>(&document_);
        View().SetFileChooser([this](QWidget*) { return chosen_; });
        View().SetReportOpener([this](QWidget*, int selector) { opened_.push_back(selector); });
        frame_->show();
        SetLauncherActiveFlag(1);
    }

    CLunmarkView& View() { return *frame_->View(); }
    template <typename W = QWidget>
    W* Control(int id) {
        return platform::ui::Control<W>(&View(), id);
    }
    QLineEdit* Edit(CLunmarkView::HeaderField field) {
        return Control<QLineEdit>(CLunmarkView::FieldControl(field));
    }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }

    // Opens `file` through "open data" as the user would.
    void Open(const std::string& file) {
        chosen_ = file;
        Click(CLunmarkView::IDC_OPEN_DATA);
    }
    // Clicks the level line of row `row` in the level-line list.
    void ClickLine(int row) {
        QTreeWidget* list = View().LineList();
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    std::vector<std::string> DataRows() {
        std::vector<std::string> rows;
        for (int i = 0; i < View().DataList()->topLevelItemCount(); ++i)
            rows.push_back(View().DataList()->topLevelItem(i)->text(0).toStdString());
        return rows;
    }
    // The string ids of the boxes shown so far.
    std::vector<unsigned> BoxIds() {
        std::vector<unsigned> ids;
        for (const auto& box : boxes_.Shown()) ids.push_back(box.string_id);
        return ids;
    }

    QApplication& qt_ = platform::testing::QtApp("lunmark_app_tests");  // the first member
    lunmark::testing::TestDataSource source_;
    platform::ScriptedMessageBoxes boxes_;
    CLunmarkDoc document_;
    std::unique_ptr<CMainFrame> frame_;
    std::string chosen_;
    std::vector<int> opened_;
};
