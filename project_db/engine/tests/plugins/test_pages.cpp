// A plug-in of view pages for the loader's tests: a class made by name and one derived from it.
// PAGES_ABI is the layout version it claims; without it, it claims none.
#include "platform/runtime_class.h"

#ifdef PAGES_ABI
SUITE_RUNTIME_CLASS_EXPORT const int32_t SuiteRuntimeClassAbi = PAGES_ABI;
#endif

SUITE_DECLARE_RUNTIME_CLASS(CTestPage);
SUITE_DECLARE_RUNTIME_CLASS(CTestSubPage);

class CTestPage : public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CTestPage; }
};

class CTestSubPage : public CTestPage {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CTestSubPage; }
    char page[100] = {};
};

SUITE_DEFINE_RUNTIME_CLASS(CTestPage, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CTestSubPage, &RuntimeClass_CTestPage);
