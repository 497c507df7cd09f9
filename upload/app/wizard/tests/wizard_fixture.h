#pragma once
// The install wizard in the test's process: the program started as the launcher starts it
// over a settings installation of the test's own (upload/app/view/tests/view_fixture.h), source
// folders of upload files made in the test run, the sheet built and run as the main view runs
// it and driven by a script once its modal loop runs.
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/tests/wizard_driver.h"

namespace ulmar::test {

class WizardTest : public ViewTest {
protected:
    // A new folder below the test's source root.
    std::string Folder(const std::string& name) const {
        const std::string path = sources_.path() + "/" + name;
        platform::MakeDirs(path);
        return path;
    }
    // The program for instrument `name`, started.
    void StartFor(const std::string& name) {
        app_.reset();
        ResetStore();
        Register(name);
        ASSERT_TRUE(Start());
    }
    // The wizard as the view runs it for the program's instrument; `script` drives it once it
    // shows. The modal result.
    int Run(const std::function<void(WizardDriver&)>& script) {
        const std::string type = app_->m_strInstrumentType;
        sheet_ = std::make_unique<CInstWizardPropertySheet>(QString(), nullptr, 0);
        sheet_->SetFullWizard(type == g_strWMC1100 ? 0 : 1);
        sheet_->SetInstrumentName(type);
        sheet_->AddWizardPages();
        Soon([this, script] {
            WizardDriver driver(sheet_.get());
            script(driver);
            if (sheet_->isVisible()) sheet_->reject();  // a script that forgot to end it
        });
        return sheet_->DoModal();
    }
    std::string Remembered(const std::string& section) const {
        return platform::GetProfileString(Doc()->m_strSettingsFile, section, "Path", "None");
    }

    platform::testing::ScopedTempDir sources_{"wizard-sources"};
    std::unique_ptr<CInstWizardPropertySheet> sheet_;
};

}  // namespace ulmar::test
