#pragma once

#include <QLocale>

namespace vantrel::test {

// The process's default locale for as long as it lives; the one before comes back after.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedDefaultLocale() { QLocale::setDefault(kept_); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    const QLocale kept_;
};

}  // namespace vantrel::test
