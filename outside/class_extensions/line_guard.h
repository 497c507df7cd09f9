#pragma once
// How the views run an operation of a line they were handed (a report view's line, a tree
// node's line): a failure the line did not report itself is dropped there, never into the
// window system, and the caller learns that it failed.
#include <exception>

namespace class_extensions_detail {

template <class F>
bool Guarded(F f) {
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace class_extensions_detail
