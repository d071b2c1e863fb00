#pragma once

#include <QString>

namespace vantrel::shared {

// Renders a user guide written in Markdown to a PDF file through Qt's own PDF writer. Pictures
// are taken relative to the guide's folder; the PDF's title is the guide's first heading.
// Throws vantrel::Error when the guide or one of its pictures cannot be read or the PDF cannot be
// written; the PDF is then left as it was.
void RenderUserGuide(const QString& markdownPath, const QString& pdfPath);

}  // namespace vantrel::shared
