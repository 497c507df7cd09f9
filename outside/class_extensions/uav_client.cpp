/*
 * Keeps a flat list of class and client pairs and broadcasts updates over it. A broadcast first
 * copies the matching pairs, then looks each one up in the live list just before its call, so a
 * client destroyed by an earlier callback is not touched. The destructor makes this work by
 * dropping every pair of the dying client.
 */
#include "outside/class_extensions/uav_client.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<const CRuntimeClass*, CUavClient*>;

std::vector<Entry>& Registry() {
    static std::vector<Entry> registry;
    return registry;
}

bool Registered(const Entry& entry) {
    const auto& all = Registry();
    return std::find(all.begin(), all.end(), entry) != all.end();
}

}  // namespace

CUavClient::~CUavClient() {
    auto& all = Registry();
    all.erase(
        std::remove_if(all.begin(), all.end(), [this](const Entry& e) { return e.second == this; }),
        all.end());
}

void CUavClient::RegisterUavClient(const CRuntimeClass* runtime_class) {
    // Without the duplicate check a client registered twice would get each update twice.
    if (runtime_class == nullptr || Registered({runtime_class, this})) return;
    Registry().emplace_back(runtime_class, this);
}

void CUavClient::UpdateAllViews(const CRuntimeClass* runtime_class, CUavClient* sender,
                                intptr_t hint, void* object) {
    if (runtime_class == nullptr) return;
    std::vector<Entry> targets;
    for (const Entry& e : Registry())
        if (e.first == runtime_class && e.second != sender) targets.push_back(e);
    // A client's update may open or close others.
    for (const Entry& e : targets)
        if (Registered(e)) e.second->OnUpdateView(sender, hint, object);
}
