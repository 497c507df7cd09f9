#pragma once
// The library's application object: what the database descriptor hands to the database-task
// library as the calling module. It carries no state.
class CProjDbApp {
public:
    CProjDbApp() = default;
    CProjDbApp(const CProjDbApp&) = delete;
    CProjDbApp& operator=(const CProjDbApp&) = delete;
};

// The library's one application object, alive until the library is unloaded.
CProjDbApp& ProjDbApp();
