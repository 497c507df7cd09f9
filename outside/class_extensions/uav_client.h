#pragma once
// The registry of views that tell each other about changes: a client registers under a
// run-time class, and UpdateAllViews calls OnUpdateView on every client registered under a
// class. One registry per process (the library is shared); used on the window thread only.
#include <cstdint>

#include "outside/class_extensions/export.h"
#include "platform/runtime_class.h"

class CLASS_EXTENSIONS_API CUavClient {
public:
    CUavClient() = default;
    // Leaves the registry.
    virtual ~CUavClient();
    CUavClient(const CUavClient&) = delete;
    CUavClient& operator=(const CUavClient&) = delete;

    // Registers this client under `runtime_class` (once per class).
    void RegisterUavClient(const CRuntimeClass* runtime_class);

    // OnUpdateView(sender, hint, object) on every client registered under `runtime_class`
    // except the sender, in registration order. A client that goes meanwhile is skipped.
    static void UpdateAllViews(const CRuntimeClass* runtime_class, CUavClient* sender,
                               intptr_t hint, void* object);
    // The same with this client as the sender.
    void UpdateAllViews(const CRuntimeClass* runtime_class, intptr_t hint, void* object) {
        UpdateAllViews(runtime_class, this, hint, object);
    }

    // A change announced by another client; the result is the client's own.
    virtual bool OnUpdateView(CUavClient* /*sender*/, intptr_t /*hint*/, void* /*object*/) {
        return false;
    }
};
