// The "View data" pages of the two plug-in libraries that hold the data of an assignment, as
// the tests build them: each page shows what it was handed. RAW_PAGES builds the raw-data
// library's page, ASCII_PAGES the ASCII library's two pages; PAGES_ABI is the layout version
// the library claims, and NO_CLASSES leaves the classes out.
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "outside/class_extensions/property_sheet_ex.h"
#include "platform/runtime_class.h"
#include "platform/ui/control_id.h"
#include "project_db/views/assign_view_page.h"
#include "project_db/views/core/assign_data.h"

SUITE_RUNTIME_CLASS_EXPORT const int32_t SuiteRuntimeClassAbi = PAGES_ABI;

namespace {

class ShownDataPage : public CPropertyPageEx, public CObject, public IAssignViewPage {
public:
    ShownDataPage() : CPropertyPageEx(QString()) {
        auto* layout = new QVBoxLayout(this);
        label_ = platform::ui::WithId(new QLabel(this), 1000);
        layout->addWidget(label_);
        layout->addStretch();
    }
    void Construct(int dialog_id, const char* caption) override {
        SetTitle(QString::fromUtf8(caption));
        setObjectName(QString::number(dialog_id));
    }
    void SetSource(void* data, int kind) override { Show(data, "kind " + std::to_string(kind)); }
    void SetSource(void* data) override { Show(data, "no kind"); }

private:
    // What a user would read of the data: its kind, its folders, its coordinate system.
    void Show(void* data, std::string text) {
        auto* source = static_cast<IAssignData*>(data);
        if (source) {
            int folders = 0;
            for (int kind = 1; kind <= 2; ++kind) folders += source->GetFolderCount(kind);
            text += ", " + std::to_string(folders) + " folders";
            if (const _COORDDESCRIPTION* d = source->GetCoordDescription())
                text += ", " + std::string(d->szCoordSystem,
                                           strnlen(d->szCoordSystem, sizeof d->szCoordSystem));
        }
        label_->setText(QString::fromStdString(text));
    }
    QLabel* label_;
};

}  // namespace

#define VIEW_DATA_PAGE(name)                                                                   \
    SUITE_DECLARE_RUNTIME_CLASS(name);                                                         \
    class name : public ShownDataPage {                                                        \
    public:                                                                                    \
        const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_##name; } \
    };                                                                                         \
    SUITE_DEFINE_RUNTIME_CLASS(name, nullptr)

#ifndef NO_CLASSES
#ifdef RAW_PAGES
VIEW_DATA_PAGE(CHollinViewPropertyPage);
#endif
#ifdef ASCII_PAGES
VIEW_DATA_PAGE(CVexAsciiViewPropertyPage);
VIEW_DATA_PAGE(COvixViewPropertyPage);
#endif
#endif
