#pragma once

#include <QString>

namespace vantrel::os {

// Why a file chosen by its path cannot be kept by the name the program has for it.
struct FileNameFault {
    enum Kind {
        None,
        // A name on disk that is not UTF-8 (named on an older system): the text the program has for
        // it stands for other bytes, so it names another file or none.
        NotUtf8,
        // A line break, tab or other control character: no single-line value holds it.
        ControlCharacter,
    };
    Kind kind = None;
    QString part;         // the name that has the fault
    bool folder = false;  // a folder's on the way to the file, not the file's own
};

// The fault of a path as a file dialog gives it (each name decoded from its directory entry). The
// bytes on disk are compared with what the text encodes to, so a name that merely holds U+FFFD is
// no fault; a path that does not exist is none either.
FileNameFault FindFileNameFault(const QString& path);

}  // namespace vantrel::os
