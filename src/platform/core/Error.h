#pragma once

#include <QString>
#include <exception>
#include <string>

#include "platform/core/ErrorNumbers.h"

namespace vantrel {

// An error with the number and description that the error boxes show.
class Error : public std::exception {
public:
    // The number a provider-level failure carries when the provider gives none of its own.
    static constexpr int kGenericFailure = error_number::kGenericFailure;

    Error(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()) {}

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

}  // namespace vantrel
