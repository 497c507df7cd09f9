// A plug-in that defines no record of its own and no layout version: both come only from the
// pages library it links (and uses, so that the link is kept).
#include "platform/runtime_class.h"

SUITE_DECLARE_RUNTIME_CLASS(CTestPage);

SUITE_RUNTIME_CLASS_EXPORT int LinkedPagesSize() {
    return RuntimeClass_CTestPage.m_nObjectSize;
}
