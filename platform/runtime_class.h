#pragma once
// The suite's run-time class record: a class's name, size and base, and the function that makes
// an object of it, so that a library can create a class it knows only by name. Plug-in
// libraries export one record per class as the C symbol "RuntimeClass_<class name>" and their
// layout version as "SuiteRuntimeClassAbi"; a loader takes only a plug-in of its own version.
#include <cstdint>

// Bumped whenever CRuntimeClass or CObject changes layout.
#define SUITE_RUNTIME_CLASS_ABI 1

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int32_t m_nObjectSize;
    uint32_t m_wSchema;                 // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();    // nullptr: the class is not made by name
    const CRuntimeClass* m_pBaseClass;  // nullptr at the root

    // A new object the caller owns, or nullptr when the class is not made by name.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

    // Whether this class is `base` or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* base) const {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base) return true;
        return false;
    }
};

// Root of the classes that have a run-time class record.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
};

#define SUITE_RUNTIME_CLASS_EXPORT extern "C" __attribute__((visibility("default")))

// In a plug-in, once: the layout version it was built with.
#define SUITE_RUNTIME_CLASS_ABI_DEFINE() \
    SUITE_RUNTIME_CLASS_EXPORT const int32_t SuiteRuntimeClassAbi = SUITE_RUNTIME_CLASS_ABI

// Declares the record of `class_name` (at namespace scope, before the class uses it).
#define SUITE_DECLARE_RUNTIME_CLASS(class_name) \
    SUITE_RUNTIME_CLASS_EXPORT const CRuntimeClass RuntimeClass_##class_name

// Defines the record of a class that is made by name; `base_record` is the base's record or
// nullptr. The class's GetRuntimeClass returns &RuntimeClass_<class_name>.
#define SUITE_DEFINE_RUNTIME_CLASS(class_name, base_record)                      \
    SUITE_RUNTIME_CLASS_EXPORT const CRuntimeClass RuntimeClass_##class_name = { \
        #class_name, int32_t(sizeof(class_name)), 0xFFFF,                        \
        []() -> CObject* { return new class_name; }, base_record}
