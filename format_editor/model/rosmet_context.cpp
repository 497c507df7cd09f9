/*
 * Constructors push onto a shared list and destructors take themselves off it; App() answers with
 * the last entry, or with one detached empty context when the list is bare.
 */
#include "format_editor/model/rosmet_context.h"

#include <algorithm>
#include <vector>

#include "format_editor/model/profile.h"
#include "format_editor/model/string_pool.h"
#include "format_editor/model/template_manager.h"

namespace rosmet {
namespace {

// The contexts that live, oldest first; the last is the current one.
std::vector<RosmetContext*>& Living() {
    // Built on first use, so a context constructed during static initialisation finds the list
    // ready.
    static std::vector<RosmetContext*> living;
    return living;
}

}  // namespace

RosmetContext::RosmetContext() {
    Living().push_back(this);
}

RosmetContext::RosmetContext(Detached) {}

RosmetContext::~RosmetContext() {
    std::vector<RosmetContext*>& living = Living();
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
}

RosmetContext& App() {
    if (!Living().empty()) return *Living().back();
    static RosmetContext empty{RosmetContext::Detached{}};
    return empty;
}

CIni& AppIni() {
    return App().m_ini;
}

}  // namespace rosmet
