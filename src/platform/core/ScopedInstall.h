#pragma once

namespace vantrel {

// Installs a stand-in for one of the program's services (prompts, clock, printers, ...) for the
// life of a scope, then puts back whatever was installed before. Install is the service's own
// function that installs a new one and returns the old.
template <typename Service, Service* (*Install)(Service*)>
class ScopedInstall {
public:
    explicit ScopedInstall(Service& service) : previous_(Install(&service)) {}
    ~ScopedInstall() { Install(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Service* previous_;
};

}  // namespace vantrel
